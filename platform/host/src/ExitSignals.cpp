/*
 * Turns SIGINT and SIGTERM into posts to the host, from a thread that collects them with sigwait.
 */
#include "host/ExitSignals.h"

#include <csignal>
#include <pthread.h>

namespace host {

namespace {

sigset_t ExitSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void BlockExitSignals()
{
    const sigset_t set = ExitSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ExitSignals::ExitSignals(DashboardHost& host) : m_host(host)
{
    // Blocked before the thread starts, because a new thread inherits the mask and sigwait needs
    // its signals blocked; unblocked, their default action would end the process.
    BlockExitSignals();
    m_thread = std::thread([this] {
        const sigset_t set = ExitSignalSet();
        while (true) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0)
                continue;
            if (m_stopping.load())
                return;
            // A person at the terminal may still be asked; a session that
            // ends cannot answer.
            if (signal == SIGTERM)
                m_host.PostTerminate();
            else
                m_host.PostExitRequest();
        }
    });
}

ExitSignals::~ExitSignals()
{
    // Set before the signal is sent, so the woken thread sees the flag and returns instead of
    // posting a terminate.
    m_stopping.store(true);
    pthread_kill(m_thread.native_handle(), SIGTERM);
    m_thread.join();
}

}  // namespace host
