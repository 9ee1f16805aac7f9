// Whole-program runs that name the tracking file as its own report, on
// files that replacing it could mistreat: one the user may not write, one
// with another owner, an access control list, extended attributes or a
// file capability. The replacement is refused wherever an ordinary report
// into the file is, keeps all that the file had, or else fails and leaves
// the file as it was.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {
namespace {

// What a replacement must keep, or leave as it was: the bytes, the owner,
// group and permissions, the extended attributes (an access control list
// among them) and, for a file left alone, the inode.
struct FileState {
  std::string bytes;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  ino_t inode = 0;
  std::map<std::string, std::string> attributes;
};

FileState stateOf(const std::string& path) {
  FileState state;
  state.bytes = readFile(path);
  struct stat status;
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  state.owner = status.st_uid;
  state.group = status.st_gid;
  state.mode = status.st_mode & 07777;
  state.inode = status.st_ino;
  std::string names(65536, '\0');
  const ssize_t length = ::llistxattr(path.c_str(), names.data(), names.size());
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(::strlen(names.data() + at)) + 1) {
    const char* name = names.data() + at;
    std::string value(65536, '\0');
    const ssize_t size = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    value.resize(size < 0 ? 0 : static_cast<size_t>(size));
    state.attributes[name] = value;
  }
  return state;
}

void expectUntouched(const FileState& before, const std::string& path) {
  const FileState after = stateOf(path);
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(after.owner, before.owner);
  EXPECT_EQ(after.group, before.group);
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.attributes, before.attributes);
}

std::string littleEndian(uint32_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i) text += static_cast<char>((value >> (8 * i)) & 0xFF);
  return text;
}

// The access control list `setfacl -m u:4321:rw` gives a file of mode 0640,
// as the system keeps it (system.posix_acl_access): a version, then each
// entry's tag, permissions and user or group number.
std::string aclGivingUser4321ReadWrite() {
  constexpr uint32_t kNoId = 0xFFFFFFFF;
  struct Entry {
    uint32_t tag, permissions, id;
  };
  const Entry entries[] = {
      {0x01, 6, kNoId},  // the owner: rw
      {0x02, 6, 4321},   // user 4321: rw
      {0x04, 4, kNoId},  // the group: r
      {0x10, 6, kNoId},  // the mask: rw
      {0x20, 0, kNoId},  // others: none
  };
  std::string acl = littleEndian(2, 4);
  for (const Entry& entry : entries)
    acl += littleEndian(entry.tag, 2) + littleEndian(entry.permissions, 2) +
           littleEndian(entry.id, 4);
  return acl;
}

// A file capability (security.capability, revision 2: CAP_NET_RAW
// permitted), which only a process with CAP_SETFCAP may give a file.
std::string capabilityNetRaw() {
  return littleEndian(0x02000000, 4) + littleEndian(1u << 13, 4) + littleEndian(0, 4) +
         littleEndian(0, 4) + littleEndian(0, 4);
}

// Writes the tracking file `name` in `dir` anew, owned by `owner` and
// `group` where this process may give them, with `mode`.
std::string writeTracking(const TempDir& dir, const std::string& name, uid_t owner, gid_t group,
                          mode_t mode) {
  const std::string path = dir.file(name);
  ::unlink(path.c_str());
  writeFile(path, goldenTracking("worked_example"));
  if (::geteuid() == 0) {
    EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
  }
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

// Guards that replacing the tracking file is refused wherever the user may
// not write it: an ordinary report into the file and the file as its own
// report end alike, and a refused file is left as it was.
TEST(SameFileRefusal, IsRefusedWhereAnOrdinaryReportIntoTheFileIs) {
  TempDir dir;  // a folder everyone may write
  if (const std::string why = unprivilegedRunUnavailable(dir.path()); !why.empty())
    GTEST_SKIP() << why;
  const UserIds user = *unprivilegedUserIds();
  writeFile(dir.file("other.trk"), goldenTracking("worked_example"));
  ASSERT_EQ(::chmod(dir.file("other.trk").c_str(), 0644), 0);
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    int status;
  };
  const Case cases[] = {
      {"root's file of mode 0644", 0, 0644, 75},
      {"the user's own file of mode 0444", user.uid, 0444, 75},
      {"the user's own file of mode 0644", user.uid, 0644, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner != user.uid && ::geteuid() != 0) {
      std::printf("[ skipped  ] %s: a file of another owner takes root to make\n", c.what);
      continue;
    }
    const std::vector<std::vector<std::string>> commands = {{"other.trk", "rootro.trk"},
                                                            {"rootro.trk", "ROOTRO.TRK"}};
    for (const std::vector<std::string>& command : commands) {
      SCOPED_TRACE(command[0] + " " + command[1]);
      const std::string path = writeTracking(dir, "rootro.trk", c.owner, user.gid, c.mode);
      const FileState before = stateOf(path);
      const std::vector<std::string> entries = directoryEntries(dir.path());
      const RunResult run = runQuilmar(command, {.workDir = dir.path(), .asUnprivilegedUser = true});
      EXPECT_EQ(run.exitStatus, c.status);
      EXPECT_EQ(directoryEntries(dir.path()), entries);
      if (c.status == 0) {
        EXPECT_EQ(readFile(path), goldenReport("worked_example"));
      } else {
        EXPECT_EQ(maskPlaces(run.console), errorReport("Path/File access error"));
        expectUntouched(before, path);
      }
    }
  }
}

// Guards that the replaced file keeps all the tracking file had, whoever
// replaces it: its owner, group, permissions, access control list (whose
// mask is the permissions' group bits) and attributes, as a new file.
TEST(SameFileReplacement, KeepsOwnerGroupPermissionsAccessControlAndAttributes) {
  TempDir dir;
  const std::string unavailable = unprivilegedRunUnavailable(dir.path());
  const std::optional<UserIds> user = unprivilegedUserIds();
  struct Runner {
    const char* who;
    bool unprivileged;
  };
  std::vector<Runner> runners = {{"the file's owner", true}};
  if (::geteuid() == 0) runners.push_back({"root", false});
  for (const Runner& runner : runners) {
    SCOPED_TRACE(runner.who);
    if (runner.unprivileged && !unavailable.empty()) {
      std::printf("[ skipped  ] %s: %s\n", runner.who, unavailable.c_str());
      continue;
    }
    const std::string path = writeTracking(dir, "g.trk", user->uid, user->gid, 0640);
    const std::string acl = aclGivingUser4321ReadWrite();
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(path.c_str(), "user.origin", "board 2", 7, 0) != 0) {
      if (errno == ENOTSUP) GTEST_SKIP() << "the temporary folder's file system keeps no "
                                            "access control list or user attribute";
      FAIL() << "setxattr: " << ::strerror(errno);
    }
    const FileState before = stateOf(path);
    ASSERT_EQ(before.mode, mode_t{0660});  // the group bits are the mask's
    ASSERT_EQ(before.attributes.size(), 2u);
    const RunResult run =
        runQuilmar({"g.trk", "G.TRK"}, {.workDir = dir.path(), .asUnprivilegedUser = runner.unprivileged});
    EXPECT_EQ(run.exitStatus, 0) << run.console;
    const FileState after = stateOf(path);
    EXPECT_EQ(after.bytes, goldenReport("worked_example"));
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.attributes, before.attributes);
    EXPECT_NE(after.inode, before.inode);  // a new file took its place
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"g.trk"});
  }
}

// Guards that what cannot be kept fails the run instead of being lost: an
// owner the user cannot give a file (another user's file that the user's
// group may write), a file capability that only root may give. The run
// ends with 75 and the file is as it was.
TEST(SameFileReplacement, FailsAndLeavesTheFileWhereSomethingCannotBeKept) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "a file of another owner, or with a file capability, takes root to make";
  TempDir dir;
  if (const std::string why = unprivilegedRunUnavailable(dir.path()); !why.empty())
    GTEST_SKIP() << why;
  const UserIds user = *unprivilegedUserIds();
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    bool capability;
  };
  const Case cases[] = {
      {"another user's file that the user's group may write", 4321, 0664, false},
      {"the user's own file with a file capability", user.uid, 0644, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = writeTracking(dir, "t.trk", c.owner, user.gid, c.mode);
    const std::string capability = capabilityNetRaw();
    if (c.capability && ::setxattr(path.c_str(), "security.capability", capability.data(),
                                   capability.size(), 0) != 0) {
      std::printf("[ skipped  ] %s: setxattr: %s\n", c.what, ::strerror(errno));
      continue;
    }
    const FileState before = stateOf(path);
    const RunResult run =
        runQuilmar({"t.trk", "T.TRK"}, {.workDir = dir.path(), .asUnprivilegedUser = true});
    EXPECT_EQ(maskPlaces(run.console), errorReport("Path/File access error"));
    EXPECT_EQ(run.exitStatus, 75);
    expectUntouched(before, path);
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"t.trk"});
  }
}

}  // namespace
}  // namespace quilmar::testing
