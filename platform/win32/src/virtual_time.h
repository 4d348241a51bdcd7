// What the runtime's message queues need of the virtual clock beyond the
// public calls (virtual_clock.h); implemented by clock.cpp.
#pragma once

#include <cstdint>
#include <functional>

namespace win32::detail {

// Moves the virtual clock to `ms` when that is later than now, wakes the
// threads whose sleeps end by then and calls the listener.
void MoveVirtualClockTo(int64_t ms);

// Called (on the moving thread, no lock held) each time the virtual clock
// moves, so that queues blocked on other threads look at their timers.
void SetVirtualClockListener(std::function<void()> listener);

}  // namespace win32::detail
