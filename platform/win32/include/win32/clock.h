// The layer's one clock. Every sleep, time-out and timer of the system goes
// through it, so that tests can run time faster: WIN32_TIME_SCALE=0.01 makes
// one "millisecond" of the program last 10 microseconds of real time.
#pragma once

#include <cstdint>

namespace win32 {

// The factor read once from WIN32_TIME_SCALE (1.0 when unset or invalid).
double TimeScale();

// Overrides the factor (tests); a value <= 0 restores the environment's.
void SetTimeScale(double factor);

// Real milliseconds for a span of program milliseconds (at least 1 for a
// non-zero span, so that a scaled time-out never becomes "no wait"). Under
// the virtual clock (virtual_clock.h) it is a short poll interval, after
// which a wait looks again whether the clock has passed its end.
int64_t ToRealMs(int64_t programMs);

// Program milliseconds elapsed since the clock started (the virtual clock's
// time once a test switches to it).
int64_t NowMs();

}  // namespace win32
