#include "platform/case_insensitive_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_support.h"

namespace quilmar {
namespace {

TEST(FindIgnoringCase, TakesTheSpellingOnDiskAndTellsWhatIsMissing) {
  test_support::TempDir dir;
  std::filesystem::create_directory(dir.file("Sub"));
  dir.write("Door.TRK", "");
  dir.write("Sub/Inner.txt", "");
  dir.write("Twin.txt", "");
  dir.write("twin.TXT", "");
  const std::string at = dir.path() + "/";
  struct Case {
    std::string typed;
    FoundPath::Status status;
    std::string path;
  };
  const Case cases[] = {
      {"Door.TRK", FoundPath::kFound, "Door.TRK"},
      {"DOOR.trk", FoundPath::kFound, "Door.TRK"},
      {"sub/INNER.TXT", FoundPath::kFound, "Sub/Inner.txt"},
      {"sub//inner.txt", FoundPath::kFound, "Sub/Inner.txt"},
      {"TWIN.txt", FoundPath::kFound, "Twin.txt"},  // the first in byte order
      {"twin.TXT", FoundPath::kFound, "twin.TXT"},  // the spelling typed, when it exists
      {"sub/", FoundPath::kFound, "Sub/"},
      {"new.rpt", FoundPath::kMissingFile, "new.rpt"},
      {"new/", FoundPath::kMissingFile, "new/"},
      {"none/door.trk", FoundPath::kMissingDirectory, "none"},
      {"door.trk/more", FoundPath::kFound, "Door.TRK/more"},  // left to the open to refuse
  };
  for (const Case& c : cases) {
    const FoundPath found = findIgnoringCase(at + c.typed);
    EXPECT_EQ(found.status, c.status) << c.typed;
    EXPECT_EQ(found.path, at + c.path) << c.typed;
  }
}

// Links are refused, at the open, exactly where the lookup took a name in
// a folder where others may plant links without seeing a link there: a
// match regardless of case that was no link, and a file that was missing.
TEST(FindIgnoringCase, HandsOnTheFolderAndRefusesLinksWhereOthersMayPlantThem) {
  test_support::TempDir dir;
  for (const char* folder : {"Shared", "Private"}) {
    const std::string path = dir.file(folder);
    std::filesystem::create_directory(path);
    dir.write(std::string(folder) + "/Door.TRK", "");
    std::filesystem::create_symlink("Door.TRK", path + "/Link.TRK");
  }
  std::filesystem::permissions(dir.file("Shared"), std::filesystem::perms::all |
                                                       std::filesystem::perms::sticky_bit);
  struct Case {
    std::string typed;
    FoundPath::Status status;
    std::string name;
    bool refuseLink;
  };
  const Case cases[] = {
      {"Shared/DOOR.TRK", FoundPath::kFound, "Door.TRK", true},
      {"SHARED/Door.TRK", FoundPath::kFound, "Door.TRK", false},  // typed as it is
      {"Shared/LINK.TRK", FoundPath::kFound, "Link.TRK", false},  // the user's own link
      {"Shared/new.rpt", FoundPath::kMissingFile, "new.rpt", true},
      {"Private/DOOR.TRK", FoundPath::kFound, "Door.TRK", false},
      {"Private/new.rpt", FoundPath::kMissingFile, "new.rpt", false},
  };
  for (const Case& c : cases) {
    const FoundPath found = findIgnoringCase(dir.path() + "/" + c.typed);
    EXPECT_EQ(found.status, c.status) << c.typed;
    EXPECT_TRUE(found.folder.isHeld()) << c.typed;
    EXPECT_EQ(found.name, c.name) << c.typed;
    EXPECT_EQ(found.refuseLink, c.refuseLink) << c.typed;
  }
}

}  // namespace
}  // namespace quilmar
