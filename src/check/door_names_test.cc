#include "check/door_names.h"

#include <gtest/gtest.h>

namespace quilmar {
namespace {

TEST(DoorNamesTest, TellsHowTwoNamesAreAlike) {
  const struct {
    std::string_view earlier, later;
    NameLikeness likeness;
  } cases[] = {
      {"CHESS", "Chess", NameLikeness::kCaseOnly},
      {"STAR", "star", NameLikeness::kCaseOnly},  // A and Z, the ends of the letters that fold
      {"ZAP", "zap", NameLikeness::kCaseOnly},
      {"CHESS", "CHESS ", NameLikeness::kEndBlanksOnly},
      {" Chess", "Chess", NameLikeness::kEndBlanksOnly},
      {"Legend of the Red Dragon", "Legend of the Green Dragon", NameLikeness::kSameInReport},
      {"Legend of the", "Legend of the Red", NameLikeness::kSameInReport},
      {"Legend of th", "Legend of the", NameLikeness::kDistinct},
      {"CHESS", "CHECKERS", NameLikeness::kDistinct},
      {"Chess", "Chess", NameLikeness::kDistinct},
      {"Ch\xC3\xA9ss", "CH\xC3\x89SS", NameLikeness::kDistinct},  // only a-z folds
  };
  for (const auto& c : cases)
    EXPECT_EQ(compareDoorNames(c.earlier, c.later), c.likeness) << c.earlier << " / " << c.later;
}

TEST(DoorNamesTest, FindsACharacterCutByTheNameColumn) {
  const struct {
    std::string_view name;
    bool cut;
  } cases[] = {
      {"Dragon's Caf\xC3\xA9", true},                     // an e-acute from byte 12
      {"Legend of the\xE2\x80\x94x", false},               // the dash begins at 13: not cut
      {"Legend of th\xE2\x80\x94", true},                  // a three-byte dash from 12
      {"Legend of t\xE2\x80\x94x", true},                  // from 11, its last byte at 13
      {"Legend of \xE2\x80\x94x", false},                  // from 10, ends at 12
      {"Caf\xC3\xA9 Caf\xC3\xA9 C", false},                // 13 bytes: nothing cut
      {"abcdefghijkl\x80\x80", false},                     // no lead byte: not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(reportCutsCharacter(c.name), c.cut) << c.name;
}

}  // namespace
}  // namespace quilmar
