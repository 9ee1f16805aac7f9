// For the file seam's tests on each platform: a table of names to open,
// for reading or for writing, each with the failure kind the platform must
// tell, run the same way everywhere.
#ifndef QUILMAR_TESTING_OPEN_FAILURE_CASES_H_
#define QUILMAR_TESTING_OPEN_FAILURE_CASES_H_

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/native_files.h"

namespace quilmar {

struct OpenCase {
  std::string path;
  bool forWriting;
  FileFailure failure;
};

/// Opens each case's path and expects its failure kind, and a handle
/// exactly when there is no failure; closes what opened.
inline void expectOpenFailures(std::initializer_list<OpenCase> cases) {
  for (const OpenCase& c : cases) {
    NativeFile opened = kNoNativeFile;
    const FileFailure failure =
        c.forWriting ? openForWriting(c.path, opened) : openForReading(c.path, opened);
    EXPECT_EQ(failure, c.failure) << c.path;
    EXPECT_EQ(opened != kNoNativeFile, c.failure == FileFailure::kNone) << c.path;
    if (opened != kNoNativeFile) {
      EXPECT_EQ(closeFile(opened), FileFailure::kNone);
    }
  }
}

}  // namespace quilmar

#endif  // QUILMAR_TESTING_OPEN_FAILURE_CASES_H_
