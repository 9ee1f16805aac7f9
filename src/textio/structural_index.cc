#include "textio/structural_index.h"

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

// Offsets written for every step without looking at the count: a step of
// usual text holds fewer structural bytes, so no branch depends on how
// many there are, and the entries past the count are overwritten by the
// next step.
constexpr int kUntestedEntries = 12;

// Writes the offsets of the bits set in `bits`, a step at `base`, from
// `out` on; returns their number, which `found` is.
[[gnu::always_inline]] inline void writeOffsets(uint32_t* out, uint32_t base, uint64_t bits) {
  // Past the last bit, countr_zero gives 64: harmless entries past the
  // count, overwritten by the next step.
  for (int i = 0; i < kUntestedEntries; ++i) {
    out[i] = base + static_cast<uint32_t>(std::countr_zero(bits));
    bits &= bits - 1;
  }
  for (int i = kUntestedEntries; bits != 0; ++i) {
    out[i] = base + static_cast<uint32_t>(std::countr_zero(bits));
    bits &= bits - 1;
  }
}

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

// The list from the masks of each step, which `stepAt` gives, and the
// number of bits set in a mask, which `bitCount` gives. The first `count`
// entries are at most `at`, so a step's entries stay within the capacity.
template <typename StepAt, typename BitCount>
[[gnu::always_inline]] inline size_t indexWith(const unsigned char* bytes, size_t length,
                                               uint32_t* offsets, StepAt stepAt,
                                               BitCount bitCount) {
  static_assert(kUntestedEntries <= kStructuralStep, "a step stays within the capacity");
  size_t count = 0;
  forEachStep(bytes, length, stepAt, [&](size_t at, uint64_t bits) {
    writeOffsets(offsets + count, static_cast<uint32_t>(at), bits);
    count += static_cast<size_t>(bitCount(bits));
  });
  return count;
}

// The masks from the masks of each step, which `stepAt` gives.
template <typename StepAt>
[[gnu::always_inline]] inline void markWith(const unsigned char* bytes, size_t length,
                                            uint64_t* masks, StepAt stepAt) {
  forEachStep(bytes, length, stepAt,
              [&](size_t at, uint64_t bits) { masks[at / kStructuralStep] = bits; });
  masks[(length + kStructuralStep - 1) / kStructuralStep] = 0;
}

#if defined(__x86_64__)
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
#endif

}  // namespace

size_t indexStructuralsNarrow(const unsigned char* bytes, size_t length, uint32_t* offsets) {
  return indexWith(bytes, length, offsets, stepBits, countBits);
}

bool hasWideVectors() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

#if defined(__x86_64__)
[[gnu::target("avx2,bmi,bmi2,popcnt")]] size_t indexStructurals256(const unsigned char* bytes,
                                                                  size_t length,
                                                                  uint32_t* offsets) {
  return indexWith(
      bytes, length, offsets,
      [](const unsigned char* at) __attribute__((target("avx2"))) {
        return stepBitsWide(at);
      },
      [](uint64_t bits) __attribute__((target("popcnt"))) {
        return __builtin_popcountll(bits);
      });
}
#endif

size_t indexStructuralsWide(const unsigned char* bytes, size_t length, uint32_t* offsets) {
#if defined(__x86_64__)
  return indexStructurals256(bytes, length, offsets);
#else
  return indexStructuralsNarrow(bytes, length, offsets);
#endif
}

void markStructuralsNarrow(const unsigned char* bytes, size_t length, uint64_t* masks) {
  markWith(bytes, length, masks, stepBits);
}

#if defined(__x86_64__)
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void markStructurals256(const unsigned char* bytes,
                                                               size_t length, uint64_t* masks) {
  markWith(bytes, length, masks, [](const unsigned char* at) __attribute__((target("avx2"))) {
    return stepBitsWide(at);
  });
}
#endif

void markStructuralsWide(const unsigned char* bytes, size_t length, uint64_t* masks) {
#if defined(__x86_64__)
  markStructurals256(bytes, length, masks);
#else
  markStructuralsNarrow(bytes, length, masks);
#endif
}

void markStructurals(const unsigned char* bytes, size_t length, uint64_t* masks) {
  static const bool wide = hasWideVectors();
  if (wide)
    markStructuralsWide(bytes, length, masks);
  else
    markStructuralsNarrow(bytes, length, masks);
}

size_t indexStructurals(const unsigned char* bytes, size_t length, uint32_t* offsets) {
  static const bool wide = hasWideVectors();
  return wide ? indexStructuralsWide(bytes, length, offsets)
              : indexStructuralsNarrow(bytes, length, offsets);
}

BlockStructurals blockStructuralsFor(size_t blockBytes) {
  BlockStructurals structurals;
  structurals.list = std::make_unique_for_overwrite<uint32_t[]>(structuralCapacity(blockBytes));
  // Zeroed: a window at the start of a step reads the mask after it too
  // and shifts all its bits out, and past the marked masks that one may
  // never have been written.
  structurals.masks = std::make_unique<uint64_t[]>(structuralMaskCapacity(blockBytes));
  return structurals;
}

}  // namespace quilmar
