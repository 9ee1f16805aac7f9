// The file seam on Windows, against real files, devices and pipes: every
// failure kind that can be brought about within one program, and the
// transfers, byte for byte.
#include "platform/native_files.h"
#include "platform/native_replacement.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/open_failure_cases.h"
#include "testing/test_support.h"

namespace quilmar {
namespace {

using test_support::TempDir;

// Most cases reach CreateFileW and have its error code looked up in kFailures. The name that is no
// UTF-8 is refused earlier, when open cannot turn it into UTF-16.
TEST(WindowsFiles, OpenFailuresAreToldByKind) {
  TempDir dir;
  // Serves twice: as a file that opens, and as the parent in `file\inside`, where a plain file
  // stands in a folder's place and the path is not found.
  const std::string file = dir.write("file", "x");
  // CreateFileW refuses a folder with access denied unless backup semantics are asked for, which
  // open never does.
  std::filesystem::create_directory(dir.file("dir"));
  expectOpenFailures({
      {dir.file("missing"), false, FileFailure::kNotFound},
      {dir.file("none\\file"), true, FileFailure::kPathNotFound},
      {file + "\\inside", false, FileFailure::kPathNotFound},
      {dir.file("bad\x01name"), true, FileFailure::kBadName},
      {dir.file("\xff\xfe"), true, FileFailure::kBadName},  // no UTF-8
      {dir.file("dir"), false, FileFailure::kAccessDenied},
      {dir.file("dir"), true, FileFailure::kAccessDenied},
      {file, false, FileFailure::kNone},
      {dir.file("new"), true, FileFailure::kNone},
  });
}

TEST(WindowsFiles, AFileHeldWithoutSharingIsInUse) {
  TempDir dir;
  const std::string path = dir.write("held", "x");
  // Share mode 0 makes the system refuse each further open until this handle is closed.
  // openForReading itself shares reading, writing and deleting, so the clash comes from this
  // handle alone.
  const HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  NativeFile file = kNoNativeFile;
  EXPECT_EQ(openForReading(path, file), FileFailure::kInUse);
  EXPECT_EQ(openForWriting(path, file), FileFailure::kInUse);
  // open sets its result only once CreateFileW has succeeded, so a refused open leaves the
  // caller's value as it was.
  EXPECT_EQ(file, kNoNativeFile);
  ::CloseHandle(held);
}

TEST(WindowsFiles, BytesGoThroughUntranslatedUnderANameOutsideAscii) {
  TempDir dir;
  const std::string name = dir.file("\xd0\x94\xd0\xb2\xd0\xb5\xd1\x80\xd0\xb8.trk");  // Двери.trk
  NativeFile out = kNoNativeFile;
  ASSERT_EQ(openForWriting(name, out), FileFailure::kNone);
  EXPECT_FALSE(isCharacterDevice(out));
  // Bytes that a text mode would change: a lone line feed would gain a carriage return, and 26
  // (Ctrl+Z) could be taken for the end of the file. The zero would cut short anything handled as
  // a C string.
  const unsigned char bytes[] = {'a', '\r', '\n', '\n', 0, 26, 'z'};
  size_t taken = 0;
  EXPECT_EQ(writeFile(out, bytes, sizeof bytes, taken), FileFailure::kNone);
  EXPECT_EQ(taken, sizeof bytes);
  EXPECT_EQ(closeFile(out), FileFailure::kNone);
  // The name is spelled here in UTF-16, apart from the seam's own conversion. A wrong conversion
  // would otherwise go unseen, since writing and reading back would both use it.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(
      std::wstring(dir.path().begin(), dir.path().end()) + L"/\u0414\u0432\u0435\u0440\u0438.trk")));

  NativeFile in = kNoNativeFile;
  ASSERT_EQ(openForReading(name, in), FileFailure::kNone);
  unsigned char buffer[16];
  size_t got = 0;
  EXPECT_EQ(readFile(in, buffer, sizeof buffer, got), FileFailure::kNone);
  EXPECT_EQ(std::string(buffer, buffer + got), std::string(bytes, bytes + sizeof bytes));
  // The end of a file is no failure: readFile answers kNone with `got` at 0, and a caller has to
  // look at `got` to stop.
  EXPECT_EQ(readFile(in, buffer, sizeof buffer, got), FileFailure::kNone);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(closeFile(in), FileFailure::kNone);

  NativeFile device = kNoNativeFile;
  ASSERT_EQ(openForWriting("NUL", device), FileFailure::kNone);
  EXPECT_TRUE(isCharacterDevice(device));
  EXPECT_EQ(closeFile(device), FileFailure::kNone);
}

TEST(WindowsFiles, ReadsAtAnOffsetLeaveTheSequentialReadsWhereTheyWere) {
  TempDir dir;
  NativeFile file = kNoNativeFile;
  ASSERT_EQ(openForReading(dir.write("digits", "0123456789"), file), FileFailure::kNone);
  EXPECT_EQ(regularFileBytes(file), 10);
  unsigned char buffer[16];
  size_t got = 0;
  // Four bytes from offset 3 are "3456". ReadFile leaves the pointer at 7, and readFileAt then
  // sets it back to 0.
  EXPECT_EQ(readFileAt(file, buffer, 4, 3, got), FileFailure::kNone);
  EXPECT_EQ(std::string(buffer, buffer + got), "3456");
  // Offset 10 is just past the last of the ten bytes. The system's end-of-file error becomes kNone
  // with nothing read.
  EXPECT_EQ(readFileAt(file, buffer, 4, 10, got), FileFailure::kNone);
  EXPECT_EQ(got, 0u);
  // The first sequential read still starts at 0, although two reads at an offset came before it.
  EXPECT_EQ(readFile(file, buffer, 2, got), FileFailure::kNone);
  EXPECT_EQ(std::string(buffer, buffer + got), "01");
  EXPECT_EQ(seekFile(file, 8), FileFailure::kNone);
  // This read moves the pointer from 8 to 1 and back to 8, so the next sequential read gets the
  // last two bytes, "89", and not "123456789".
  EXPECT_EQ(readFileAt(file, buffer, 1, 0, got), FileFailure::kNone);
  EXPECT_EQ(readFile(file, buffer, sizeof buffer, got), FileFailure::kNone);
  EXPECT_EQ(std::string(buffer, buffer + got), "89");
  EXPECT_EQ(closeFile(file), FileFailure::kNone);

  ASSERT_EQ(openForReading("NUL", file), FileFailure::kNone);
  // NUL is not a disk file, so its size is told as -1, which keeps it apart from an empty file's
  // 0.
  EXPECT_EQ(regularFileBytes(file), -1);
  EXPECT_EQ(closeFile(file), FileFailure::kNone);
}

TEST(WindowsFiles, APipeEndsWithItsWriterAndRefusesWritesWithoutItsReader) {
  HANDLE reader, writer;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  const unsigned char bytes[] = {'1', ',', '2'};
  size_t taken = 0;
  // Three bytes fit in the pipe's buffer, so the write returns although nobody is reading yet on
  // this single thread.
  EXPECT_EQ(writeFile(reinterpret_cast<NativeFile>(writer), bytes, sizeof bytes, taken),
            FileFailure::kNone);
  // Has to come before the second read below: with a writer still open, a read from the empty pipe
  // would wait forever. Bytes already written stay readable.
  EXPECT_EQ(closeFile(reinterpret_cast<NativeFile>(writer)), FileFailure::kNone);
  unsigned char buffer[8];
  size_t got = 0;
  EXPECT_EQ(readFile(reinterpret_cast<NativeFile>(reader), buffer, sizeof buffer, got),
            FileFailure::kNone);
  EXPECT_EQ(got, sizeof bytes);
  // ReadFile fails here with a broken pipe, which readFile turns into an ordinary end.
  EXPECT_EQ(readFile(reinterpret_cast<NativeFile>(reader), buffer, sizeof buffer, got),
            FileFailure::kNone);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(regularFileBytes(reinterpret_cast<NativeFile>(reader)), -1);
  EXPECT_EQ(closeFile(reinterpret_cast<NativeFile>(reader)), FileFailure::kNone);

  // A reader that went away fails the write like any other refusal: not as
  // a full medium, which would release the file.
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  ::CloseHandle(reader);
  // The system's code for a pipe without a reader is not in kFailures, so it falls through to
  // kOther. writeFile gives kNoRoom by itself only when a write succeeds but takes no bytes.
  EXPECT_EQ(writeFile(reinterpret_cast<NativeFile>(writer), bytes, sizeof bytes, taken),
            FileFailure::kOther);
  EXPECT_EQ(closeFile(reinterpret_cast<NativeFile>(writer)), FileFailure::kNone);
}

// The identity of the file at `path`, as the report's run has it from the
// tracking file it read.
FileIdentity identityOfFile(const std::string& path) {
  NativeFile file = kNoNativeFile;
  // A failed open gives an empty identity, so callers check `known` before relying on it.
  if (openForReading(path, file) != FileFailure::kNone) return {};
  const FileIdentity identity = regularFileIdentity(file);
  closeFile(file);
  return identity;
}

// Replacing a file is refused exactly where writing it as a report is (a
// read-only file, a file another program holds without sharing), creating
// nothing; otherwise the file is replaced whole. (Windows refuses to write
// a read-only file; Wine running as root lets root write it.)
TEST(WindowsReplacement, IsRefusedWhereWritingTheFileIs) {
  TempDir dir;
  const std::string path = dir.write("doors.trk", "records");
  // Stands in for doors.trk when writing is tried: openForWriting empties the file it opens, and
  // doors.trk must keep its records.
  const std::string probe = dir.write("probe.trk", "records");
  const FileIdentity source = identityOfFile(path);
  ASSERT_TRUE(source.known);
  const FoundPath found = findFile(path);
  // Read-only comes first, so that the last pass leaves both files writable for the replacement
  // after the loop.
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_NORMAL}}) {
    SCOPED_TRACE(attributes);
    ASSERT_TRUE(::SetFileAttributesA(path.c_str(), attributes));
    ASSERT_TRUE(::SetFileAttributesA(probe.c_str(), attributes));
    NativeFile written = kNoNativeFile;
    const FileFailure asReport = openForWriting(probe, written);
    if (asReport == FileFailure::kNone) closeFile(written);
    const HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Replacement replacement;
    NativeFile file = kNoNativeFile;
    // Expected in both passes, so a file that is held and read-only as well is still told as in
    // use.
    EXPECT_EQ(beginReplacement(found, source, replacement, file), FileFailure::kInUse);
    ::CloseHandle(held);
    EXPECT_FALSE(replacement.isActive());

    const FileFailure replacing = beginReplacement(found, source, replacement, file);
    EXPECT_EQ(replacing, asReport);
    if (replacing == FileFailure::kNone) {
      ::CloseHandle(reinterpret_cast<HANDLE>(file));
      // The handle is closed before the replacement is abandoned. The checks below then require
      // that no extra file is left and the records are unchanged.
      abandonReplacement(replacement);
    }
    // The two entries are doors.trk and probe.trk; a leftover temporary file would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    EXPECT_EQ(test_support::readFile(path), "records");
  }

  Replacement replacement;
  NativeFile file = kNoNativeFile;
  ASSERT_EQ(beginReplacement(found, source, replacement, file), FileFailure::kNone);
  const unsigned char bytes[] = {'r', 'e', 'p', 'o', 'r', 't'};
  size_t taken = 0;
  EXPECT_EQ(writeFile(file, bytes, sizeof bytes, taken), FileFailure::kNone);
  // Takes the open handle, which the test does not close itself here, unlike before
  // abandonReplacement.
  EXPECT_EQ(finishReplacement(replacement, file), FileFailure::kNone);
  // "report" is one byte shorter than "records", so writing over the old bytes without cutting the
  // file would leave "reports".
  EXPECT_EQ(test_support::readFile(path), "report");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace quilmar
