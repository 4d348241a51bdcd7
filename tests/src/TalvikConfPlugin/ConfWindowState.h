// What the recording conference window (RecordingConfWindow.so) heard and
// was asked, shared with the tests in one library.
#pragma once

#include "talvik/public/ConfRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One OnEventHandle of a window component, with copies of what its
// payload pointed to, taken during the call: the record of
// CONF_EVT_CREATE_SUCCESS or CONF_EVT_SESSION_UPDATE, and the texts of the
// events that carry texts (wParam's, then lParam's).
struct RecordedConfEvent
{
    int component = 0;
    int code = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    std::optional<ConfCreateResult> created;
    std::optional<ConfSessionInfo> session;
    std::vector<std::string> texts;
};

struct ConfWindowState
{
    std::vector<RecordedConfEvent> events;
    int eventResult = 0;  // what OnEventHandle answers
    // Run at each event while the sender waits, to see how things stand
    // at that moment.
    std::function<void(const RecordedConfEvent&)> onEvent;
    std::vector<int> lookups;  // the component ids asked of the plug-in

    static ConfWindowState& Get();
    void Reset();
    std::vector<RecordedConfEvent> EventsOf(int component) const;
    std::vector<int> CodesOf(int component) const;
};
