#include "textio/structural_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quilmar {
namespace {

using namespace std::string_literals;

// Against a plain model of which bytes the list holds: every structural
// byte, and every blank right beside one.
TEST(StructuralIndexTest, ListsStructuralBytesAndTheBlanksBesideThem) {
  std::mt19937 random(99);
  const std::string palette = "ab ,\r\n\t\"\x1a\0\x1f\x20\x21\x2b\x2d\xff"s;
  for (int round = 0; round < 2000; ++round) {
    const size_t length = random() % 300;
    std::vector<unsigned char> bytes(length + kStructuralStep);
    for (auto& byte : bytes) byte = static_cast<unsigned char>(palette[random() % palette.size()]);
    std::vector<uint32_t> expected;
    for (size_t i = 0; i < length; ++i) {
      const bool beside = (i > 0 && isStructural(bytes[i - 1])) ||
                          (i + 1 < length && isStructural(bytes[i + 1]));
      if (isStructural(bytes[i]) || (bytes[i] == ' ' && beside))
        expected.push_back(static_cast<uint32_t>(i));
    }
    std::vector<uint32_t> listed(structuralCapacity(length));
    listed.resize(indexStructuralsNarrow(bytes.data(), length, listed.data()));
    ASSERT_EQ(listed, expected) << "round " << round;
    listed.assign(structuralCapacity(length), 0);
    listed.resize(indexStructurals(bytes.data(), length, listed.data()));
    ASSERT_EQ(listed, expected) << "round " << round;

    // The same bytes as masks, one per step and a zero one after the last;
    // the entries past it are left as they were.
    std::vector<uint64_t> expectedMasks(structuralMaskCapacity(length), ~uint64_t{0});
    const size_t steps = (length + kStructuralStep - 1) / kStructuralStep;
    for (size_t step = 0; step <= steps; ++step) expectedMasks[step] = 0;
    for (const uint32_t at : expected)
      expectedMasks[at / kStructuralStep] |= uint64_t{1} << (at % kStructuralStep);
    for (auto mark : {markStructuralsNarrow, markStructuralsWide, markStructurals}) {
      if (mark == markStructuralsWide && !hasWideVectors()) continue;
      std::vector<uint64_t> masks(structuralMaskCapacity(length), ~uint64_t{0});
      mark(bytes.data(), length, masks.data());
      ASSERT_EQ(masks, expectedMasks) << "round " << round;
    }
  }
}

// Both ways of listing against each other, where the processor has both.
TEST(StructuralIndexTest, NarrowAndWideListsAgree) {
  if (!hasWideVectors()) GTEST_SKIP() << "no 32-byte vectors here";
  std::mt19937 random(12);
  const std::string palette = "abc ,,\r\n\t\"\x1a\0 "s;
  for (int round = 0; round < 500; ++round) {
    const size_t length = random() % 2000;
    std::vector<unsigned char> bytes(length + kStructuralStep);
    for (auto& byte : bytes) byte = static_cast<unsigned char>(palette[random() % palette.size()]);
    std::vector<uint32_t> narrow(structuralCapacity(length)), wide(structuralCapacity(length));
    narrow.resize(indexStructuralsNarrow(bytes.data(), length, narrow.data()));
    wide.resize(indexStructuralsWide(bytes.data(), length, wide.data()));
    ASSERT_EQ(wide, narrow) << "round " << round;
  }
}

// The vector classification against the portable one, for every byte value
// at every position of a step.
TEST(StructuralIndexTest, VectorAndPortableBitsAgree) {
  std::mt19937 random(5);
  unsigned char bytes[kStructuralStep];
  for (int value = 0; value < 256; ++value) {
    for (size_t at = 0; at < kStructuralStep; ++at) {
      for (auto& byte : bytes) byte = static_cast<unsigned char>(random());
      bytes[at] = static_cast<unsigned char>(value);
      const StepBits vector = stepBits(bytes);
      const StepBits portable = stepBitsPortably(bytes);
      ASSERT_EQ(vector.structural, portable.structural) << value << " at " << at;
      ASSERT_EQ(vector.blank, portable.blank) << value << " at " << at;
      ASSERT_EQ((portable.structural >> at) & 1, isStructural(bytes[at]) ? 1u : 0u);
      ASSERT_EQ((portable.blank >> at) & 1, bytes[at] == ' ' ? 1u : 0u);
    }
  }
}

// A step's masks come from its 64 bytes alone: the bytes after them, here
// every structural byte and blank, change no bit.
TEST(StructuralIndexTest, BytesPastTheStepChangeNoBit) {
  std::mt19937 random(64);
  unsigned char bytes[2 * kStructuralStep];
  for (const unsigned char past : {',', '"', '\r', '\n', '\0', ' ', '\x1a'}) {
    for (int round = 0; round < 50; ++round) {
      for (size_t at = 0; at < kStructuralStep; ++at)
        bytes[at] = static_cast<unsigned char>(round == 0 ? 'a' : random());
      std::memset(bytes + kStructuralStep, past, kStructuralStep);
      StepBits expected{0, 0};
      for (size_t at = 0; at < kStructuralStep; ++at) {
        if (isStructural(bytes[at])) expected.structural |= uint64_t{1} << at;
        if (bytes[at] == ' ') expected.blank |= uint64_t{1} << at;
      }
      for (auto bitsOf : {stepBits, stepBitsPortably}) {
        const StepBits bits = bitsOf(bytes);
        ASSERT_EQ(bits.structural, expected.structural) << int{past} << " round " << round;
        ASSERT_EQ(bits.blank, expected.blank) << int{past} << " round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace quilmar
