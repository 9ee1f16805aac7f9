// The words that findings of every kind share: counts, minutes values and
// quoted texts as the messages write them. A leaf: it knows no finding.
#ifndef QUILMAR_CHECK_FINDING_WORDS_H_
#define QUILMAR_CHECK_FINDING_WORDS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace quilmar {

/// A minutes value as short as it can be written and read back the same:
/// the later records' minutes are single precision.
std::string minutesValue(double value);

/// The text inside the double quotes that start `text` (to the closing
/// one, if any).
std::string_view withoutQuotes(std::string_view text);

/// A count with a comma between groups of three digits: 1,204, -2,000.
std::string withThousands(int64_t number);

/// "1 door", "1,000 doors".
std::string countOf(int64_t number, std::string_view one, std::string_view many);

}  // namespace quilmar

#endif  // QUILMAR_CHECK_FINDING_WORDS_H_
