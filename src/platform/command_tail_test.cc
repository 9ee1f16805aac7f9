#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <utility>

namespace quilmar {
namespace {

TEST(JoinArguments, JoinsWithSingleBlanks) {
  const char* argv[] = {"quilmar", "in.txt", "", "out.txt"};
  EXPECT_EQ(joinArguments(4, argv), "in.txt  out.txt");
  EXPECT_EQ(joinArguments(1, argv), "");
}

TEST(SkipProgramName, LeavesWhatFollowsTheNameAsTheCRuntimeSeesIt) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"quilmar.exe in out", "in out"},
      {"\"C:\\Program Files\\quilmar.exe\" in out", "in out"},
      {"\"C:\\Program Files\\quilmar.exe\"in out", "in out"},  // the name ends at its quote
      {"C:\\\"Program Files\"\\quilmar.exe in", "Files\"\\quilmar.exe in"},  // or at a blank
      {"quilmar.exe  \t in out ", "in out "},
      {"\"unclosed quote in out", ""},
      {"quilmar.exe\tin\t\"a b\"", "in\t\"a b\""},  // the tail keeps its quotes and tabs
      {"quilmar.exe", ""},
      {"", ""},
  };
  for (const auto& [line, tail] : cases) EXPECT_EQ(skipProgramName(line), tail) << line;
}

}  // namespace
}  // namespace quilmar
