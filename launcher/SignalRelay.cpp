/*
 * Passes termination signals from a handler to one target process, or remembers the first when
 * there is none. Handler and launcher share only two sig_atomic_t values. RunWizard blocks the
 * signals, checks for a pending one, forks, names the child, then unblocks.
 */
#include "SignalRelay.h"

#include <csignal>

namespace {

const int kRelayed[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

volatile sig_atomic_t g_target = 0;
volatile sig_atomic_t g_pending = 0;

void OnSignal(int sig)
{
    const pid_t target = g_target;
    // Process number 0 would make kill signal the launcher's whole process group, so 0 stands for
    // no target.
    if (target > 0)
        ::kill(target, sig);
    else if (g_pending == 0)
        g_pending = sig;
}

sigset_t RelayedSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kRelayed)
        sigaddset(&set, sig);
    return set;
}

}  // namespace

void InstallSignalRelay()
{
    for (int sig : kRelayed) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;  // an ignored signal stays ignored, for the wizard too
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(sig, &action, nullptr);
    }
}

int PendingSignal() { return g_pending; }

void BlockRelayedSignals(bool block, sigset_t* previous)
{
    const sigset_t set = RelayedSet();
    ::pthread_sigmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, previous);
}

void RelayTo(pid_t pid) { g_target = pid; }
