#include "win32/clock.h"
#include "win32/win32.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace win32 {
namespace {

using SteadyClock = std::chrono::steady_clock;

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
        if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0.0)
            return 1.0;
        return value;
    }();
    return scale;
}

}  // namespace

double TimeScale()
{
    const double forced = g_override.load();
    return forced > 0.0 ? forced : EnvironmentScale();
}

void SetTimeScale(double factor) { g_override.store(factor > 0.0 ? factor : 0.0); }

int64_t ToRealMs(int64_t programMs)
{
    if (programMs <= 0)
        return 0;
    const double real = static_cast<double>(programMs) * TimeScale();
    return real < 1.0 ? 1 : static_cast<int64_t>(std::llround(real));
}

int64_t NowMs()
{
    const auto elapsed = std::chrono::duration<double, std::milli>(SteadyClock::now() - g_start);
    return static_cast<int64_t>(elapsed.count() / TimeScale());
}

}  // namespace win32

void Sleep(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    const double realMs = static_cast<double>(dwMilliseconds) * win32::TimeScale();
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(realMs));
}

DWORD GetTickCount() { return static_cast<DWORD>(win32::NowMs()); }
