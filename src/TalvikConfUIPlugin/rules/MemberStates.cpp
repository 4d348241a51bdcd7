/*
 * Maps a member's state to its text keys and to the menu items it allows. PageStateOfEngine turns
 * engine numbers into page states, and a page state is the row index into kStates, checked by
 * IsPageState before each lookup. MemberContextMenu starts from the row's menu and then applies
 * its overrides in a fixed order, the later ones winning.
 */
#include "confui_rules/MemberStates.h"

#include <array>

namespace confui {

namespace {

constexpr int kEngineHold = 6;
constexpr int kEngineLast = 16;

// The written key differs in every row, while the live key folds states together: HOLDCONF and
// SETRIGHT both read MEETING when live.
struct StateRow {
    const wchar_t* written;
    const wchar_t* live;
    MemberMenuState menu;
};

// The flags are filled by position, so reordering the fields of MemberMenuState would change these
// menus without a compile error.
constexpr MemberMenuState kNone{};
constexpr MemberMenuState kRecallDelete{true, false, false, false, true};
constexpr MemberMenuState kInConference{false, true, true, true, false};
constexpr MemberMenuState kDeleteOnly{false, false, false, false, true};

// A row's index is its state's number, so rows and the state enum must change together; a row left
// out at the end would hold null keys.
constexpr std::array<StateRow, 16> kStates = {{
    {L"IDS_CONF_CREATE_LISTCONTROL_READY", L"IDS_CONF_CREATE_LISTCONTROL_READY", kDeleteOnly},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_MEMBER", L"IDS_CONF_CREATE_LISTCONTROL_ADD_INVITING", kNone},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_NEWCALL", L"IDS_CONF_CREATE_LISTCONTROL_ADD_INVITING", kNone},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_NEEDPASSWORD", L"IDS_CONF_CREATE_LISTCONTROL_ADD_JOIN_FAIL", kRecallDelete},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_INVITING", L"IDS_CONF_CREATE_LISTCONTROL_ADD_INVITING", kNone},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_MEETING", L"IDS_CONF_CREATE_LISTCONTROL_ADD_MEETING", kInConference},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_LEAVED", L"IDS_CONF_CREATE_LISTCONTROL_ADD_LEAVED", kRecallDelete},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_HOLDCONF", L"IDS_CONF_CREATE_LISTCONTROL_ADD_MEETING", kInConference},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_SETRIGHT", L"IDS_CONF_CREATE_LISTCONTROL_ADD_MEETING", kInConference},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_REMOVING", L"IDS_CONF_CREATE_LISTCONTROL_ADD_LEAVED", kRecallDelete},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_REMOVED", L"IDS_CONF_CREATE_LISTCONTROL_ADD_LEAVED", kRecallDelete},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_BUSY", L"IDS_CONF_CREATE_LISTCONTROL_ADD_BUSY", kNone},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_NO_ANSWER", L"IDS_CONF_CREATE_LISTCONTROL_ADD_JOIN_FAIL", kRecallDelete},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_JOIN_FAIL", L"IDS_CONF_CREATE_LISTCONTROL_ADD_JOIN_FAIL", kRecallDelete},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_REJECT", L"IDS_CONF_CREATE_LISTCONTROL_ADD_JOIN_FAIL", kRecallDelete},
    {L"IDS_CONF_CREATE_LISTCONTROL_ADD_ERROR", L"IDS_CONF_CREATE_LISTCONTROL_ADD_JOIN_FAIL", kRecallDelete},
}};

// The chairman's own row may be called back in these states.
constexpr int kChairmanRecallStates[] = {ADD_NEEDPASSWORD, ADD_LEAVED,  ADD_REMOVING, ADD_REMOVED,
                                         ADD_NO_ANSWER,    ADD_JOIN_FAIL, ADD_REJECT,  ADD_ERROR};

}  // namespace

int PageStateOfEngine(int engineState)
{
    // Hold is picked out first, and the engine numbers after it move down by one: 7 becomes 6 and
    // 16 becomes 15, the last row of kStates. Other numbers pass unchanged, so 17 stays 17 and is
    // no page state.
    if (engineState == kEngineHold)
        return ADD_HOLDCONF;
    if (engineState > kEngineHold && engineState <= kEngineLast)
        return engineState - 1;
    return engineState;
}

bool IsPageState(int state)
{
    return state >= READY && state <= ADD_ERROR;
}

const wchar_t* WrittenStateKey(int state)
{
    return IsPageState(state) ? kStates[static_cast<size_t>(state)].written : nullptr;
}

const wchar_t* LiveStateKey(int state)
{
    // A state out of range still gets a text here, whereas WrittenStateKey returns null and its
    // caller must test for that.
    return IsPageState(state) ? kStates[static_cast<size_t>(state)].live : L"IDS_CONF_CREATE_LISTCONTROL_ADD_JOIN_FAIL";
}

std::optional<MemberMenuState> MenuOfState(int state)
{
    if (!IsPageState(state))
        return std::nullopt;
    return kStates[static_cast<size_t>(state)].menu;
}

std::optional<MemberMenuState> MemberContextMenu(const MemberMenuContext& context)
{
    std::optional<MemberMenuState> menu = MenuOfState(context.state);
    // Tested before the overrides, so a state out of range gives no menu even when several rows
    // are selected.
    if (!menu)
        return std::nullopt;
    if (context.videoChosen) {
        menu->allowSpeak = false;
        menu->forbidSpeak = false;
    }
    // Replaces the whole menu, so whatever the state's row allowed is lost apart from a recall
    // worked out afresh from the list.
    if (context.running && context.firstIsRowZero) {
        bool recall = false;
        for (int state : kChairmanRecallStates)
            recall = recall || state == context.state;
        *menu = MemberMenuState{recall, false, false, false, false};
    }
    // Comes last and so overrides the chairman's row too: with three rows selected only the last
    // flag can be set, and only while no conference runs.
    if (context.selectedRows > 1)
        *menu = MemberMenuState{false, false, false, false, !context.running};
    return menu;
}

}  // namespace confui
