// What the recording login window (a test plug-in under the login window's
// GUID) gives the tests through its exports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace logintest {

// One OnEventHandle call; for an event that carries a text (a failure, a
// failure of the store, passwords not kept) the (wide) text the first
// parameter pointed to, read during the call.
struct RecordedEvent
{
    int code = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    std::wstring text;

    bool operator==(const RecordedEvent&) const = default;
};

// The events so far, in order.
using RecordedEventsFunction = void (*)(std::vector<RecordedEvent>* out);
inline constexpr const char* RECORDED_EVENTS_EXPORT = "RecordedLoginEvents";

// How many engine calls the engine had recorded at each request for the
// window's IUICLoginBasic, in order.
using WindowLookupsFunction = void (*)(std::vector<size_t>* out);
inline constexpr const char* WINDOW_LOOKUPS_EXPORT = "LoginWindowLookups";

}  // namespace logintest
