/*
 * Prepares the monitor's texts: shortened names, the number laid out in the field's cells, digits
 * sent during a call, and stepping through the history. The functions are independent and keep no
 * state.
 */
#include "callui_rules/MonitorText.h"

#include <set>

namespace callui {

// The dots come on top of the maximum, so a shortened text is three characters longer than it.
std::wstring InterceptString(const std::wstring& text, size_t maximum)
{
    if (text.size() <= maximum)
        return text;
    return text.substr(0, maximum) + L"...";
}

bool NumberLineCentred(const std::wstring& number)
{
    return number.size() <= kCentredNumberMax;
}

std::optional<std::wstring> NumberFieldText(const std::wstring& number, int measuredWidth)
{
    const size_t length = number.size();
    // A width below one pixel a character measures nothing.
    const long long characters = static_cast<long long>(length);
    // The bound holds for both signs: for 5 characters, widths from -4 to 4 are refused.
    if (length == 0 || (measuredWidth < characters && measuredWidth > -characters))
        return std::nullopt;
    // Characters, not bytes: a multi-byte character is never split.
    std::wstring cells = length < kNumberCells ? std::wstring(kNumberCells - length, L' ') + number
                                               : number.substr(0, kNumberCells);
    // Short numbers are padded on the left, so they end at the last cell; BufferIndex relies on
    // this.
    cells.insert(kNumberCells / 2, L"\r\n");
    return cells;
}

InCallLine AppendInCallDigits(const std::wstring& line, const std::wstring& digits)
{
    const std::wstring whole = line + digits;
    // Keeps the newest digits and drops the oldest from the front.
    if (whole.size() > kCentredNumberMax)
        return {whole.substr(whole.size() - kCentredNumberMax), false};
    return {whole, true};
}

std::vector<size_t> FirstDistinctNumbers(const std::vector<std::string>& numbers, size_t maximum)
{
    std::vector<size_t> picked;
    std::set<std::string> seen;
    for (size_t i = 0; i < numbers.size() && picked.size() < maximum; ++i) {
        if (seen.insert(numbers[i]).second)
            picked.push_back(i);
    }
    return picked;
}

// Indexes count from 1 and wrap: with 3 entries, 3 is followed by 1.
int NextHistoryIndex(int index, int count)
{
    if (count <= 0)
        return index;
    return index == count ? 1 : index + 1;
}

int PreviousHistoryIndex(int index, int count)
{
    if (count <= 0)
        return index;
    return index == 1 ? count : index - 1;
}

}  // namespace callui
