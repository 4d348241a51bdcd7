#include "ExitSignal.h"

#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace {

std::mutex g_lock;
std::function<void(int)> g_handler;
int g_received = 0;

sigset_t ExitSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, sig);
    return set;
}

// With nobody to end the program in order, the signal does what it would
// have done: it ends the process.
void TakeDefaultAction(int sig)
{
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
}

void Watch(sigset_t set)
{
    for (;;) {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0)
            continue;
        std::lock_guard<std::mutex> lock(g_lock);
        if (!g_handler) {
            TakeDefaultAction(sig);
            continue;
        }
        if (g_received != 0)
            continue;
        g_received = sig;
        // Under the lock, so that whoever takes the handler away waits for it.
        g_handler(sig);
    }
}

}  // namespace

void WatchExitSignals()
{
    static std::once_flag started;
    std::call_once(started, [] {
        const sigset_t set = ExitSignals();
        ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread(Watch, set).detach();
    });
}

void SetExitSignalHandler(std::function<void(int)> handler)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_handler = std::move(handler);
}

int ExitSignalReceived()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_received;
}

void ForgetExitSignal()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_received = 0;
}
