// A door's share of a total, in percent, as the report shows it.
#ifndef QUILMAR_REPORT_PERCENTAGE_H_
#define QUILMAR_REPORT_PERCENTAGE_H_

#include <cstdint>

namespace quilmar {

/// part / whole * 100, stored as single precision: the quotient is rounded
/// to a 64-bit significand, the product with 100 to a 64-bit significand,
/// the result to single precision, each to nearest with ties to even.
/// A whole of 0 raises 11, "Division by zero", or 6, "Overflow", when the
/// part is 0 as well.
float percentage(int32_t part, int32_t whole);

}  // namespace quilmar

#endif  // QUILMAR_REPORT_PERCENTAGE_H_
