/*
 * Keeps the one state object, made on first use; Reset assigns fresh defaults, so references to it
 * stay valid.
 */
#include "FakeConfWindowState.h"

FakeConfWindowState& FakeConfWindowState::Get()
{
    static FakeConfWindowState state;
    return state;
}

void FakeConfWindowState::Reset()
{
    *this = FakeConfWindowState();
}
