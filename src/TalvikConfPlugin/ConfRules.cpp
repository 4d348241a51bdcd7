/*
 * Holds the conference plug-in's rules that need no engine object: matching numbers, naming the
 * record store's file, turning store cells into text and numbers, and keeping the chairman list.
 * Cell readers answer a value that does not convert with empty text or 0 and do not raise. The
 * chairman rules reach their list only through the operations they are handed.
 */
#include "conf_logic/ConfRules.h"

#include "mfc/datetime.h"
#include "win32/path.h"
#include "win32/text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

namespace conflogic {

namespace {

// Numbers this short are extensions, which many accounts may end with.
constexpr size_t kShortestOwnNumber = 7;

std::string Formatted(const COleDateTime& date, const wchar_t* format)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    const CString text = date.Format(format);
    return win32::AnsiFromWide(static_cast<const wchar_t*>(text));
}

// The value converted to `type`; false when it does not convert.
bool Converted(const VARIANT& value, VARTYPE type, VARIANT& out)
{
    // Gives `out` a defined, empty state, so a failed conversion leaves nothing to free.
    VariantInit(&out);
    return SUCCEEDED(VariantChangeType(&out, &value, 0, type));
}

}  // namespace

bool IsOwnNumber(const std::string& number, const std::string& account)
{
    // The number must be the account's ending and long enough: for the account 02155501234,
    // 5501234 matches and 1234 does not.
    return number.size() >= kShortestOwnNumber && account.size() >= number.size() &&
           account.compare(account.size() - number.size(), number.size(), number) == 0;
}

std::string ConfStorePath(const std::string& hostFolder, const std::string& account, const char* suffix)
{
    const std::string name = account + suffix;
    // An account that would make the name more than a plain file name, with a folder in it for
    // instance, gets no path. The host folder must end in a backslash, as none is added.
    if (hostFolder.empty() || !win32::IsPlainFileName(std::string_view(name)))
        return {};
    return hostFolder + "userdata\\" + name;
}

const char* SortColumnName(int sortColumn)
{
    switch (sortColumn) {
    case 0:
        return "caller";
    case 1:
        return "time";
    case 2:
        return "desc";
    default:
        return "";
    }
}

std::string RecordTimeText(const VARIANT& value)
{
    VARIANT number;
    if (!Converted(value, VT_R8, number))
        return {};
    // The number counts days from 1899-12-30, so 1.5 reads "1899-12-31 12:00:00".
    return Formatted(COleDateTime(number.dblVal), L"%Y-%m-%d %H:%M:%S");
}

// The duration is a fraction of a day: 0.0625 reads "01:30:00", and so does 1.0625.
std::string DurationText(const VARIANT& value)
{
    VARIANT date;
    if (!Converted(value, VT_DATE, date))
        return {};
    // Only the time of day shows: a day and more is not counted.
    return Formatted(COleDateTime(date.date), L"%H:%M:%S");
}

std::string CellText(const VARIANT& value)
{
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return {};
    VARIANT text;
    if (!Converted(value, VT_BSTR, text))
        return {};
    std::string narrow = text.bstrVal != nullptr ? win32::AnsiFromWide(text.bstrVal) : std::string();
    // The converted string belongs to this variant and must be freed once copied; the number and
    // date conversions elsewhere own nothing.
    VariantClear(&text);
    return narrow;
}

int32_t IntegerCell(const VARIANT& value)
{
    VARIANT number;
    if (!Converted(value, VT_I4, number))
        return 0;
    return number.lVal;
}

int32_t LeadingDecimal(const std::string& text)
{
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    // One above the largest int32, so that -2147483648 still comes out exact. Digits stop counting
    // once the value reaches this, which keeps it well inside 64 bits: 99999999999 stops at
    // 9999999999 and is clamped to 2147483647.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        if (value < kLimit)
            value = value * 10 + (text[at] - '0');
    }
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string Parenthesized(const std::string& head, const std::string& inner)
{
    return head + "(" + inner + ")";
}

std::string EngineErrorText(long resultCode, const std::string& description)
{
    // Room for the eight hex digits, as in 80004005, and the terminator.
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(resultCode));
    return std::string("SDK Error and ErrorCode: ") + code + ", " + description;
}

void ReadChairmen(const ChairmanList& list, std::vector<std::string>& out)
{
    const long count = list.count();
    for (long index = 0; index < count; ++index) {
        std::string number = list.item(index);
        if (!number.empty())
            out.push_back(std::move(number));
    }
}

void MakeLatestChairman(const ChairmanList& list, const std::string& number)
{
    bool found = false;
    if (list.count() > 0) {
        for (long index = 0; index < list.count(); ++index) {
            if (list.item(index) != number)
                continue;
            list.remove(index);
            // The count is read after the removal, so it is the end of the shortened list: A, B, C
            // with A chosen becomes B, C and then B, C, A.
            list.insert(number, list.count());
            found = true;
        }
    }
    if (!found)
        list.insert(number, list.count());
}

}  // namespace conflogic
