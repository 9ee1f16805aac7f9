// PortableUint128 against the compiler's 128-bit integer, on the targets
// that have one: every operation on random and edge values. Targets without
// one use PortableUint128 as their uint128, and the number vectors of
// number_scan_test.cc and percentage_test.cc then run through it.
#include "textio/uint128.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quilmar {
namespace {

#if defined(__SIZEOF_INT128__)

using Native = unsigned __int128;

Native native(PortableUint128 value) { return (Native{value.high} << 64) | value.low; }
PortableUint128 portable(Native value) {
  return {static_cast<uint64_t>(value >> 64), static_cast<uint64_t>(value)};
}

// Edge values (0, 1, every power of two and its neighbours, all ones in
// either half) and random ones of every width.
std::vector<Native> sampleValues() {
  std::vector<Native> values = {0, 1, ~Native{0}};
  for (int bit = 0; bit < 128; ++bit) {
    values.push_back(Native{1} << bit);
    values.push_back((Native{1} << bit) - 1);
    values.push_back((Native{1} << bit) + 1);
  }
  values.push_back(Native{UINT64_MAX});
  values.push_back(Native{UINT64_MAX} << 64);
  std::mt19937_64 random(128);
  for (int i = 0; i < 200; ++i) {
    const Native wide = (Native{random()} << 64) | random();
    values.push_back(wide >> (random() % 128));
  }
  return values;
}

TEST(PortableUint128, EveryOperationGivesTheNativeValue) {
  const std::vector<Native> values = sampleValues();
  for (const Native a : values) {
    const PortableUint128 pa = portable(a);
    EXPECT_EQ(static_cast<uint64_t>(pa), static_cast<uint64_t>(a));
    EXPECT_EQ(static_cast<uint32_t>(pa), static_cast<uint32_t>(a));
    EXPECT_EQ(static_cast<int64_t>(pa), static_cast<int64_t>(a));
    for (int count = 0; count < 128; ++count) {
      ASSERT_EQ(native(pa << count), a << count) << count;
      ASSERT_EQ(native(pa >> count), a >> count) << count;
    }
    for (const Native b : values) {
      const PortableUint128 pb = portable(b);
      ASSERT_EQ(native(pa + pb), a + b);
      ASSERT_EQ(native(pa - pb), a - b);
      ASSERT_EQ(native(pa * pb), a * b);
      ASSERT_EQ(native(pa & pb), a & b);
      ASSERT_EQ(native(pa | pb), a | b);
      ASSERT_EQ(pa == pb, a == b);
      ASSERT_EQ(pa < pb, a < b);
      ASSERT_EQ(pa > pb, a > b);
      if (b != 0) {
        ASSERT_EQ(native(pa / pb), a / b);
        ASSERT_EQ(native(pa % pb), a % b);
      }
    }
  }
}

#endif

}  // namespace
}  // namespace quilmar
