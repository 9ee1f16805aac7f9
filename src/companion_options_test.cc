/*
 * Checks the sorting of arguments, the choice between --help and --version, and the exact wording
 * of the messages. Most tests pass literal arguments through split, so the later steps are tested
 * on options the real splitter made, not on hand-built ones. The tables pair each argument list
 * with its expected result.
 */
#include "companion_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilmar {
namespace {

CompanionArguments split(const std::vector<const char*>& arguments) {
  return splitCompanionArguments(std::vector<std::string>(arguments.begin(), arguments.end()));
}

// Reduces the options to their whole texts, so that one comparison with a list checks number,
// order and spelling together.
std::vector<std::string> optionTexts(const CompanionArguments& arguments) {
  std::vector<std::string> texts;
  for (const CompanionOption& option : arguments.options) texts.push_back(option.text);
  return texts;
}

TEST(CompanionArguments, SortsOptionsFromOperandsUntilDoubleDash) {
  struct Case {
    std::vector<const char*> arguments;
    std::vector<std::string> options;
    std::vector<std::string> operands;
  };
  // Only the first "--" is dropped: in {"--", "--html", "-", "--"} the second one is already past
  // the end of the options and stays as an operand.
  const Case cases[] = {
      {{}, {}, {}},
      {{"report.txt"}, {}, {"report.txt"}},
      {{"-"}, {}, {"-"}},
      {{"--html", "a", "--color=never", "b"}, {"--html", "--color=never"}, {"a", "b"}},
      {{"-x", "--"}, {"-x"}, {}},
      {{"--", "--html", "-", "--"}, {}, {"--html", "-", "--"}},
      {{"a", "--", "-x"}, {}, {"a", "-x"}},
  };
  for (const Case& c : cases) {
    const CompanionArguments arguments = split(c.arguments);
    EXPECT_EQ(optionTexts(arguments), c.options);
    EXPECT_EQ(arguments.operands, c.operands);
  }
}

TEST(CompanionArguments, ValueFollowsTheFirstEqualsSign) {
  const CompanionArguments arguments = split({"--color=a=b", "--color=", "--color"});
  // ASSERT rather than EXPECT, because the lines below index the options and must not run if there
  // are fewer.
  ASSERT_EQ(arguments.options.size(), 3u);
  EXPECT_EQ(arguments.options[0].name, "--color");
  EXPECT_EQ(arguments.options[0].value, "a=b");
  // An optional without a value never equals a string, so this also proves that "--color=" has a
  // value, unlike the plain "--color" checked last.
  EXPECT_EQ(arguments.options[1].value, "");
  EXPECT_EQ(arguments.options[2].name, "--color");
  EXPECT_FALSE(arguments.options[2].value);
}

TEST(CompanionArguments, FirstOfHelpAndVersionWinsOverEverythingElse) {
  struct Case {
    std::vector<const char*> arguments;
    StandardRequest request;
  };
  // Order decides between the two requests, and an unknown option ahead of them does not hold them
  // back. After "--", the word "--help" is an operand and is not seen.
  const Case cases[] = {
      {{"--bogus", "--help", "x", "y"}, StandardRequest::help},
      {{"--version", "--help"}, StandardRequest::version},
      {{"--help", "--version"}, StandardRequest::help},
      {{"--help=yes", "--versions"}, StandardRequest::none},
      {{"--", "--help"}, StandardRequest::none},
  };
  for (const Case& c : cases) EXPECT_EQ(standardRequest(split(c.arguments)), c.request);
}

TEST(CompanionMessages, NameTheProgramAndTheProblem) {
  const CompanionArguments arguments = split({"--colour=x", "--color=pink"});
  EXPECT_EQ(usageErrorText("quilmar-view", unknownOptionProblem(arguments.options[0])),
            "quilmar-view: unknown option '--colour=x'\n"
            "Try 'quilmar-view --help' for more information.\n");
  EXPECT_EQ(badOptionValueProblem(arguments.options[1], "auto, always or never"),
            "invalid argument 'pink' for '--color' (auto, always or never)");
  EXPECT_EQ(extraOperandProblem("b.txt"), "extra operand 'b.txt'");
  EXPECT_EQ(versionText("quilmar-check", "1.2.3"), "quilmar-check (quilmar) 1.2.3\n");
}

TEST(CompanionMessages, FileFailureStaysOneLine) {
  // The literal is split after \x7f because the 'd' that follows is a hex digit and would be read
  // as part of the escape.
  EXPECT_EQ(fileFailureText("quilmar-view", "a\nb\rc\x7f" "d\x1b]2;x\x07\xc2\x9b", "Is a directory"),
            "quilmar-view: a\\nb\\rc\\x7Fd\\x1B]2;x\\x07\\xC2\\x9B: Is a directory\n");
}

}  // namespace
}  // namespace quilmar
