#include "textio/structural_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quilmar {
namespace {

using namespace std::string_literals;

// The paths this processor runs, each of which the tests below hold
// against the model; printed, so that a test log tells which ran.
std::vector<StructuralPath> pathsHere() {
  std::vector<StructuralPath> paths;
  std::string names;
  for (const StructuralPath path : kStructuralPaths) {
    if (!canRunStructuralPath(path)) continue;
    paths.push_back(path);
    names += std::string(" ") + structuralPathName(path);
  }
  static bool told = false;
  if (!told) std::printf("structural paths run here:%s\n", names.c_str());
  told = true;
  return paths;
}

// Bytes drawn from `palette`, with the readable bytes past their end.
std::vector<unsigned char> drawBytes(std::mt19937& random, const std::string& palette,
                                     size_t length) {
  std::vector<unsigned char> bytes(length + kStructuralStep);
  for (auto& byte : bytes) byte = static_cast<unsigned char>(palette[random() % palette.size()]);
  return bytes;
}

// Every path against a plain model of which bytes the list holds (every
// structural byte, and every blank right beside one) and of the masks, at
// lengths that end anywhere in a step, from sparse text to text where most
// bytes are structural (a step's entries then pass 16, 32 and 48).
TEST(StructuralIndexTest, EveryPathListsStructuralBytesAndTheBlanksBesideThem) {
  std::mt19937 random(99);
  const std::string palettes[] = {"ab ,\r\n\t\"\x1a\0\x1f\x20\x21\x2b\x2d\xff"s,
                                  "abcdefgh ,\r\nxyzuvw"s, ",,,\r\n\0\" \x1a,a"s};
  const std::vector<StructuralPath> paths = pathsHere();
  for (int round = 0; round < 3000; ++round) {
    const size_t length = round % 10 == 0 ? random() % 3000 : random() % 300;
    const std::vector<unsigned char> bytes = drawBytes(random, palettes[round % 3], length);
    std::vector<uint32_t> expected;
    std::vector<unsigned char> expectedKinds;
    for (size_t i = 0; i < length; ++i) {
      const bool beside = (i > 0 && isStructural(bytes[i - 1])) ||
                          (i + 1 < length && isStructural(bytes[i + 1]));
      if (isStructural(bytes[i]) || (bytes[i] == ' ' && beside)) {
        expected.push_back(static_cast<uint32_t>(i));
        expectedKinds.push_back(bytes[i]);
      }
    }
    // The same bytes as masks, one per step and a zero one after the last;
    // the entries past it are left as they were.
    std::vector<uint64_t> expectedMasks(structuralMaskCapacity(length), ~uint64_t{0});
    const size_t steps = (length + kStructuralStep - 1) / kStructuralStep;
    for (size_t step = 0; step <= steps; ++step) expectedMasks[step] = 0;
    for (const uint32_t at : expected)
      expectedMasks[at / kStructuralStep] |= uint64_t{1} << (at % kStructuralStep);

    for (const StructuralPath path : paths) {
      SCOPED_TRACE(structuralPathName(path));
      std::vector<uint32_t> listed(structuralCapacity(length));
      std::vector<unsigned char> kinds(structuralCapacity(length));
      const size_t count = indexStructurals(path, bytes.data(), length, listed.data(), kinds.data());
      listed.resize(count);
      kinds.resize(count);
      ASSERT_EQ(listed, expected) << "round " << round;
      ASSERT_EQ(kinds, expectedKinds) << "round " << round;
      std::vector<uint64_t> masks(structuralMaskCapacity(length), ~uint64_t{0});
      markStructurals(path, bytes.data(), length, masks.data());
      ASSERT_EQ(masks, expectedMasks) << "round " << round;
    }
  }
}

// The path in use is the widest here until a test chooses another, and
// the lists made without naming a path follow the choice.
TEST(StructuralIndexTest, TheWidestPathHereIsInUseUnlessChosen) {
  const std::vector<StructuralPath> paths = pathsHere();
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(structuralPathInUse(), paths.back());
  std::mt19937 random(3);
  const std::vector<unsigned char> bytes = drawBytes(random, "ab ,\r\n\""s, 1000);
  std::vector<uint32_t> widest(structuralCapacity(1000)), chosen(structuralCapacity(1000));
  std::vector<unsigned char> kinds(structuralCapacity(1000));
  const size_t count = indexStructurals(bytes.data(), 1000, widest.data(), kinds.data());
  for (const StructuralPath path : paths) {
    chooseStructuralPath(path);
    EXPECT_EQ(structuralPathInUse(), path);
    EXPECT_EQ(indexStructurals(bytes.data(), 1000, chosen.data(), kinds.data()), count);
    EXPECT_TRUE(std::equal(widest.begin(), widest.begin() + count, chosen.begin()));
  }
  chooseStructuralPath(paths.back());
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
