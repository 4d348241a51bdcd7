// Values as text, the same in every locale: decimal numbers ("-12", "2.5",
// "1E+20"), dates ("2023-03-15 12:00:00", the time left out at midnight) and
// booleans.
#pragma once

#include <string>
#include <string_view>

namespace com::valuetext {

// Spaces around, an optional sign, digits with an optional fraction and
// exponent; false for anything else. A value beyond a double is infinite.
bool ParseNumber(std::wstring_view text, double& value);
// Up to 15 significant digits.
std::wstring FormatNumber(double value);

// "YYYY-MM-DD", optionally followed by " hh:mm" or " hh:mm:ss".
bool ParseDate(std::wstring_view text, double& date);
std::wstring FormatDate(double date);

// "true" or "false" in any case, spaces around.
bool ParseBoolWord(std::wstring_view text, bool& value);

}  // namespace com::valuetext
