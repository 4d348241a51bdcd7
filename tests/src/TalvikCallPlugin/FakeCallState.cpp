#include "FakeCallState.h"

FakeCallState& FakeCallState::Get()
{
    static FakeCallState state;
    return state;
}

void FakeCallState::Reset()
{
    *this = FakeCallState();
}

std::vector<RecordedCallEvent> FakeCallState::EventsOf(int component) const
{
    std::vector<RecordedCallEvent> found;
    for (const RecordedCallEvent& event : events) {
        if (event.component == component)
            found.push_back(event);
    }
    return found;
}

std::vector<int> FakeCallState::CodesOf(int component) const
{
    std::vector<int> codes;
    for (const RecordedCallEvent& event : EventsOf(component))
        codes.push_back(event.code);
    return codes;
}
