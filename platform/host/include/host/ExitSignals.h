// SIGINT and SIGTERM, blocked in every thread and taken by a thread of
// their own, each posted to the host's UI thread: SIGINT as an exit request
// (the user may be asked), SIGTERM as the end nobody is asked about.
#pragma once

#include "host/DashboardHost.h"

#include <atomic>
#include <thread>

namespace host {

// Blocks SIGINT and SIGTERM in the calling thread and in the threads it
// starts afterwards. Call first thing in main, before any thread starts.
void BlockExitSignals();

class ExitSignals
{
public:
    // The host must outlive this object.
    explicit ExitSignals(DashboardHost& host);
    ~ExitSignals();

    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

private:
    DashboardHost& m_host;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

}  // namespace host
