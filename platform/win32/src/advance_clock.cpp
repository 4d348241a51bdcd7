// Moving the virtual clock.
#include "win32/virtual_clock.h"

#include "win32/clock.h"
#include "virtual_time.h"

namespace win32 {

void AdvanceClock(int64_t ms)
{
    if (ms > 0)
        detail::MoveVirtualClockTo(NowMs() + ms);
}

}  // namespace win32
