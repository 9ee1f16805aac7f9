// Running the built quilmar-check, for its whole-program tests.
#ifndef QUILMAR_TESTS_CHECK_RUNNER_H_
#define QUILMAR_TESTS_CHECK_RUNNER_H_

#include <string>
#include <vector>

#include "program_runner.h"

namespace quilmar::testing {

/// Runs quilmar-check with `arguments`.
inline RunResult runQuilmarCheck(const std::vector<std::string>& arguments,
                                 RunOptions options = {}) {
  options.program = QUILMAR_CHECK_BINARY;
  return runQuilmar(arguments, options);
}

}  // namespace quilmar::testing

#endif  // QUILMAR_TESTS_CHECK_RUNNER_H_
