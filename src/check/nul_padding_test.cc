#include "check/nul_padding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilmar {
namespace {

using namespace std::string_literals;

// The same run whatever the pieces the bytes come in: one, or cut at every
// offset into two, or byte by byte.
TEST(NulPaddingTest, TheRunThatEndsTheBytesTakenInAnyPieces) {
  const struct {
    std::string bytes;
    uint64_t start, length;
  } cases[] = {
      {"CHESS,26\r\n" + std::string(4096, '\0'), 10, 4096},
      {"01-03-26,07:55,T"s + std::string(20, '\0'), 16, 20},
      // NULs inside the records end no file.
      {"CH\0ESS,26\r\n"s, 0, 0},
      {"\0\0x"s, 0, 0},
      {std::string(7, '\0'), 0, 7},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<std::string>> ways = {{c.bytes}};
    for (size_t cut = 0; cut <= c.bytes.size(); ++cut)
      ways.push_back({c.bytes.substr(0, cut), c.bytes.substr(cut)});
    std::vector<std::string> bytewise;
    for (const char byte : c.bytes) bytewise.push_back(std::string(1, byte));
    ways.push_back(bytewise);
    for (const auto& pieces : ways) {
      NulRun run;
      for (const std::string& piece : pieces) takeBytes(run, piece);
      EXPECT_EQ(run.length, c.length) << c.bytes.size() << " in " << pieces.size();
      EXPECT_EQ(run.start, c.length != 0 ? c.start : c.bytes.size()) << c.bytes.size() << " in " << pieces.size();
      EXPECT_EQ(run.end, c.bytes.size());
    }
  }
}

}  // namespace
}  // namespace quilmar
