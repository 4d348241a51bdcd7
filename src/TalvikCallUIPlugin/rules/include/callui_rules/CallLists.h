// The call window's call lists: what a row shows, how a column sorts, the
// question a delete asks, the context menu built from the registered
// entries and what each kind of selection enables in it, the own-number
// rule of number names, and the call-device menu's numbers.
#pragma once

#include "callui_rules/CallMenuTable.h"

#include "talvik/public/CallRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace callui {

// The three lists, in the order of their ids (20302, 20303, 20304); a
// row's image is its list's.
enum class CallList { Dialled = 0, Received = 1, Missed = 2 };

// A row's first column: "name(number)" without blanks, or the number.
std::string RowName(const CallLogInfo& record);

// The sort key of a record in a column: 0 the name or, without one, the
// number; 1 the start time; 2 the duration.
std::string SortKey(const CallLogInfo& record, int column);

// The rows' order by their keys, compared as bytes: ascending keeps equal
// keys in list order, descending gives them reversed.
std::vector<size_t> SortedOrder(const std::vector<std::string>& keys, bool ascending);

struct SortState {
    int column = -1;  // none
    bool ascending = true;
};
// A header click on `column`: the same column flips, another starts
// ascending. A negative column changes nothing.
SortState NextSort(SortState state, int column);
// The header images of `columns` columns: 2 (none), the sort column 1
// (ascending) or 0 (descending).
std::vector<int> HeaderImages(int columns, SortState state);

// What a delete asks: the text's key and whether Cancel is preselected;
// nothing for no selected row.
struct DeleteQuestion {
    const char* key;
    bool cancelDefault;
};
std::optional<DeleteQuestion> DeleteQuestionFor(int selected, int rows);

// The context menu built from the registered entries in position order: a
// separator where the menu type changes; the ids of the conference entry
// (component 0x9013) and of the delete entry (command 8), the last of each.
struct ListMenuItem {
    bool separator = false;
    int id = 0;
    std::string text;  // ANSI code page
};
struct ListMenu {
    std::vector<ListMenuItem> items;
    int conferenceId = 0;
    int deleteId = 0;
};
ListMenu BuildListMenu(const CallMenuMap& entries);

// The menu's items enabled (true) or greyed for a selection of `kind` (0
// one row without a name, 1 one row with a name, 2 several rows, 3 nothing
// may be done), from their ids (0 for separators) and their states now.
std::vector<bool> ListMenuEnabled(const std::vector<int>& ids, const std::vector<bool>& now, int kind,
                                  int conferenceId, int deleteId);

// A number is the user's own when it has more than six characters and the
// account ends with it.
bool IsOwnNumber(const std::string& account, const std::string& number);

// The call-device menu: the bound numbers with their command ids (from
// 20201, at most 30), which one is checked (only while the record's flag
// is 0) and becomes the bound number.
inline constexpr int kFirstDeviceCommand = 20201;
inline constexpr int kLastDeviceCommand = 20230;
struct DeviceNumber {
    int id;
    std::string number;
    bool checked;
};
struct DeviceMenu {
    std::vector<DeviceNumber> numbers;
    std::optional<std::string> bound;
};
DeviceMenu BuildDeviceMenu(const CallSettingInfo& settings);

}  // namespace callui
