/*
 * Turns numbers, call states, paths and engine values into the answers and texts the call
 * component works with. The functions keep nothing between calls and report unusable input through
 * their result, such as an empty text, 0 or false. State codes go through fixed tables with a
 * default for the values not listed. Dates are formatted from COM's DATE, where 1.0 is one day,
 * and the VARIANT readers check the type before they touch the value.
 */
#include "call_logic/CallRules.h"

#include "mfc/datetime.h"
#include "win32/crt.h"
#include "win32/text.h"

#include <cmath>
#include <cstdio>

namespace calllogic {

namespace {

// ZOPH_CALL_STATE values.
constexpr long kCalling = 1;
constexpr long kRingBack = 3;
constexpr long kTalking = 4;
constexpr long kCanceled = 7;
constexpr long kTransferring = 8;
constexpr long kHold = 13;
constexpr long kHungUp = 14;
constexpr long kReject = 16;
constexpr long kClosed = 17;
constexpr long kNoAnswer = 18;
constexpr long kFail = 19;
constexpr long kError = 20;
constexpr long kTimeout = 21;
constexpr long kVideoRemoving = 22;
constexpr long kVideoAdding = 23;
constexpr long kHolded = 24;

// ZOPH_DND_STATE values.
constexpr long kDndNormal = 0;
constexpr long kDndOn = 1;
constexpr long kDndPassword = 2;

std::string Formatted(DATE date, const wchar_t* format)
{
    const CString text = COleDateTime(date).Format(format);
    return win32::AnsiFromWide(static_cast<const wchar_t*>(text));
}

}  // namespace

// The number may be written short or in full. With the native prefix "0", the area code "10" and
// the number "5551234", both "5551234" and "0105551234" are compared, each with the login account
// and with the account number from the login reply.
bool IsOwnNumber(const std::string& number, const std::string& account, const LoginResultInfo& reply)
{
    const std::string prefixed = reply.strNativePrefix + reply.strAreaCode + number;
    return number == account || prefixed == account || number == reply.strAccountNumber ||
           prefixed == reply.strAccountNumber;
}

// At least seven characters must match, so that a short extension does not pass for the account.
// The length test also has to come before the subtraction, which would wrap round for a number
// longer than the account. For 11 and 8 characters the comparison starts at position 3.
bool IsAccountTail(const std::string& number, const std::string& account)
{
    return number.size() >= 7 && number.size() <= account.size() &&
           account.compare(account.size() - number.size(), number.size(), number) == 0;
}

// kCalling is not live here, although HandsetStateFor gives it the same value as kRingBack.
bool IsLiveCallState(long state)
{
    switch (state) {
    case kRingBack:
    case kTalking:
    case kTransferring:
    case kHold:
    case kVideoRemoving:
    case kVideoAdding:
    case kHolded:
        return true;
    default:
        return false;
    }
}

// The ways a call can end share the value 6. States without a row give 0, among them
// kTransferring, kHolded and the two video states, so 0 does not mean that the call is over.
int HandsetStateFor(long callState)
{
    switch (callState) {
    case kCalling:
    case kRingBack:
        return 1;
    case kTalking:
        return 2;
    case kHold:
        return 4;
    case kCanceled:
    case kHungUp:
    case kReject:
    case kClosed:
    case kNoAnswer:
    case kFail:
    case kError:
    case kTimeout:
        return 6;
    default:
        return 0;
    }
}

// The caller's state decides first. A caller with kDndPassword gives 4 when the callee has kDndOn
// and otherwise 2, even if the callee has kDndPassword as well. A caller with kDndOn gives 16
// whatever the callee's state is. The callee counts alone only while the caller is normal: 8 for
// kDndOn, 1 for kDndPassword.
int DndFlags(long callerState, long calleeState)
{
    // The first row that matches wins.
    if (callerState == kDndPassword)
        return calleeState == kDndOn ? 4 : 2;
    if (callerState == kDndOn)
        return 16;
    if (callerState == kDndNormal) {
        if (calleeState == kDndOn)
            return 8;
        if (calleeState == kDndPassword)
            return 1;
    }
    return 0;
}

namespace {

// A path's folder (drive and folder) and file (name and extension).
struct PathParts
{
    std::string folder;
    std::string name;
    std::string extension;

    std::string File() const { return name + extension; }
};

// The folder keeps its closing backslash, so a file can be appended directly: "C:\rec\a.wav" gives
// "C:\rec\", "a" and ".wav". A folder must be passed with that backslash, since "D:\new" splits
// into the folder "D:\" and the name "new".
PathParts Split(const std::string& path)
{
    char drive[_MAX_DRIVE] = {};
    char dir[_MAX_DIR] = {};
    char name[_MAX_FNAME] = {};
    char extension[_MAX_EXT] = {};
    _splitpath(path.c_str(), drive, dir, name, extension);
    return {std::string(drive) + dir, name, extension};
}

}  // namespace

// With no current name the conference's name wins over the path. With one, the path changes only
// the parts it gives: from "C:\rec\a.wav", the path "D:\new\" leads to "D:\new\a.wav" and
// "D:\new\b.wav" replaces the whole.
std::string TapeRecordName(const std::string& current, const std::string& path, const std::string& conferenceName)
{
    if (current.empty()) {
        if (!conferenceName.empty())
            return conferenceName;
        // Without a name from the conference the path serves when it names
        // a file: otherwise no call could be recorded.
        return Split(path).name.empty() ? current : path;
    }
    const PathParts given = Split(path);
    const PathParts before = Split(current);
    std::string name = current;
    if (given.folder != before.folder)
        name = given.folder + before.File();
    // Name and extension must both be there before the path counts as naming a file; otherwise the
    // earlier file name is kept.
    if (!given.name.empty() && !given.extension.empty() && given.File() != before.File())
        name = given.folder + given.File();
    return name;
}

std::string DateTimeText(DATE date)
{
    return Formatted(date, L"%Y-%m-%d %H:%M:%S");
}

std::string TimeOfDayText(DATE date)
{
    return Formatted(date, L"%H:%M:%S");
}

// Hours run on past 24 instead of turning into days: a duration of 1.5 is 129600 seconds and reads
// "36:00:00". Zero and negative durations read "00:00:00".
std::string TalkTimeText(DATE duration)
{
    // Counted in whole seconds, so that the days and the time of day never
    // round apart.
    const long long seconds = duration > 0 ? std::llround(duration * 24 * 60 * 60) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// Only a real VT_DATE is formatted. A date held as text is not converted and gives an empty
// string.
std::string DateFieldText(const VARIANT& value, bool timeOfDay)
{
    if (value.vt != VT_DATE)
        return {};
    return timeOfDay ? TimeOfDayText(value.date) : DateTimeText(value.date);
}

// Converts into a VARIANT of its own, so the caller's value stays unchanged and numbers come out
// as text.
std::string TextFieldText(const VARIANT& value)
{
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return {};
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return {};
    // A null BSTR is a valid empty string and must not reach the conversion. The narrow copy is
    // made before VariantClear frees the text.
    std::string narrow = text.bstrVal != nullptr ? win32::AnsiFromWide(text.bstrVal) : std::string();
    VariantClear(&text);
    return narrow;
}

// Takes signed integer types as they are and converts nothing, so a number held as text is
// refused. On false, out keeps the value it had.
bool IntegerField(const VARIANT& value, long& out)
{
    switch (value.vt) {
    case VT_I2:
        out = value.iVal;
        return true;
    case VT_I4:
        out = value.lVal;
        return true;
    case VT_INT:
        out = value.intVal;
        return true;
    default:
        return false;
    }
}

}  // namespace calllogic
