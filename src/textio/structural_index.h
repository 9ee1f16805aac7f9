// The structural bytes of a block: every comma and every byte with a rule
// of its own, listed by offset once per block, so that the fast paths for
// plain lines find a record's separators by reading the next few entries
// instead of scanning its bytes. Blanks count only next to another
// structural byte, at the edges of fields, where they have rules; within a
// field they are text like any other byte. Each entry of the list holds the
// byte it stands for as well (its kind), so that a line's shape can be told
// from its entries alone.
//
// One generic kernel lists or marks a block step by step (structural_index.cc);
// each structural path feeds it the steps of its instructions: how a step's
// bytes are classified, and how its bits are turned into entries.
#ifndef QUILMAR_TEXTIO_STRUCTURAL_INDEX_H_
#define QUILMAR_TEXTIO_STRUCTURAL_INDEX_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "textio/byte_masks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace quilmar {

/// Bytes classified in one step.
inline constexpr size_t kStructuralStep = 64;

/// Whether a byte is structural wherever it stands: a comma (44), a byte
/// below 32 (carriage return, line feed, tab, NUL, the end-of-file mark 26
/// and the control bytes without a rule) or the double-quote character
/// (34).
constexpr bool isStructural(unsigned char byte) { return byte < 32 || byte == ',' || byte == '"'; }

namespace structural_detail {

// Gathers the high bits of the eight bytes into the low eight bits, byte i
// to bit i: the multiplier puts byte i's bit at 56 + i, and no two partial
// products share a bit, so nothing carries.
constexpr uint64_t gatherHighBits(uint64_t flags) {
  return ((flags >> 7) * 0x0102040810204080u) >> 56;
}

}  // namespace structural_detail

/// The bytes of one step as bit masks, bit i for byte i.
struct StepBits {
  /// Structural bytes, blanks aside.
  uint64_t structural;
  /// Blanks (32).
  uint64_t blank;
};

/// The masks of the 64 bytes at `bytes`, eight bytes at a time in plain
/// integer arithmetic, for any machine.
inline StepBits stepBitsPortably(const unsigned char* bytes) {
  using namespace byte_masks;
  using structural_detail::gatherHighBits;
  StepBits bits{0, 0};
  for (size_t at = 0; at < kStructuralStep; at += 8) {
    // Byte i of the step is the word's lowest byte i.
    const uint64_t word = loadWord(bytes + at);
    const uint64_t flags = bytesBelow32(word) | bytesEqual(word, ',') | bytesEqual(word, '"');
    bits.structural |= gatherHighBits(flags) << at;
    bits.blank |= gatherHighBits(bytesEqual(word, ' ')) << at;
  }
  return bits;
}

/// The same with the machine's vector instructions where there are any
/// (SSE2 on x86-64, NEON on 64-bit ARM); gives exactly the same masks.
inline StepBits stepBits(const unsigned char* bytes) {
#if defined(__SSE2__)
  const __m128i below32 = _mm_set1_epi8(31);
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i blank = _mm_set1_epi8(' ');
  StepBits bits{0, 0};
  for (size_t at = 0; at < kStructuralStep; at += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    // An unsigned byte is at most 31 exactly when min(byte, 31) is itself.
    const __m128i flags =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(x, below32), x),
                     _mm_or_si128(_mm_cmpeq_epi8(x, comma), _mm_cmpeq_epi8(x, quote)));
    // A byte mask holds 16 bits; the conversion through unsigned keeps the
    // upper bits zero without a further instruction.
    bits.structural |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(flags))} << at;
    bits.blank |=
        uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blank)))} << at;
  }
  return bits;
#elif defined(__aarch64__) && defined(__ARM_NEON)
  // Each byte's flag (all ones or zero) keeps only its own bit of a byte;
  // three rounds of pairwise adding sum each run of eight neighbours into
  // one byte of the result, byte i of the step to bit i.
  const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t x[4] = {vld1q_u8(bytes), vld1q_u8(bytes + 16), vld1q_u8(bytes + 32),
                           vld1q_u8(bytes + 48)};
  auto toMask = [&](auto flagsOf) {
    const uint8x16_t sum01 =
        vpaddq_u8(vandq_u8(flagsOf(x[0]), weights), vandq_u8(flagsOf(x[1]), weights));
    const uint8x16_t sum23 =
        vpaddq_u8(vandq_u8(flagsOf(x[2]), weights), vandq_u8(flagsOf(x[3]), weights));
    const uint8x16_t sum = vpaddq_u8(vpaddq_u8(sum01, sum23), vdupq_n_u8(0));
    return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
  };
  return StepBits{
      toMask([](uint8x16_t v) {
        return vorrq_u8(vcltq_u8(v, vdupq_n_u8(32)),
                        vorrq_u8(vceqq_u8(v, vdupq_n_u8(',')), vceqq_u8(v, vdupq_n_u8('"'))));
      }),
      toMask([](uint8x16_t v) { return vceqq_u8(v, vdupq_n_u8(' ')); }),
  };
#else
  return stepBitsPortably(bytes);
#endif
}

/// The ways of classifying a block's bytes and listing its structural
/// bytes, from plain integer arithmetic to the widest vectors. Every path
/// gives exactly the same lists and masks; the fastest that the processor
/// runs is chosen when the program runs, never when it is built, so that
/// one build runs on every processor of its kind.
enum class StructuralPath : uint8_t {
  /// 64-bit integer arithmetic (stepBitsPortably), on any processor.
  kPortable,
  /// 16-byte vectors (stepBits): SSE2 on x86-64, NEON on 64-bit ARM, and
  /// the portable arithmetic on any other processor.
  kNarrow,
  /// 32-byte vectors with the bit instructions that go with them (AVX2,
  /// BMI1, BMI2, POPCNT) and a table of the bit positions in a byte, on
  /// x86-64.
  kWide,
  /// 64-byte vectors whose compress instruction gathers a step's entries
  /// in one step (AVX-512 F and BW with VBMI2, POPCNT), on x86-64.
  kWidest,
};

/// Every path, narrowest first.
inline constexpr StructuralPath kStructuralPaths[] = {
    StructuralPath::kPortable, StructuralPath::kNarrow, StructuralPath::kWide,
    StructuralPath::kWidest};

/// The path's name, for tests and measurements: "portable", "SSE2",
/// "NEON", "AVX2", "AVX-512".
const char* structuralPathName(StructuralPath path);

/// Whether this processor runs `path`, as the processor itself tells
/// (CPUID on x86-64, with the system's support for the vector registers).
bool canRunStructuralPath(StructuralPath path);

/// The path the lists and masks below are made with: the widest this
/// processor runs, unless a test has chosen another.
StructuralPath structuralPathInUse();

/// For tests: makes `path`, which this processor must run, the path in use
/// from now on, so that one process holds every path against the others.
/// The program never calls it.
void chooseStructuralPath(StructuralPath path);

/// Entries a list must hold for `length` bytes: every byte may be
/// structural, and a step writes up to a step's entries past the last one.
constexpr size_t structuralCapacity(size_t length) { return length + kStructuralStep; }

/// Writes the offset of every structural byte among the first `length`
/// bytes at `bytes` to `offsets`, in order, and the byte there to the same
/// entry of `kinds`, and returns their number: the structural bytes of
/// stepBits, and each blank right before or right after one of them. Looks
/// at up to 63 bytes past `length` (they must be readable; what they hold
/// changes nothing) and writes up to structuralCapacity(length) entries of
/// each. Made with the path in use.
size_t indexStructurals(const unsigned char* bytes, size_t length, uint32_t* offsets,
                        unsigned char* kinds);

/// The same with `path`, which the processor must run.
size_t indexStructurals(StructuralPath path, const unsigned char* bytes, size_t length,
                        uint32_t* offsets, unsigned char* kinds);

/// Masks a list of step masks must hold for `length` bytes: one for each
/// step, and one after the last.
constexpr size_t structuralMaskCapacity(size_t length) {
  return length / kStructuralStep + 2;
}

/// The same bytes that indexStructurals lists, as one mask per step of the
/// first `length` bytes at `bytes`, bit i for byte i of the step, followed
/// by a zero mask: the bytes from any offset are then two masks away.
/// Looks at up to 63 bytes past `length` as indexStructurals does, and
/// writes up to structuralMaskCapacity(length) masks. Made with the path in
/// use.
void markStructurals(const unsigned char* bytes, size_t length, uint64_t* masks);

/// The same with `path`, which the processor must run.
void markStructurals(StructuralPath path, const unsigned char* bytes, size_t length,
                     uint64_t* masks);

/// The structural bytes of the block a reader holds, found at most once per
/// block and only when a plain-line path asks: as one mask per step
/// (markStructurals) while `marked`, and as a list (indexStructurals), the
/// first `listCount` entries of `list` and `kinds`, while `listed`. Entry
/// `next` of the list is the first at or after offset `nextAt`, the place
/// in the block where the list was last used.
struct BlockStructurals {
  std::unique_ptr<uint64_t[]> masks;
  bool marked = false;
  std::unique_ptr<uint32_t[]> list;
  std::unique_ptr<unsigned char[]> kinds;
  size_t listCount = 0;
  size_t next = 0;
  size_t nextAt = 0;
  bool listed = false;
};

/// Room for the structurals of a block of up to `blockBytes` bytes.
BlockStructurals blockStructuralsFor(size_t blockBytes);

/// The one reset: a new block is in, nothing of it is marked or listed.
inline void forgetBlock(BlockStructurals& structurals) {
  structurals.marked = false;
  structurals.listed = false;
}

}  // namespace quilmar

#endif  // QUILMAR_TEXTIO_STRUCTURAL_INDEX_H_
