// The call monitor's texts: lines cut to their room, the number field's
// 26 cells on two lines, the in-call digits line and the dialled history.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace callui {

// The first `maximum` characters and "..." when the text is longer; else
// the text.
std::wstring InterceptString(const std::wstring& text, size_t maximum);

// A number line is centred up to 16 characters.
inline constexpr size_t kCentredNumberMax = 16;
bool NumberLineCentred(const std::wstring& number);

// The number field's text: 26 cells as two lines of 13 (CR LF between),
// the number right-aligned in them, or its first 26 characters. Nothing
// (the field unchanged) for an empty number or one whose measured width
// per character is 0.
inline constexpr size_t kNumberCells = 26;
std::optional<std::wstring> NumberFieldText(const std::wstring& number, int measuredWidth);

// The number line during a call with `digits` appended: its last 16
// characters when longer, then not centred.
struct InCallLine {
    std::wstring text;
    bool centred;
};
InCallLine AppendInCallDigits(const std::wstring& line, const std::wstring& digits);

// The dialled history: the indices of the first `maximum` distinct
// numbers, each at its first place.
inline constexpr size_t kHistoryMax = 20;
std::vector<size_t> FirstDistinctNumbers(const std::vector<std::string>& numbers, size_t maximum = kHistoryMax);

// The history's next and previous positions (1-based, wrapping); the
// position as it is when the history is empty.
int NextHistoryIndex(int index, int count);
int PreviousHistoryIndex(int index, int count);

}  // namespace callui
