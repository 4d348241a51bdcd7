/*
 * Keeps one shared record behind a function-local static; the queries filter it by component and
 * return copies in recorded order, so a Reset does not disturb results a test already holds.
 */
#include "ConfWindowState.h"

ConfWindowState& ConfWindowState::Get()
{
    static ConfWindowState state;
    return state;
}

void ConfWindowState::Reset()
{
    *this = ConfWindowState();
}

std::vector<RecordedConfEvent> ConfWindowState::EventsOf(int component) const
{
    std::vector<RecordedConfEvent> found;
    for (const RecordedConfEvent& event : events) {
        if (event.component == component)
            found.push_back(event);
    }
    return found;
}

std::vector<int> ConfWindowState::CodesOf(int component) const
{
    std::vector<int> codes;
    for (const RecordedConfEvent& event : EventsOf(component))
        codes.push_back(event.code);
    return codes;
}
