/*
 * Writes numbers and quoted texts as the finding messages show them, each as a new string except
 * in withoutQuotes, which returns a view into the caller's text.
 */
#include "check/finding_words.h"

#include <charconv>
#include <cmath>

namespace quilmar {

std::string minutesValue(double value) {
  if (value == std::nearbyint(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<int64_t>(value));
  char text[32];
  // A value that survives the trip to float is written with float's shortest digits: 0.1f held as
  // a double gives "0.1", not "0.10000000149011612".
  const float single = static_cast<float>(value);
  const auto result = single == value ? std::to_chars(text, text + sizeof text, single)
                                      : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string_view withoutQuotes(std::string_view text) {
  if (text.empty() || text[0] != '"') return text;
  text.remove_prefix(1);
  return text.substr(0, text.find('"'));
}

std::string withThousands(int64_t number) {
  // Converting to unsigned before negating keeps the smallest int64_t from overflowing.
  const std::string digits = std::to_string(number < 0 ? -static_cast<uint64_t>(number)
                                                       : static_cast<uint64_t>(number));
  std::string grouped = number < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::string countOf(int64_t number, std::string_view one, std::string_view many) {
  return withThousands(number) + " " + std::string(number == 1 ? one : many);
}

}  // namespace quilmar
