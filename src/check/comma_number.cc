/*
 * Tells whether a text is a number written with commas and spells it out in each reading its
 * digits allow. The sign and the digits after a point are taken off first, the rest is split at
 * its commas, and the groups are tested as thousands and as a decimal comma. A text that fits
 * neither gives nothing.
 */
#include "check/comma_number.h"

#include <vector>

namespace quilmar {

namespace {

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Looks at the first byte, so the group must not be empty; commaNumber makes sure of that with
// allDigits.
bool isFirstGroup(std::string_view group) { return group.size() <= 3 && group[0] != '0'; }

}  // namespace

std::optional<CommaNumber> commaNumber(std::string_view text) {
  std::string sign;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (text[0] == '-') sign = "-";
    text.remove_prefix(1);
  }
  // The digits after a point, which only thousands may have.
  std::string_view fraction;
  const size_t point = text.find('.');
  if (point != std::string_view::npos) {
    fraction = text.substr(point + 1);
    text = text.substr(0, point);
    if (!allDigits(fraction)) return std::nullopt;
  }
  std::vector<std::string_view> groups;
  for (size_t from = 0;;) {
    const size_t comma = text.find(',', from);
    groups.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  if (groups.size() < 2) return std::nullopt;
  for (const std::string_view group : groups)
    if (!allDigits(group)) return std::nullopt;
  bool thousands = isFirstGroup(groups[0]);
  for (size_t i = 1; i < groups.size(); ++i) thousands = thousands && groups[i].size() == 3;
  const bool decimal = groups.size() == 2 && point == std::string_view::npos;
  if (!thousands && !decimal) return std::nullopt;

  CommaNumber number{CommaReading::kEither, {}, {}};
  if (thousands) {
    number.asThousands = sign;
    for (const std::string_view group : groups) number.asThousands += group;
    if (!fraction.empty()) number.asThousands.append(".").append(fraction);
  }
  if (decimal) {
    std::string_view after = groups[1];
    // After nothing but zeros the search gives npos, and npos + 1 is 0, so no digits are left:
    // 1,000 becomes 1, without a point.
    after = after.substr(0, after.find_last_not_of('0') + 1);
    number.asDecimal.append(sign).append(groups[0]);
    if (!after.empty()) number.asDecimal.append(".").append(after);
  }
  // Where both fit, a last digit other than 0 settles it: 1,234 keeps only 1234, while 1,250 stays
  // 1250 or 1.25.
  if (!decimal) number.reading = CommaReading::kThousands;
  else if (!thousands) number.reading = CommaReading::kDecimalComma;
  else if (groups[1].back() != '0') number.reading = CommaReading::kThousands, number.asDecimal.clear();
  return number;
}

}  // namespace quilmar
