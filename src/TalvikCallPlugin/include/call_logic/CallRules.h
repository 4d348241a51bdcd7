// What the call logic decides about numbers, call states and the texts of
// engine times, apart from the engine: whether a number is the user's own,
// which calls are live, what the USB handset's display shows, the
// do-not-disturb flags of a click-to-dial call, and how the engine's dates
// read.
#pragma once

#include "call_logic/LoginData.h"

#include "win32/types.h"

#include "com/variant.h"

#include <string>

namespace calllogic {

// The account itself or the login reply's account number, either alone or
// with the native prefix and the area code before it; exact comparisons.
bool IsOwnNumber(const std::string& number, const std::string& account, const LoginResultInfo& reply);

// A number of at least 7 characters that ends the account: the user's own
// conference number, named without asking the address book.
bool IsAccountTail(const std::string& number, const std::string& account);

// The call states (ZOPH_CALL_STATE) in which a call counts as live:
// ring-back, talking, transferring, held either way, video changing.
bool IsLiveCallState(long state);

// What the USB handset's display shows for a call state: 1 dialling,
// 2 talking, 4 held, 6 ended; 0 for a state that changes nothing.
int HandsetStateFor(long callState);

// The do-not-disturb flags of a click-to-dial call from its two legs'
// states (ZOPH_DND_STATE: 0 normal, 1 do not disturb, 2 password).
int DndFlags(long callerState, long calleeState);

// The record file of the user's conference leg once a path is given with
// the switch that turns recording on: with no name yet, the conference's
// name, else the path when it names a file; otherwise the current name
// moved to the path's folder, or replaced by the path when the path names
// a file with an extension of another name. Drives, folders, names and
// extensions split at both separators; comparisons are exact.
std::string TapeRecordName(const std::string& current, const std::string& path, const std::string& conferenceName);

// Date texts of the engine's dates (days since 1899-12-30).
std::string DateTimeText(DATE date);   // "%Y-%m-%d %H:%M:%S"
std::string TimeOfDayText(DATE date);  // "%H:%M:%S"
// A talk time as "%02d:%02d:%02d", the whole days counted into the hours,
// which then take as many digits as they need.
std::string TalkTimeText(DATE duration);

// A store row's value as the lists show it: a date field's text (empty for
// a value that is no date), a text field's text (empty for a null or empty
// value), and an integer field (false for a value that is no integer).
std::string DateFieldText(const VARIANT& value, bool timeOfDay);
std::string TextFieldText(const VARIANT& value);
bool IntegerField(const VARIANT& value, long& out);

}  // namespace calllogic
