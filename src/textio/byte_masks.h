// Tests on the eight bytes of a 64-bit word at once: which bytes are zero,
// below a bound or equal to a value, each flagged by its high bit. The
// fast paths of field input look at a word of text at a time with these.
#ifndef QUILMAR_TEXTIO_BYTE_MASKS_H_
#define QUILMAR_TEXTIO_BYTE_MASKS_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace quilmar::byte_masks {

inline constexpr uint64_t kEveryByte = 0x0101010101010101u;
inline constexpr uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Fu;
inline constexpr uint64_t kHighBits = 0x8080808080808080u;

/// The eight bytes at `bytes` as a word whose lowest byte is the first,
/// on any processor.
inline uint64_t loadWord(const unsigned char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

/// The high bit of each byte of `word` that is 0, exactly: adding 0x7F to
/// the low seven bits can carry into the high bit only from within the same
/// byte.
constexpr uint64_t zeroBytes(uint64_t word) {
  return ~(((word & kLowSevenBits) + kLowSevenBits) | word) & kHighBits;
}

/// The high bit of each byte equal to `value`, exactly.
constexpr uint64_t bytesEqual(uint64_t word, unsigned char value) {
  return zeroBytes(word ^ (kEveryByte * value));
}

/// The high bit of each byte below 32, exactly, by the same reasoning as
/// zeroBytes: the low seven bits reach 128 by adding 96 exactly when they
/// are 32 or more.
constexpr uint64_t bytesBelow32(uint64_t word) {
  return ~(((word & kLowSevenBits) + kEveryByte * 96) | word) & kHighBits;
}

/// The high bit of every byte of `word` below `bound` (at most 128), in
/// fewer steps than the exact tests: a true byte is always flagged, but a
/// byte right above a flagged one may be flagged falsely, as a borrow runs
/// into it. For searches that look at each flagged byte anyway.
constexpr uint64_t bytesBelowRoughly(uint64_t word, unsigned char bound) {
  return (word - kEveryByte * bound) & ~word & kHighBits;
}

/// The same rough test for the bytes equal to `value`.
constexpr uint64_t bytesEqualRoughly(uint64_t word, unsigned char value) {
  return bytesBelowRoughly(word ^ (kEveryByte * value), 1);
}

}  // namespace quilmar::byte_masks

#endif  // QUILMAR_TEXTIO_BYTE_MASKS_H_
