/*
 * Holds the rules behind the call lists: row names, sorting, the delete question, the context menu
 * and the device menu. For sorting, NextSort picks the column and direction after a header click,
 * SortKey supplies each record's text, SortedOrder turns the texts into row indexes and
 * HeaderImages marks the column. BuildListMenu produces the command ids that ListMenuEnabled later
 * compares. The functions work on their arguments alone and keep no state.
 */
#include "callui_rules/CallLists.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/PluginIdentity.h"

#include <algorithm>
#include <numeric>

namespace callui {

std::string RowName(const CallLogInfo& record)
{
    if (record.strName.empty())
        return record.strNumber;
    return record.strName + "(" + record.strNumber + ")";
}

std::string SortKey(const CallLogInfo& record, int column)
{
    switch (column) {
    case 0:
        return record.strName.empty() ? record.strNumber : record.strName;
    case 1:
        return record.strStartTime;
    case 2:
        return record.strDuration;
    default:
        return std::string();
    }
}

// Returns indexes into keys and leaves the keys in place. Descending is the ascending order
// reversed, so equal keys swap as well: for b, a, a the results are 1, 2, 0 and 0, 2, 1.
std::vector<size_t> SortedOrder(const std::vector<std::string>& keys, bool ascending)
{
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Bytes, not characters: std::string compares as unsigned bytes.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    if (!ascending)
        std::reverse(order.begin(), order.end());
    return order;
}

// A click on the sorted column flips the direction, a click on another starts ascending, and a
// negative column changes nothing.
SortState NextSort(SortState state, int column)
{
    if (column < 0)
        return state;
    if (column == state.column)
        return {column, !state.ascending};
    return {column, true};
}

// Image 2 marks an unsorted column, 1 ascending and 0 descending; a negative column count gives an
// empty list.
std::vector<int> HeaderImages(int columns, SortState state)
{
    std::vector<int> images(static_cast<size_t>(std::max(columns, 0)), 2);
    if (state.column >= 0 && state.column < columns)
        images[static_cast<size_t>(state.column)] = state.ascending ? 1 : 0;
    return images;
}

std::optional<DeleteQuestion> DeleteQuestionFor(int selected, int rows)
{
    if (selected <= 0)
        return std::nullopt;
    // Tested before the comparison with rows, so the sole row of a one-row list gets the
    // single-record question.
    if (selected == 1)
        return DeleteQuestion{"IDS_CALLLOG_INFO_DELETE_SINGLE_CALLLOG", false};
    if (selected == rows)
        return DeleteQuestion{"IDS_CALLLOG_INFO_DELETE_ALL_CALLLOG", true};
    return DeleteQuestion{"IDS_CALLLOG_INFO_DELETE_MULTI_CALLLOG", true};
}

ListMenu BuildListMenu(const CallMenuMap& entries)
{
    ListMenu menu;
    bool appended = false;
    int lastType = 0;
    for (const auto& [position, entry] : entries) {
        if (entry.nComponentId == UIC_CREATE_CONF_ID)
            menu.conferenceId = entry.nCommandId;
        if (entry.nCommandValue == CALL_CMD_DELETE_RECORD)
            menu.deleteId = entry.nCommandId;
        // A separator goes in only where the type changes between neighbours: types 1, 1, 2 give
        // two items, a separator and an item. The appended flag prevents one at the top.
        if (appended && entry.nMenuType != lastType)
            menu.items.push_back({true, 0, std::string()});
        menu.items.push_back({false, entry.nCommandId, entry.strText});
        appended = true;
        lastType = entry.nMenuType;
    }
    return menu;
}

std::vector<bool> ListMenuEnabled(const std::vector<int>& ids, const std::vector<bool>& now, int kind,
                                  int conferenceId, int deleteId)
{
    std::vector<bool> enabled = now;
    // Entries for which the caller gave no present state count as enabled.
    enabled.resize(ids.size(), true);
    switch (kind) {
    case 0:
        std::fill(enabled.begin(), enabled.end(), true);
        break;
    case 1:
        // The grey id of this kind is never set: the separators (id 0) match.
        for (size_t i = 0; i < ids.size(); ++i)
            enabled[i] = ids[i] != 0;
        break;
    case 2:
        if (ids.size() == 1)
            break;
        // The last entry is left as it was. Writing the bound as i + 1 keeps an empty list from
        // wrapping below zero, and the test for 0 keeps separators grey even if a compared id is
        // 0.
        for (size_t i = 0; i + 1 < ids.size(); ++i)
            enabled[i] = ids[i] != 0 && (ids[i] == conferenceId || ids[i] == deleteId);
        break;
    case 3:
        std::fill(enabled.begin(), enabled.end(), false);
        break;
    default:
        break;
    }
    return enabled;
}

// True when the account ends in the number and the number has at least 7 bytes: 2345678 matches
// account 12345678, while 345678 is too short to count.
bool IsOwnNumber(const std::string& account, const std::string& number)
{
    return number.size() > 6 && account.size() >= number.size() &&
           account.compare(account.size() - number.size(), number.size(), number) == 0;
}

DeviceMenu BuildDeviceMenu(const CallSettingInfo& settings)
{
    DeviceMenu menu;
    int id = kFirstDeviceCommand;
    for (const CallSettingEntry& entry : settings.entries) {
        if (id > kLastDeviceCommand)
            break;
        if (entry.strNumber.empty())
            continue;
        const bool checked = entry.bChecked && settings.byFlag == 0;
        menu.numbers.push_back({id, entry.strNumber, checked});
        if (checked)
            menu.bound = entry.strNumber;
        // The id advances only for entries listed, so empty numbers leave no gap in the command
        // ids. If several entries are checked, the last one listed stays as bound.
        ++id;
    }
    return menu;
}

}  // namespace callui
