// How many door lines a report holds, read from its bytes alone, for the
// tests and fuzzers that hold quilmar-check's predicted door count to the
// report quilmar wrote.
#ifndef QUILMAR_TESTING_REPORT_DOOR_LINES_H_
#define QUILMAR_TESTING_REPORT_DOOR_LINES_H_

#include <string>
#include <string_view>

namespace quilmar::test_support {

/// The door lines of a report: the lines after the ruled line and the
/// blank one under it, each starting with a row colour and ten blanks. A
/// door name shows 13 bytes, too few to hold such a start, which the dates
/// above may hold. -1 when the report has no ruled line.
inline long doorLines(const std::string& report) {
  const std::string rule = std::string(56, '-') + "\r\n \r\n";
  size_t at = report.rfind(rule);
  if (at == std::string::npos) return -1;
  long doors = 0;
  for (at += rule.size(); at + 14 <= report.size();) {
    const std::string_view start(report.data() + at, 14);
    if (start != "@X0B          " && start != "@X0E          ") break;
    ++doors;
    at = report.find("\r\n@X0", at + 14);
    if (at == std::string::npos) break;
    at += 2;
  }
  return doors;
}

}  // namespace quilmar::test_support

#endif  // QUILMAR_TESTING_REPORT_DOOR_LINES_H_
