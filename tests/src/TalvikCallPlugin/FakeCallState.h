// What the recording call window (RecordingCallWindow.so) and the stand-in
// conference logic (FakeConfLogic.so) were asked and answer, shared with
// the tests in one library.
#pragma once

#include "talvik/public/CallRecords.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One OnEventHandle of the call window's main component (UIC_CALL_BASIC_ID)
// or dial pad (UIC_CALL_DAIL_ID); for CALL_EVT_NEW_CALL the record the first
// value pointed to, copied during the call.
struct RecordedCallEvent
{
    int component = 0;
    int code = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    std::optional<NewCallInfo> newCall;
};

struct FakeCallState
{
    // The call window.
    std::vector<RecordedCallEvent> events;
    int eventResult = 0;       // what OnEventHandle answers
    // Run at each event while the sender waits, to see how things stand
    // at that moment.
    std::function<void(const RecordedCallEvent&)> onEvent;
    std::vector<int> lookups;  // the component ids asked of the plug-in

    // The conference logic.
    std::vector<int> confLookups;
    std::vector<std::string> confCalls;  // "Name arg|arg|..."
    int confState = 0;
    int confStateResult = 0;
    std::map<std::string, int> confMembers;  // number -> conference key
    std::map<int, int> confRecording;       // key -> recording flag

    static FakeCallState& Get();
    void Reset();
    // The events of one component, and their codes.
    std::vector<RecordedCallEvent> EventsOf(int component) const;
    std::vector<int> CodesOf(int component) const;
};
