// What the conference logic decides apart from the engine: whether a
// number is the user's own, the names of the stores and of the history's
// sort columns, the texts of the stores' dates and of engine errors, and
// the steps that keep the chairman list.
#pragma once

#include "com/variant.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace conflogic {

// A number of more than 6 characters that ends the account: the user's
// own, named by the chairman text without asking the address book.
bool IsOwnNumber(const std::string& number, const std::string& account);

// The stores' names after the account.
inline constexpr char kConfLogSuffix[] = "-ConfLog.db";
inline constexpr char kUserCfgSuffix[] = "-ConfUserCfg.db";

// The host folder (ANSI code page, ending with its separator), "userdata\"
// and the account's store; empty when the folder is empty or the account
// with the suffix is no plain file name, so that no account reaches a
// file outside the folder.
std::string ConfStorePath(const std::string& hostFolder, const std::string& account, const char* suffix);

// The store's column of a sort column: 0 "caller", 1 "time", 2 "desc";
// any other gives "", which leaves the order to the store.
const char* SortColumnName(int sortColumn);

// A stored start, join or depart time: the value made a number, then a
// date, as "%Y-%m-%d %H:%M:%S". A stored duration: the value made a date
// directly, its time of day as "%H:%M:%S". Empty for a value that does
// not convert.
std::string RecordTimeText(const VARIANT& value);
std::string DurationText(const VARIANT& value);
// A cell as text; empty for an empty or null one or one that has no text.
std::string CellText(const VARIANT& value);
// A cell as a 32-bit integer; 0 for one that is no integer.
int32_t IntegerCell(const VARIANT& value);

// The leading decimal number of a text, after an optional sign; 0 when it
// does not begin with one, the int range's end for one beyond it.
int32_t LeadingDecimal(const std::string& text);

// "head(inner)": a name with its number, a subject with its session id.
std::string Parenthesized(const std::string& head, const std::string& inner);

// The trace text of an engine error: "SDK Error and ErrorCode: %08X, %s"
// with the result code and the description (ANSI code page, may be empty).
std::string EngineErrorText(long resultCode, const std::string& description);

// The chairman list as the settings store keeps it, one step at a time.
struct ChairmanList
{
    std::function<long()> count;
    std::function<std::string(long index)> item;
    std::function<void(long index)> remove;
    std::function<void(const std::string& number, long position)> insert;
};

// The list's items in stored order, empty ones passed over, appended to
// `out`; the count is read once.
void ReadChairmen(const ChairmanList& list, std::vector<std::string>& out);

// The number made the latest chairman: moved to the end when it is in the
// list (each index looked at against the count read anew), appended
// otherwise.
void MakeLatestChairman(const ChairmanList& list, const std::string& number);

}  // namespace conflogic
