/*
 * Compares two door names by a series of tests, the first that fits giving the answer, and finds
 * names whose character is split at the report's column width.
 */
#include "check/door_names.h"

namespace quilmar {

namespace {

// Changes A to Z only; bytes of multi-byte characters stay as they are, so accented letters must
// match exactly.
unsigned char lowerCase(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerCase(static_cast<unsigned char>(a[i])) != lowerCase(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view withoutEndBlanks(std::string_view name) {
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Names that differ in both case and end blanks pass neither of those tests, and are alike only if
// their first kDoorNameBytes bytes agree.
NameLikeness compareDoorNames(std::string_view earlier, std::string_view later) {
  if (earlier == later) return NameLikeness::kDistinct;
  if (equalIgnoringCase(earlier, later)) return NameLikeness::kCaseOnly;
  if (withoutEndBlanks(earlier) == withoutEndBlanks(later)) return NameLikeness::kEndBlanksOnly;
  if (earlier.size() >= kDoorNameBytes && later.size() >= kDoorNameBytes &&
      earlier.substr(0, kDoorNameBytes) == later.substr(0, kDoorNameBytes))
    return NameLikeness::kSameInReport;
  return NameLikeness::kDistinct;
}

bool reportCutsCharacter(std::string_view name) {
  if (name.size() <= kDoorNameBytes) return false;
  if (!isContinuation(static_cast<unsigned char>(name[kDoorNameBytes]))) return false;
  // Steps back over continuation bytes to the one before them, which must be a lead byte (0xC0 or
  // above); after a plain letter they belong to no character that could be cut.
  size_t lead = kDoorNameBytes;
  while (lead > 0 && isContinuation(static_cast<unsigned char>(name[lead - 1]))) --lead;
  return lead > 0 && static_cast<unsigned char>(name[lead - 1]) >= 0xC0;
}

}  // namespace quilmar
