// The virtual clock: in tests the layer's one clock stops running by itself
// and moves only when told, so that no test waits in real time. The thread
// that switches to it is the UI thread. On that thread Sleep moves the clock
// at once and dispatches nothing; on other threads Sleep and timed waits end
// when the clock passes their deadline. GetTickCount follows the clock.
#pragma once

#include <cstdint>

namespace win32 {

// Switches the process to the virtual clock, starting from the time it
// shows now (it never goes back), and makes the calling thread the UI
// thread. There is no way back to real time.
void UseVirtualClock();
bool IsVirtualClock();
// The thread that switched to the virtual clock.
bool IsUiThread();

// Moves the virtual clock `ms` forward through the UI thread's due timers
// and scheduled events in time order; at each one it dispatches what is due
// (win32rt, on the UI thread). Elsewhere, or without timers, it only moves
// the clock.
void AdvanceClock(int64_t ms);

}  // namespace win32
