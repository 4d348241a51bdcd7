// SIGTERM, SIGINT and SIGHUP end the wizard as its own exit does. They are
// taken on a thread of their own, never in the middle of whatever the
// program was doing; the program entry says what each run does with one.
#pragma once

#include <functional>

// Blocks the three signals in the calling thread, whose mask every thread
// started later inherits, and starts the thread that takes them. Call it
// before any other thread exists; later calls do nothing.
void WatchExitSignals();

// What the first signal does from now on, called on the watching thread;
// later signals are only counted as that first one. Without a handler a
// signal has its default action: it ends the process.
void SetExitSignalHandler(std::function<void(int)> handler);

// The signal that asked the program to end (0 when none did), and forgetting it.
int ExitSignalReceived();
void ForgetExitSignal();
