#include "textio/structural_index.h"

#include <atomic>

namespace quilmar {

namespace {

// The number of bits set. Without the processor's own instruction, which
// x86-64 does not promise, a library call would cost more than these few
// steps: pairs, fours, bytes, then all bytes summed in the top one.
int countBits(uint64_t bits) {
#if defined(__POPCNT__) || defined(__aarch64__)
  return std::popcount(bits);
#else
  bits -= (bits >> 1) & 0x5555555555555555u;
  bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((bits * 0x0101010101010101u) >> 56);
#endif
}

// --- the generic kernel ------------------------------------------------------
//
// A path is two steps: `stepAt` classifies the 64 bytes of a step
// (StepBits), and, for a list, `writeEntries` turns the bits of the bytes
// a step lists into its entries.

// Hands `useStep` the offset of each step and the bits of the bytes the
// list holds in it: its structural bytes, and each blank next to one. The
// masks of each step come from `stepAt`.
template <typename StepAt, typename UseStep>
[[gnu::always_inline]] inline void forEachStep(const unsigned char* bytes, size_t length,
                                               StepAt stepAt, UseStep useStep) {
  // The bits of the step before and of this one; a blank's neighbours may
  // lie in either of the steps beside its own.
  uint64_t structuralBefore = 0;
  StepBits step = length == 0 ? StepBits{0, 0} : stepAt(bytes);
  for (size_t at = 0; at < length; at += kStructuralStep) {
    const bool isLast = length - at <= kStructuralStep;
    if (isLast && length - at < kStructuralStep) {
      const uint64_t inData = (uint64_t{1} << (length - at)) - 1;
      step.structural &= inData;
      step.blank &= inData;
    }
    const StepBits stepAfter = isLast ? StepBits{0, 0} : stepAt(bytes + at + kStructuralStep);
    const uint64_t besideStructural = (step.structural << 1) | (structuralBefore >> 63) |
                                      (step.structural >> 1) | (stepAfter.structural << 63);
    useStep(at, step.structural | (step.blank & besideStructural));
    structuralBefore = step.structural;
    step = stepAfter;
  }
}

// The list from the steps of a path: `writeEntries(bytes, at, bits,
// offsets, kinds)` writes the entries of the step at `at`, the bits set in
// `bits`, from `offsets` and `kinds` on, may write up to a step's entries
// past them, and returns how many there are. The first `count` entries
// are at most `at`, so a step's entries stay within the capacity.
template <typename StepAt, typename WriteEntries>
[[gnu::always_inline]] inline size_t indexWith(const unsigned char* bytes, size_t length,
                                               uint32_t* offsets, unsigned char* kinds,
                                               StepAt stepAt, WriteEntries writeEntries) {
  size_t count = 0;
  forEachStep(bytes, length, stepAt, [&](size_t at, uint64_t bits) {
    count += writeEntries(bytes, at, bits, offsets + count, kinds + count);
  });
  return count;
}

// The masks from the steps of a path.
template <typename StepAt>
[[gnu::always_inline]] inline void markWith(const unsigned char* bytes, size_t length,
                                            uint64_t* masks, StepAt stepAt) {
  forEachStep(bytes, length, stepAt,
              [&](size_t at, uint64_t bits) { masks[at / kStructuralStep] = bits; });
  masks[(length + kStructuralStep - 1) / kStructuralStep] = 0;
}

// --- the steps of each path --------------------------------------------------

// Entries written for every step without looking at the count: a step of
// usual text holds fewer, so no branch depends on how many there are, and
// the entries past the count are overwritten by the next step.
constexpr int kUntestedEntries = 12;
static_assert(kUntestedEntries <= kStructuralStep, "a step stays within the capacity");

// The portable and narrow paths' entries: one bit at a time. Past the last
// bit countr_zero gives 64, so the entries past the count stand for the
// byte a step on, which is readable.
[[gnu::always_inline]] inline size_t writeEntriesBitByBit(const unsigned char* bytes, size_t at,
                                                          uint64_t bits, uint32_t* offsets,
                                                          unsigned char* kinds) {
  const size_t count = static_cast<size_t>(countBits(bits));
  const unsigned char* const step = bytes + at;
  const uint32_t base = static_cast<uint32_t>(at);
  for (int i = 0; i < kUntestedEntries; ++i) {
    const int zeros = std::countr_zero(bits);
    offsets[i] = base + static_cast<uint32_t>(zeros);
    kinds[i] = step[zeros];
    bits &= bits - 1;
  }
  for (int i = kUntestedEntries; bits != 0; ++i) {
    const int zeros = std::countr_zero(bits);
    offsets[i] = base + static_cast<uint32_t>(zeros);
    kinds[i] = step[zeros];
    bits &= bits - 1;
  }
  return count;
}

#if defined(__x86_64__)
// The wide path's table: for each byte value, the positions of its bits
// set, lowest first, the rest zero. Eight entries a byte of the mask, made
// without a branch.
struct BitPositions {
  alignas(8) unsigned char of[256][8];
};
constexpr BitPositions kBitPositions = [] {
  BitPositions table{};
  for (int value = 0; value < 256; ++value) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
      if ((value >> bit) & 1) table.of[value][n++] = static_cast<unsigned char>(bit);
  }
  return table;
}();

// stepBits with 32-byte vectors.
[[gnu::target("avx2"), gnu::always_inline]] inline StepBits stepBitsWide(
    const unsigned char* bytes) {
  const __m256i below32 = _mm256_set1_epi8(31);
  const __m256i comma = _mm256_set1_epi8(',');
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i blank = _mm256_set1_epi8(' ');
  StepBits bits{0, 0};
  for (size_t at = 0; at < kStructuralStep; at += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    const __m256i flags =
        _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(x, below32), x),
                        _mm256_or_si256(_mm256_cmpeq_epi8(x, comma), _mm256_cmpeq_epi8(x, quote)));
    bits.structural |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(flags))} << at;
    bits.blank |=
        uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, blank)))} << at;
  }
  return bits;
}

// The wide path's entries, eight bytes of the step at a time: the table
// gives the positions of the bits of that byte of the mask; widened and
// moved to the bytes' offset they are the entries, and as a shuffle of the
// eight bytes they pick the kinds. Each writes eight entries and moves on
// by the bits it has.
[[gnu::target("avx2,popcnt"), gnu::always_inline]] inline size_t writeEntriesWide(
    const unsigned char* bytes, size_t at, uint64_t bits, uint32_t* offsets,
    unsigned char* kinds) {
  size_t written = 0;
  __m256i base = _mm256_set1_epi32(static_cast<int>(at));
  for (size_t eighth = 0; eighth < kStructuralStep; eighth += 8) {
    const unsigned byteOfMask = static_cast<unsigned>(bits >> eighth) & 0xFFu;
    const __m128i positions =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitPositions.of[byteOfMask]));
    const __m256i entries = _mm256_add_epi32(_mm256_cvtepu8_epi32(positions), base);
    base = _mm256_add_epi32(base, _mm256_set1_epi32(8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(offsets + written), entries);
    const __m128i eightBytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + at + eighth));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(kinds + written),
                     _mm_shuffle_epi8(eightBytes, positions));
    written += static_cast<size_t>(__builtin_popcount(byteOfMask));
  }
  return written;
}

// stepBits with 64-byte vectors: a compare gives its mask directly.
[[gnu::target("avx512f,avx512bw"), gnu::always_inline]] inline StepBits stepBitsWidest(
    const unsigned char* bytes) {
  const __m512i x = _mm512_loadu_si512(bytes);
  const uint64_t structural = _mm512_cmplt_epu8_mask(x, _mm512_set1_epi8(32)) |
                              _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(',')) |
                              _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('"'));
  return {structural, _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(' '))};
}

// The byte positions of a step, 0 to 63.
struct StepPositions {
  alignas(64) unsigned char at[kStructuralStep];
};
constexpr StepPositions kStepPositions = [] {
  StepPositions positions{};
  for (size_t i = 0; i < kStructuralStep; ++i) positions.at[i] = static_cast<unsigned char>(i);
  return positions;
}();

// The widest path's entries: the compress of the step's bytes under the
// mask is its kinds, and the compress of the byte positions, widened and
// moved to the step's offset, its entries, sixteen at a time. Usual text
// has fewer than sixteen in a step.
[[gnu::target("avx512f,avx512bw,avx512vbmi2,popcnt"), gnu::always_inline]] inline size_t
writeEntriesWidest(const unsigned char* bytes, size_t at, uint64_t bits, uint32_t* offsets,
                   unsigned char* kinds) {
  const __m512i x = _mm512_loadu_si512(bytes + at);
  _mm512_storeu_si512(kinds, _mm512_maskz_compress_epi8(bits, x));
  const __m512i positions =
      _mm512_maskz_compress_epi8(bits, _mm512_load_si512(kStepPositions.at));
  // The masked forms of the widening and the extraction, whose unmasked
  // ones start from a register left undefined.
  const __m512i base = _mm512_set1_epi32(static_cast<int>(at));
  auto sixteenEntries = [&](__m128i sixteenPositions) __attribute__((target("avx512f"))) {
    return _mm512_add_epi32(_mm512_maskz_cvtepu8_epi32(0xFFFF, sixteenPositions), base);
  };
  _mm512_storeu_si512(offsets, sixteenEntries(_mm512_maskz_extracti32x4_epi32(0xF, positions, 0)));
  const size_t count = static_cast<size_t>(__builtin_popcountll(bits));
  if (count > 16) [[unlikely]] {
    _mm512_storeu_si512(offsets + 16,
                        sixteenEntries(_mm512_maskz_extracti32x4_epi32(0xF, positions, 1)));
    if (count > 32) {
      _mm512_storeu_si512(offsets + 32,
                          sixteenEntries(_mm512_maskz_extracti32x4_epi32(0xF, positions, 2)));
      if (count > 48)
        _mm512_storeu_si512(offsets + 48,
                            sixteenEntries(_mm512_maskz_extracti32x4_epi32(0xF, positions, 3)));
    }
  }
  return count;
}

// Each path's kernels, compiled for its instructions, with every step in
// line (flatten): a step called rather than in line costs as much as it
// does.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten]] size_t indexWide(const unsigned char* bytes, size_t length,
                                                        uint32_t* offsets, unsigned char* kinds) {
  return indexWith(
      bytes, length, offsets, kinds,
      [](const unsigned char* at) __attribute__((target("avx2"))) {
        return stepBitsWide(at);
      },
      [](const unsigned char* all, size_t at, uint64_t bits, uint32_t* to, unsigned char* kindsTo)
          __attribute__((target("avx2,popcnt"))) {
            return writeEntriesWide(all, at, bits, to, kindsTo);
          });
}

[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::flatten]] void markWide(const unsigned char* bytes, size_t length,
                                                     uint64_t* masks) {
  markWith(bytes, length, masks,
           [](const unsigned char* at) __attribute__((target("avx2"))) {
             return stepBitsWide(at);
           });
}

[[gnu::target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt"), gnu::flatten]] size_t indexWidest(
    const unsigned char* bytes, size_t length, uint32_t* offsets, unsigned char* kinds) {
  return indexWith(
      bytes, length, offsets, kinds,
      [](const unsigned char* at) __attribute__((target("avx512f,avx512bw"))) {
        return stepBitsWidest(at);
      },
      [](const unsigned char* all, size_t at, uint64_t bits, uint32_t* to, unsigned char* kindsTo)
          __attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt"))) {
            return writeEntriesWidest(all, at, bits, to, kindsTo);
          });
}

[[gnu::target("avx512f,avx512bw,bmi,bmi2,popcnt"), gnu::flatten]] void markWidest(const unsigned char* bytes,
                                                                   size_t length, uint64_t* masks) {
  markWith(bytes, length, masks,
           [](const unsigned char* at) __attribute__((target("avx512f,avx512bw"))) {
             return stepBitsWidest(at);
           });
}
#endif

size_t indexPortably(const unsigned char* bytes, size_t length, uint32_t* offsets,
                     unsigned char* kinds) {
  return indexWith(bytes, length, offsets, kinds, stepBitsPortably, writeEntriesBitByBit);
}

size_t indexNarrow(const unsigned char* bytes, size_t length, uint32_t* offsets,
                   unsigned char* kinds) {
  return indexWith(bytes, length, offsets, kinds, stepBits, writeEntriesBitByBit);
}

StructuralPath widestPathHere() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  const bool bitInstructions = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                               __builtin_cpu_supports("popcnt");
  if (bitInstructions && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2"))
    return StructuralPath::kWidest;
  if (bitInstructions && __builtin_cpu_supports("avx2")) return StructuralPath::kWide;
#endif
  return StructuralPath::kNarrow;
}

// The path in use: the widest here, from the first use on, unless a test
// chooses another. Read for every block, by every thread.
std::atomic<StructuralPath>& pathInUse() {
  static std::atomic<StructuralPath> path{widestPathHere()};
  return path;
}

}  // namespace

const char* structuralPathName(StructuralPath path) {
  switch (path) {
    case StructuralPath::kPortable:
      return "portable";
    case StructuralPath::kNarrow:
#if defined(__x86_64__)
      return "SSE2";
#elif defined(__aarch64__) && defined(__ARM_NEON)
      return "NEON";
#else
      return "portable";
#endif
    case StructuralPath::kWide:
      return "AVX2";
    case StructuralPath::kWidest:
      return "AVX-512";
  }
  return "?";
}

bool canRunStructuralPath(StructuralPath path) {
  static const StructuralPath widest = widestPathHere();
  return path <= widest;
}

StructuralPath structuralPathInUse() { return pathInUse().load(std::memory_order_relaxed); }

void chooseStructuralPath(StructuralPath path) {
  pathInUse().store(path, std::memory_order_relaxed);
}

size_t indexStructurals(StructuralPath path, const unsigned char* bytes, size_t length,
                        uint32_t* offsets, unsigned char* kinds) {
  switch (path) {
#if defined(__x86_64__)
    case StructuralPath::kWidest:
      return indexWidest(bytes, length, offsets, kinds);
    case StructuralPath::kWide:
      return indexWide(bytes, length, offsets, kinds);
#endif
    case StructuralPath::kPortable:
      return indexPortably(bytes, length, offsets, kinds);
    default:
      return indexNarrow(bytes, length, offsets, kinds);
  }
}

size_t indexStructurals(const unsigned char* bytes, size_t length, uint32_t* offsets,
                        unsigned char* kinds) {
  return indexStructurals(structuralPathInUse(), bytes, length, offsets, kinds);
}

void markStructurals(StructuralPath path, const unsigned char* bytes, size_t length,
                     uint64_t* masks) {
  switch (path) {
#if defined(__x86_64__)
    case StructuralPath::kWidest:
      return markWidest(bytes, length, masks);
    case StructuralPath::kWide:
      return markWide(bytes, length, masks);
#endif
    case StructuralPath::kPortable:
      return markWith(bytes, length, masks, stepBitsPortably);
    default:
      return markWith(bytes, length, masks, stepBits);
  }
}

void markStructurals(const unsigned char* bytes, size_t length, uint64_t* masks) {
  markStructurals(structuralPathInUse(), bytes, length, masks);
}

BlockStructurals blockStructuralsFor(size_t blockBytes) {
  BlockStructurals structurals;
  structurals.list = std::make_unique_for_overwrite<uint32_t[]>(structuralCapacity(blockBytes));
  // Zeroed: a plain line's shape is read from a word of kinds, whose bytes
  // past the last entry need never have been written.
  structurals.kinds = std::make_unique<unsigned char[]>(structuralCapacity(blockBytes));
  // Zeroed: a window at the start of a step reads the mask after it too
  // and shifts all its bits out, and past the marked masks that one may
  // never have been written.
  structurals.masks = std::make_unique<uint64_t[]>(structuralMaskCapacity(blockBytes));
  return structurals;
}

}  // namespace quilmar
