// The bytes of a 64-byte window that the field rules care about, as bit
// masks: the fast path for plain lines finds every separator of a record
// and proves the record free of rule bytes from three words.
#ifndef QUILMAR_TEXTIO_BYTE_MASKS_H_
#define QUILMAR_TEXTIO_BYTE_MASKS_H_

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace quilmar {

/// Bytes looked at in one step.
inline constexpr int kMaskedBytes = 64;

/// Bit i of each mask stands for byte i of the window.
struct ByteMasks {
  /// Commas (44).
  uint64_t commas;
  /// Blanks (32).
  uint64_t blanks;
  /// Every byte below 32 (carriage return, line feed, tab, NUL, the
  /// end-of-file mark 26 and the control bytes without a rule) and the
  /// double-quote character (34): all the bytes with a rule of their own
  /// besides commas and blanks, and a few harmless others.
  uint64_t specials;
};

namespace byte_masks_detail {

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Fu;
constexpr uint64_t kHighBits = 0x8080808080808080u;

// The high bit of each byte of `word` that is 0, exactly: adding 0x7F to
// the low seven bits can carry into the high bit only from within the same
// byte.
constexpr uint64_t zeroBytes(uint64_t word) {
  return ~(((word & kLowSevenBits) + kLowSevenBits) | word) & kHighBits;
}

// The high bit of each byte below 32, exactly, by the same reasoning: the
// low seven bits reach 128 by adding 96 exactly when they are 32 or more.
constexpr uint64_t bytesBelow32(uint64_t word) {
  return ~(((word & kLowSevenBits) + kEveryByte * 96) | word) & kHighBits;
}

// Gathers the high bits of the eight bytes into the low eight bits, byte i
// to bit i: the multiplier puts byte i's bit at 56 + i, and no two partial
// products share a bit, so nothing carries.
constexpr uint64_t gatherHighBits(uint64_t flags) {
  return ((flags >> 7) * 0x0102040810204080u) >> 56;
}

}  // namespace byte_masks_detail

/// The masks of the 64 bytes at `bytes`, eight bytes at a time in plain
/// integer arithmetic, for any machine.
inline ByteMasks classifyBytesPortably(const unsigned char* bytes) {
  using namespace byte_masks_detail;
  ByteMasks masks{0, 0, 0};
  for (int at = 0; at < kMaskedBytes; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    // Byte i of the window must be the word's lowest byte i.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    masks.commas |= gatherHighBits(zeroBytes(word ^ (kEveryByte * ','))) << at;
    masks.blanks |= gatherHighBits(zeroBytes(word ^ (kEveryByte * ' '))) << at;
    masks.specials |=
        gatherHighBits(bytesBelow32(word) | zeroBytes(word ^ (kEveryByte * '"'))) << at;
  }
  return masks;
}

/// The masks of the 64 bytes at `bytes`, with the machine's vector
/// instructions where there are any (SSE2 on x86-64, NEON on 64-bit ARM).
/// Gives exactly what classifyBytesPortably gives.
inline ByteMasks classifyBytes(const unsigned char* bytes) {
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i below32 = _mm_set1_epi8(31);
  ByteMasks masks{0, 0, 0};
  for (int at = 0; at < kMaskedBytes; at += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    // An unsigned byte is at most 31 exactly when min(byte, 31) is itself.
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(x, below32), x), _mm_cmpeq_epi8(x, quote));
    // A byte mask holds 16 bits; the conversion through unsigned keeps the
    // upper bits zero without a further instruction.
    masks.commas |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, comma)))}
                    << at;
    masks.blanks |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blank)))}
                    << at;
    masks.specials |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(special))} << at;
  }
  return masks;
#elif defined(__aarch64__) && defined(__ARM_NEON)
  const uint8x16_t x0 = vld1q_u8(bytes);
  const uint8x16_t x1 = vld1q_u8(bytes + 16);
  const uint8x16_t x2 = vld1q_u8(bytes + 32);
  const uint8x16_t x3 = vld1q_u8(bytes + 48);
  // Each byte's flag (all ones or zero) keeps only its own bit of a byte;
  // three rounds of pairwise adding sum each run of eight neighbours into
  // one byte of the result, byte i of the window to bit i.
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  auto toMask = [&](uint8x16_t m0, uint8x16_t m1, uint8x16_t m2, uint8x16_t m3) {
    const uint8x16_t sum01 = vpaddq_u8(vandq_u8(m0, weights), vandq_u8(m1, weights));
    const uint8x16_t sum23 = vpaddq_u8(vandq_u8(m2, weights), vandq_u8(m3, weights));
    const uint8x16_t sum = vpaddq_u8(vpaddq_u8(sum01, sum23), vdupq_n_u8(0));
    return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
  };
  auto equal = [](uint8x16_t x, unsigned char value) { return vceqq_u8(x, vdupq_n_u8(value)); };
  auto special = [&](uint8x16_t x) {
    return vorrq_u8(vcltq_u8(x, vdupq_n_u8(32)), equal(x, '"'));
  };
  return ByteMasks{
      toMask(equal(x0, ','), equal(x1, ','), equal(x2, ','), equal(x3, ',')),
      toMask(equal(x0, ' '), equal(x1, ' '), equal(x2, ' '), equal(x3, ' ')),
      toMask(special(x0), special(x1), special(x2), special(x3)),
  };
#else
  return classifyBytesPortably(bytes);
#endif
}

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_BYTE_MASKS_H_
