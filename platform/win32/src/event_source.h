// A descriptor that a wait on an event watches as well. A pending transfer
// that only a line can complete attaches its line to the transfer's event;
// the thread that waits on the event then polls the line itself and lets
// the source look when it is ready, so that arriving bytes wake the waiter
// directly instead of a helper thread that would then wake the waiter.
#pragma once

#include "win32/win32.h"

#include <memory>

namespace win32 {

class EventSource {
public:
    virtual ~EventSource() = default;
    virtual int Fd() const = 0;
    // Called by a waiting thread when poll() found Fd() ready (`revents`);
    // may set the event (and detach itself).
    virtual void Ready(short revents) = 0;
};

// False when `event` is no event. One source per event at a time.
bool AttachEventSource(HANDLE event, std::shared_ptr<EventSource> source);
void DetachEventSource(HANDLE event, const EventSource* source);

}  // namespace win32
