// The create page's member states: the engine's numbering converted to the
// page's own, the state column's texts, and which member-menu items a
// member's state and the selection allow.
#pragma once

#include <optional>

namespace confui {

// The page's member states (the engine has one more, its HOLD, between
// ADD_MEETING and ADD_LEAVED).
enum ConfMemberState : int {
    READY = 0,
    ADD_MEMBER = 1,
    ADD_NEWCALL = 2,
    ADD_NEEDPASSWORD = 3,
    ADD_INVITING = 4,
    ADD_MEETING = 5,
    ADD_LEAVED = 6,
    ADD_HOLDCONF = 7,
    ADD_SETRIGHT = 8,
    ADD_REMOVING = 9,
    ADD_REMOVED = 10,
    ADD_BUSY = 11,
    ADD_NO_ANSWER = 12,
    ADD_JOIN_FAIL = 13,
    ADD_REJECT = 14,
    ADD_ERROR = 15,
};

// The engine's member state as the page keeps it: 0 to 5 as they are, the
// engine's HOLD (6) as a held member (ADD_HOLDCONF), 7 to 16 one lower;
// anything else as it is (and outside the page's states).
int PageStateOfEngine(int engineState);
bool IsPageState(int state);

// The state column's text key when a row is written, and when a live
// change rewrites it; NULL (an empty text) for a written row outside the
// page's states.
const wchar_t* WrittenStateKey(int state);
const wchar_t* LiveStateKey(int state);

// The member menu's items, enabled or not.
struct MemberMenuState {
    bool recall = false;
    bool allowSpeak = false;
    bool forbidSpeak = false;
    bool kickOut = false;
    bool remove = false;
    bool operator==(const MemberMenuState&) const = default;
};

// The items a member in that state may use; nothing outside the page's
// states.
std::optional<MemberMenuState> MenuOfState(int state);

// What the context menu of the first selected row offers.
struct MemberMenuContext {
    int state = READY;          // the first selected row's member
    int selectedRows = 1;
    bool firstIsRowZero = false;
    bool running = false;
    bool videoChosen = false;   // the video radio checked
};
// Nothing: no menu is shown.
std::optional<MemberMenuState> MemberContextMenu(const MemberMenuContext& context);

}  // namespace confui
