/*
 * Turns a monitor state number into what the window should show and do. Both public functions look
 * the state up in kStates, which reduces it to a view and a flag for a second call.
 * MonitorViewControls then gives each control in kViewSet a visibility, and MonitorViewSteps says
 * which animation, timer and text changes go with the view. The two must agree on a state, so a
 * change to one usually needs a look at the other. A state outside the table yields an empty list
 * or default steps.
 */
#include "callui_rules/MonitorViews.h"

#include "callui_rules/MonitorControls.h"

#include <algorithm>
#include <initializer_list>

namespace callui {

namespace {

// The controls every view sets (the recent-contacts link 19090 is never
// touched; the personal link gives the sliders their room while talking).
constexpr int kViewSet[] = {
    kMonitorPrompt, kMonitorTalkTime, kMonitorContacts, kMonitorSeparator, kMonitorName,     kMonitorNumber,
    kMonitorConference, kMonitorHold, kMonitorIm,       kMonitorSms,       kMonitorVideo,    kMonitorDelete,
    kMonitorSpeaker,  kMonitorMike,     kMonitorHistoryPos, kMonitorPrevious, kMonitorNext,  kMonitorMeasure,
    kMonitorField,    kMonitorLine1,    kMonitorLine2,    kMonitorPersonal, kMonitorCallState, kMonitorHeld,
};

// The ringing states (SHAKE, MUTI_SHAKE), and the first call held with
// the second line idle (MUTI_INIT).
constexpr int kShake = 3;
// These are indexes into kStates and must move with its rows.
constexpr int kMultiShake = 8;
constexpr int kMultiInit = 5;

enum View { kStart, kInput, kSetUp, kTalking, kHistory };

// What a state comes down to: the view to draw, and whether another call is held beside it.
struct StateView {
    View view;
    bool multi;
};

// The index is the state number, so the order of the rows is fixed. States 0 to 4 are the views of
// a single call and 5 to 9 repeat them beside a held call; 10 and 11 are history without and with
// one.
constexpr StateView kStates[kMonitorViewCount] = {
    {kStart, false}, {kInput, false},  {kSetUp, false}, {kSetUp, false},   {kTalking, false}, {kStart, true},
    {kInput, true},  {kSetUp, true},   {kSetUp, true},  {kTalking, true},  {kHistory, false}, {kHistory, true},
};

bool Valid(int state)
{
    return state >= 0 && state < kMonitorViewCount;
}

}  // namespace

// Collects the shown and unchanged ids first, then walks kViewSet, so a control in neither list is
// hidden and a new control must be added to kViewSet to be set at all. State 9 with currentLine 1
// shows the talking controls, the held text and the first line marker, hides the second marker and
// leaves the video button as it is.
std::vector<ViewControl> MonitorViewControls(int state, int currentLine)
{
    if (!Valid(state))
        return {};
    const StateView& at = kStates[state];
    std::vector<int> shown;
    std::vector<int> unchanged;
    switch (at.view) {
    case kStart:
        shown = {kMonitorPrompt, kMonitorContacts, kMonitorSeparator, kMonitorPersonal};
        if (state == kMultiInit)
            shown.push_back(kMonitorHold);
        break;
    case kInput:
        shown = {kMonitorDelete, kMonitorField, kMonitorPersonal};
        break;
    case kSetUp:
        shown = {kMonitorName, kMonitorNumber, kMonitorPersonal, kMonitorCallState};
        break;
    case kTalking:
        shown = {kMonitorTalkTime, kMonitorSeparator, kMonitorName, kMonitorNumber, kMonitorSms,
                 kMonitorSpeaker,  kMonitorMike,      kMonitorHold, kMonitorCallState};
        // The state alone does not decide whether the video button is visible, so it is neither
        // shown nor hidden here.
        unchanged = {kMonitorVideo};
        break;
    case kHistory:
        shown = {kMonitorName, kMonitorNumber, kMonitorPrevious, kMonitorNext, kMonitorPersonal};
        if (!at.multi)
            shown.push_back(kMonitorHistoryPos);
        break;
    }
    if (at.multi) {
        shown.push_back(kMonitorHeld);
        // Outside talking, the view belongs to the second line, whatever currentLine says.
        if (at.view != kTalking) {
            shown.push_back(kMonitorLine2);
        } else if (currentLine == 1) {
            shown.push_back(kMonitorLine1);
        } else if (currentLine == 2) {
            shown.push_back(kMonitorLine2);
        } else {
            // With neither line given as current, both markers keep what they had.
            unchanged.insert(unchanged.end(), {kMonitorLine1, kMonitorLine2});
        }
    }
    const auto holds = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    std::vector<ViewControl> controls;
    for (int id : kViewSet) {
        const Visibility visibility = holds(unchanged, id) ? Visibility::Unchanged
                                      : holds(shown, id)   ? Visibility::Shown
                                                           : Visibility::Hidden;
        controls.push_back({id, visibility});
    }
    return controls;
}

// Returns requests only; nothing is drawn or timed here. Fields a view does not set keep their
// defaults, which is all that typing needs apart from the held line.
ViewSteps MonitorViewSteps(int state)
{
    ViewSteps steps;
    if (!Valid(state))
        return steps;
    steps.heldLine = kStates[state].multi;
    switch (kStates[state].view) {
    case kStart:
        steps.stopAnimation = true;
        steps.stopTalkTime = true;
        steps.startView = true;
        // In state 5 the hold button takes the held call back, so it gets the resume text;
        // MonitorViewControls shows the button for this same state.
        if (state == kMultiInit) {
            steps.holdKey = L"IDS_DIAL_BTN_MONITOR_RESUME";
            steps.holdResumes = true;
        }
        break;
    case kInput:
        break;
    case kSetUp: {
        steps.stopAnimation = true;
        // A ringing call keeps the lines its connecting view wrote.
        const bool ringing = state == kShake || state == kMultiShake;
        steps.animation = ringing ? "images\\dial\\shake.gif" : "images\\dial\\dial.gif";
        steps.fillLines = !ringing;
        steps.hideContactsLink = true;
        steps.stateKey = ringing ? L"IDS_DIAL_STATIC_MONITOR_RINGING" : L"IDS_DIAL_STATIC_MONITOR_CALLING";
        break;
    }
    case kTalking:
        steps.stopAnimation = true;
        // Both stop and start are asked for, so the talk time begins afresh instead of running on.
        steps.stopTalkTime = true;
        steps.startTalkTime = true;
        steps.animation = "images\\dial\\talking.gif";
        steps.talking = true;
        steps.fillLines = true;
        steps.hideContactsLink = true;
        // Two calls: the button swaps them.
        steps.holdKey = kStates[state].multi ? L"IDS_DIAL_BTN_MONITOR_SWAP" : L"IDS_DIAL_BTN_MONITOR_HOLD";
        break;
    case kHistory:
        steps.history = true;
        steps.hideContactsLink = true;
        break;
    }
    return steps;
}

}  // namespace callui
