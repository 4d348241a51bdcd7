/*
 * Keeps the one state object, made on first use, and puts it back to its defaults in place.
 */
#include "FakeCallLogicState.h"

FakeCallLogicState& FakeCallLogicState::Get()
{
    static FakeCallLogicState state;
    return state;
}

void FakeCallLogicState::Reset()
{
    *this = FakeCallLogicState();
}
