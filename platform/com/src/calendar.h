// DATE values (days since 1899-12-30; for days before it the fraction still
// counts forward from midnight) and calendar fields.
#pragma once

#include "com/variant.h"

namespace com::calendar {

// The range of DATE: 0100-01-01 to the last second of 9999-12-31.
inline constexpr double kMinDate = -657434.0;
inline constexpr double kMaxDate = 2958465.99999;

// To the nearest second; false outside the range.
bool ToFields(double date, SYSTEMTIME& fields);
// Milliseconds are not read; false for a date or time that does not exist.
bool FromFields(const SYSTEMTIME& fields, double& date);

}  // namespace com::calendar
