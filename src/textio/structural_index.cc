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

}  // namespace

size_t indexStructurals(const unsigned char* bytes, size_t length, uint32_t* offsets) {
  static_assert(kUntestedEntries <= kStructuralStep, "a step stays within the capacity");
  size_t count = 0;
  // The bits of the step before and of this one; a blank's neighbours may
  // lie in either of the steps beside its own.
  uint64_t structuralBefore = 0;
  StepBits step = length == 0 ? StepBits{0, 0} : stepBits(bytes);
  for (size_t at = 0; at < length; at += kStructuralStep) {
    const bool isLast = length - at <= kStructuralStep;
    if (isLast && length - at < kStructuralStep) {
      const uint64_t inData = (uint64_t{1} << (length - at)) - 1;
      step.structural &= inData;
      step.blank &= inData;
    }
    const StepBits stepAfter = isLast ? StepBits{0, 0} : stepBits(bytes + at + kStructuralStep);
    const uint64_t besideStructural = (step.structural << 1) | (structuralBefore >> 63) |
                                      (step.structural >> 1) | (stepAfter.structural << 63);
    uint64_t bits = step.structural | (step.blank & besideStructural);
    const int found = countBits(bits);
    uint32_t* const out = offsets + count;
    const uint32_t base = static_cast<uint32_t>(at);
    // Past the last bit, countr_zero gives 64: harmless entries past the
    // count. The first `count` entries are at most `at`, so these stay
    // within the capacity.
    for (int i = 0; i < kUntestedEntries; ++i) {
      out[i] = base + static_cast<uint32_t>(std::countr_zero(bits));
      bits &= bits - 1;
    }
    for (int i = kUntestedEntries; bits != 0; ++i) {
      out[i] = base + static_cast<uint32_t>(std::countr_zero(bits));
      bits &= bits - 1;
    }
    count += static_cast<size_t>(found);
    structuralBefore = step.structural;
    step = stepAfter;
  }
  return count;
}

}  // namespace quilmar
