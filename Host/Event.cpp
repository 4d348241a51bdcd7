#include "Event.h"

#include "ConditionWait.h"
#include "LogFile.h"
#include "win32/clock.h"

#include <QDeadlineTimer>

bool CEvent::Wait(int32_t milliseconds)
{
    QMutexLocker locker(&m_lock);
    const int32_t before = m_nCounter++;
    if (before < 0) {
        locker.unlock();
        Trace("Host\\Event", "Wait", "No wait!");
        return true;
    }
    m_bWaiting = true;
    // A wait of no time only looks: a condition wait that is due at once
    // may still sleep until the next tick of a coarse clock.
    if (milliseconds == 0)
        return false;
    const uint64_t generation = m_nGeneration;
    const QDeadlineTimer deadline = milliseconds < 0
                                        ? QDeadlineTimer(QDeadlineTimer::Forever)
                                        : QDeadlineTimer(win32::ToRealMs(milliseconds));
    while (m_nGeneration == generation) {
        if (!WaitOnCondition(m_condition, m_lock, deadline))
            return m_nGeneration != generation;
    }
    return true;
}

void CEvent::Set()
{
    QMutexLocker locker(&m_lock);
    m_condition.wakeAll();
    m_bWaiting = false;
    ++m_nGeneration;
    --m_nCounter;
}
