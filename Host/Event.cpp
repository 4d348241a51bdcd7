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
