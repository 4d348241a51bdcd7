// The layer's one clock: real time, scaled real time (WIN32_TIME_SCALE) or,
// once a test switches to it, a virtual clock that moves only when told.
#include "win32/clock.h"
#include "win32/virtual_clock.h"
#include "win32/win32.h"

#include "virtual_time.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace win32 {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Supplies program time to the layer, either as real time since start divided by a scale or as a
// virtual value. UseVirtualClock switches to the virtual one for good and makes its caller the UI
// thread. From then on a Sleep on that thread moves the clock forward, while other threads sleep
// until it has been moved past their deadline. Each move wakes the sleepers and then calls the
// listener.
const SteadyClock::time_point g_start = SteadyClock::now();
std::atomic<double> g_override{0.0};

double EnvironmentScale()
{
    static const double scale = [] {
        const char* text = std::getenv("WIN32_TIME_SCALE");
        if (text == nullptr || *text == '\0')
            return 1.0;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        // Trailing characters, infinities, NaN, zero and negatives all fall back to 1.0. The
        // variable is read once, on first use.
        if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0.0)
            return 1.0;
        return value;
    }();
    return scale;
}

// Waits that poll the clock (event waits) look at it this often in real
// milliseconds while the clock is virtual.
const int64_t kVirtualPollMs = 1;

struct VirtualClock {
    std::atomic<bool> on{false};
    std::atomic<int64_t> now{0};
    std::mutex mutex;
    std::condition_variable moved;
    std::thread::id uiThread;
    std::function<void()> listener;
};

// Never destroyed: threads may still sleep on it while the process ends.
VirtualClock& Virtual()
{
    static VirtualClock* clock = new VirtualClock();
    return *clock;
}

int64_t RealNowMs()
{
    const auto elapsed = std::chrono::duration<double, std::milli>(SteadyClock::now() - g_start);
    // A scale of 2 makes program time run at half speed: 1000 real ms count as 500.
    return static_cast<int64_t>(elapsed.count() / TimeScale());
}

void SleepVirtual(DWORD milliseconds)
{
    VirtualClock& clock = Virtual();
    const int64_t deadline = clock.now.load() + static_cast<int64_t>(milliseconds);
    // The UI thread moves the clock instead of waiting, as it could otherwise be waiting for
    // itself.
    if (IsUiThread()) {
        detail::MoveVirtualClockTo(deadline);
        return;
    }
    std::unique_lock<std::mutex> lock(clock.mutex);
    clock.moved.wait(lock, [&] { return clock.now.load() >= deadline; });
}

}  // namespace

void UseVirtualClock()
{
    VirtualClock& clock = Virtual();
    std::lock_guard<std::mutex> lock(clock.mutex);
    if (!clock.on.load()) {
        // Virtual time carries on from the current program time, and is set before the switch
        // because NowMs reads both without the lock. A later call only changes the UI thread.
        clock.now.store(RealNowMs());
        clock.on.store(true);
    }
    clock.uiThread = std::this_thread::get_id();
}

bool IsVirtualClock() { return Virtual().on.load(); }

bool IsUiThread()
{
    VirtualClock& clock = Virtual();
    if (!clock.on.load())
        return false;
    std::lock_guard<std::mutex> lock(clock.mutex);
    return clock.uiThread == std::this_thread::get_id();
}

namespace detail {

void MoveVirtualClockTo(int64_t ms)
{
    VirtualClock& clock = Virtual();
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(clock.mutex);
        // The clock never goes back; a move to the present or the past wakes nobody and skips the
        // listener.
        if (!clock.on.load() || ms <= clock.now.load())
            return;
        // Stored under the mutex, so a sleeper cannot miss the change between checking its
        // deadline and starting to wait.
        clock.now.store(ms);
        listener = clock.listener;
    }
    clock.moved.notify_all();
    // Called on a copy after the lock is released, so the listener may itself use functions that
    // take this mutex.
    if (listener)
        listener();
}

void SetVirtualClockListener(std::function<void()> listener)
{
    VirtualClock& clock = Virtual();
    std::lock_guard<std::mutex> lock(clock.mutex);
    clock.listener = std::move(listener);
}

}  // namespace detail

double TimeScale()
{
    const double forced = g_override.load();
    return forced > 0.0 ? forced : EnvironmentScale();
}

// Zero or a negative factor removes the override and brings back the environment's scale.
void SetTimeScale(double factor) { g_override.store(factor > 0.0 ? factor : 0.0); }

int64_t ToRealMs(int64_t programMs)
{
    if (programMs <= 0)
        return 0;
    if (IsVirtualClock())
        return kVirtualPollMs;  // the wait comes back to see whether the clock passed its end
    const double real = static_cast<double>(programMs) * TimeScale();
    // Never rounds a positive wait down to zero: 10 ms at a scale of 0.05 is 0.5, which becomes 1.
    return real < 1.0 ? 1 : static_cast<int64_t>(std::llround(real));
}

int64_t NowMs()
{
    return IsVirtualClock() ? Virtual().now.load() : RealNowMs();
}

}  // namespace win32

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    if (win32::IsVirtualClock()) {
        win32::SleepVirtual(dwMilliseconds);
        return;
    }
    const double realMs = static_cast<double>(dwMilliseconds) * win32::TimeScale();
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(realMs));
}

// The cast keeps the low 32 bits, so the count wraps to zero after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(win32::NowMs()); }
