// SetThreadExecutionState. Linux has no per-thread execution state, so the
// state is kept for the whole process: while it asks for the system
// continuously, one sleep inhibitor of systemd-logind is held (when the
// system bus answers), and whichever thread clears the state releases it.
#include "win32/power.h"
#include "win32/win32.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#ifdef WIN32_HAVE_SDBUS
#include <systemd/sd-bus.h>
#endif

namespace {

std::mutex g_mutex;
EXECUTION_STATE g_state = ES_CONTINUOUS;
int g_inhibitorFd = -1;

int TakeInhibitor()
{
#ifdef WIN32_HAVE_SDBUS
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0)
        return -1;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int fd = -1;
    if (sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                           "org.freedesktop.login1.Manager", "Inhibit", &error, &reply, "ssss",
                           "sleep", "Flashmate", "Firmware update in progress", "block") >= 0) {
        int received = -1;
        if (sd_bus_message_read(reply, "h", &received) >= 0 && received >= 0)
            fd = ::fcntl(received, F_DUPFD_CLOEXEC, 3);  // the message owns `received`
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_unref(bus);
    return fd;
#else
    return -1;
#endif
}

bool WantsSystem(EXECUTION_STATE state)
{
    return (state & ES_CONTINUOUS) && (state & ES_SYSTEM_REQUIRED);
}

}  // namespace

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE esFlags)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const EXECUTION_STATE previous = g_state;
    if (!(esFlags & ES_CONTINUOUS))
        return previous;  // a one-off "reset the idle timer" has nothing to keep here
    g_state = esFlags;
    if (WantsSystem(esFlags) && !WantsSystem(previous)) {
        g_inhibitorFd = TakeInhibitor();
    } else if (!WantsSystem(esFlags) && WantsSystem(previous) && g_inhibitorFd >= 0) {
        ::close(g_inhibitorFd);
        g_inhibitorFd = -1;
    }
    return previous;
}

namespace win32 {

EXECUTION_STATE CurrentExecutionState()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state;
}

bool HoldsSleepInhibitor()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_inhibitorFd >= 0;
}

}  // namespace win32
