// A counting event: a Set that comes before the Wait is remembered, and a
// Wait that timed out stays counted, so the next Set only cancels it.
#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <cstdint>

class CEvent {
public:
    CEvent() = default;
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // -1 waits without limit; false on time-out. Milliseconds run on the
    // layer's clock.
    bool Wait(int32_t milliseconds);
    void Set();

private:
    bool m_bWaiting = false;
    int32_t m_nCounter = 0;
    // Counts Sets, so a sleeper can tell a real wake-up from a spurious one.
    uint64_t m_nGeneration = 0;
    QMutex m_lock;
    QWaitCondition m_condition;
};
