/*
 * Answers the history page's questions by arithmetic and table lookup. No function keeps state:
 * the caller holds the HistorySort, replaces it with what NextSort returns and asks HeaderImage
 * for each column's image. Stored or shown numbers are limited by text length before they are
 * converted.
 */
#include "confui_rules/HistoryRules.h"

#include <algorithm>
#include <cstdlib>

namespace confui {

HistorySort NextSort(const HistorySort& current, int clicked)
{
    if (clicked < 0)
        return current;
    if (clicked == current.column)
        return {current.column, !current.ascending};
    return {clicked, false};
}

int HeaderImage(const HistorySort& sort, int column)
{
    if (column != sort.column)
        return 0;
    return sort.ascending ? 1 : 2;
}

HistoryMenuState HistoryMenu(int selectedRows, bool inConference)
{
    if (selectedRows == 1)
        return {true, true, true, !inConference};
    return {false, selectedRows > 0, true, false};
}

int SelectionAfterDelete(int lastDeleted, int rowCount)
{
    if (rowCount <= 0)
        return -1;
    // The empty list has to be handled first, since clamp needs an upper bound not below the
    // lower. Deleting row 5 and leaving 4 rows selects row 3.
    return std::clamp(lastDeleted, 0, rowCount - 1);
}

std::array<int, 4> DetailColumnWidths(int clientWidth)
{
    // The division drops the remainder: 305 gives 25 and widths of 50, 100, 75 and 75, leaving 5
    // pixels unused.
    const int twelfth = clientWidth / 12;
    return {twelfth * 2, twelfth * 4, twelfth * 3, twelfth * 3};
}

DepartCause DepartCauseKey(const std::string& cause)
{
    static constexpr const wchar_t* kKeys[] = {
        L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_MEMLEAVE",
        L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_KICKOUT",
        L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_CONFOVER",
        L"IDS_CONF_CONFLOGDETAIL_DEPARTCAUSE_ERROR",
    };
    if (cause.size() >= 10)
        return {nullptr, CauseProblem::Overflowed};
    // Fewer than ten characters: a long holds whatever they make.
    const long value = std::strtol(cause.c_str(), nullptr, 10);
    if (value < 0)
        return {nullptr, CauseProblem::Negative};
    if (value < static_cast<long>(std::size(kKeys)))
        return {kKeys[value], CauseProblem::None};
    return {};
}

std::optional<int> ShownConfId(const std::wstring& text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

}  // namespace confui
