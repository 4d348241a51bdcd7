/*
 * Maps a numeric failure or progress code to the key of the text that describes it. The codes sit
 * in one constant table, which FailureKey searches by halving and FailureKeyRows exposes whole.
 * The search depends on the rows being in ascending code order with no code twice, so a new row
 * must go in at its sorted place. A code without a row gets a general key, never a null pointer.
 */
#include "callui_rules/CallFailureText.h"

#include <algorithm>

namespace callui {

namespace {

// The engine's click-to-dial codes (negative and 1 to 4) and the SIP
// answers the call logic passes on.
constexpr FailureKeyRow kRows[] = {
    {-103, "IDS_ZOPH_CTDEVENT_SEND_COMMAND_FAILED"},
    {-102, "IDS_ZOPH_CTDEVENT_ALL_PWD_WRONG"},
    {-44, "IDS_ZOPH_CTDEVENT_CALLER_STOP_FOR_FEEUSELESS"},
    {-43, "IDS_ZOPH_CTDEVENT_QUERY_NONE"},
    {-42, "IDS_ZOPH_CTDEVENT_CALLEE_UC_IS_INACTIVE"},
    {-41, "IDS_ZOPH_CTDEVENT_CALLER_UC_IS_INACTIVE"},
    {-33, "IDS_ZOPH_CTDEVENT_UCNUM_ISNOT_CALLER"},
    {-25, "IDS_ZOPH_CTDEVENT_CALLEE_PWD_WRONG"},
    {-24, "IDS_ZOPH_CTDEVENT_CALLER_PWD_WRONG"},
    {-23, "IDS_ZOPH_CTDEVENT_CALLEE_CANT_BE_DIALED"},
    {-22, "IDS_ZOPH_CTDEVENT_CALLER_CANT_BE_DIALED"},
    {-21, "IDS_ZOPH_CTDEVENT_CALLER_ABORT"},
    {-20, "IDS_ZOPH_CTDEVENT_CALLEE_NO_ANSWER"},
    {-19, "IDS_ZOPH_CTDEVENT_CALLER_NO_ANSWER"},
    {-18, "IDS_ZOPH_CTDEVENT_CALLEE_BUSY"},
    {-17, "IDS_ZOPH_CTDEVENT_CALLER_BUSY"},
    {-16, "IDS_ZOPH_CTDEVENT_CALLEE_DONOT_DISTURB"},
    {-15, "IDS_ZOPH_CTDEVENT_CALLER_DONOT_DISTURB"},
    {-14, "IDS_ZOPH_CTDEVENT_CALLEE_CONNECTED_FAIL"},
    {-13, "IDS_ZOPH_CTDEVENT_CALLER_CONNECTED_FAIL"},
    {-12, "IDS_ZOPH_CTDEVENT_SYS_TIMEOUT"},
    {-10, "IDS_ZOPH_CTDEVENT_CALLEE_SESSION_FULL"},
    {-9, "IDS_ZOPH_CTDEVENT_CALLER_SESSION_FULL"},
    {-8, "IDS_ZOPH_CTDEVENT_BALANCE_NOT_ENOUGH"},
    {-5, "IDS_ZOPH_CTDEVENT_CALLEE_PHONE_NOT_FOUND"},
    {-4, "IDS_ZOPH_CTDEVENT_CALLER_PHONE_NOT_FOUND"},
    {-3, "IDS_ZOPH_CTDEVENT_CALLEE_UC_NOT_FOUND"},
    {-2, "IDS_ZOPH_CTDEVENT_CALLER_UC_NOT_FOUND"},
    {-1, "IDS_ZOPH_CTDEVENT_SYS_EXCEPTION"},
    {1, "IDS_ZOPH_CTDEVENT_CALLING_CALLER"},
    {2, "IDS_ZOPH_CTDEVENT_CALLING_CALLEE"},
    {3, "IDS_ZOPH_CTDEVENT_TALKING"},
    {4, "IDS_ZOPH_CTDEVENT_CALL_CLOSE"},
    {200, "IDS_DIAL_ERRMSG_EXPECT"},
    {202, "IDS_DIAL_ERRMSG_CANCELLED"},
    {203, "IDS_DIAL_ERRMSG_BUSY"},
    {400, "IDS_DIAL_ERRMSG_NOTFOUND"},
    {401, "IDS_DIAL_ERRMSG_NOANSWER"},
    {500, "IDS_DIAL_ERRMSG_NETWORKFAILURE"},
    {504, "IDS_DIAL_ERRMSG_FORBIDDEN"},
    {505, "IDS_DIAL_ERRMSG_NETWORKBUSY"},
};

// Stands for codes between rows, such as -11, as well as those beyond either end.
constexpr const char kNoReason[] = "IDS_DIAL_ERRMSG_NOREASON";

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const FailureKeyRow> FailureKeyRows()
{
    return kRows;
}

// lower_bound gives the first row whose code is not below the one asked for, so equality must
// still be checked. For -11 it stops at the row of -10 and the general key is returned; for 600 it
// reaches the end, which is tested before the row is read.
const char* FailureKey(int code)
{
    const auto row = std::lower_bound(std::begin(kRows), std::end(kRows), code,
                                      [](const FailureKeyRow& r, int c) { return r.code < c; });
    return row != std::end(kRows) && row->code == code ? row->key : kNoReason;
}

}  // namespace callui
