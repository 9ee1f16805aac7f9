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

}  // namespace
}  // namespace quilmar
