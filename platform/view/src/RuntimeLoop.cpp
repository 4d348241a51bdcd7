#include "view/RuntimeLoop.h"

#include "win32/clock.h"
#include "win32/virtual_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <algorithm>

namespace view {
namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

RuntimeLoop::RuntimeLoop(QObject* parent) : QObject(parent)
{
    m_dueTimer.setSingleShot(true);
    m_dueTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_dueTimer, &QTimer::timeout, this, &RuntimeLoop::OnDue);
    win32::SetLoopIntegration(this);
    Wake();  // whatever waited before the view came
}

RuntimeLoop::~RuntimeLoop() { win32::SetLoopIntegration(nullptr); }

void RuntimeLoop::Wake()
{
    // One wake event at a time is enough: its pump takes everything.
    if (!m_wakePending.exchange(true))
        QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

bool RuntimeLoop::event(QEvent* event)
{
    if (event->type() != kWakeEvent)
        return QObject::event(event);
    m_wakePending = false;
    if (!m_waits.empty())
        m_waits.back()->quit();  // the runtime's loop that waits takes it
    else
        PumpNow();
    return true;
}

void RuntimeLoop::OnDue()
{
    if (!m_waits.empty())
        m_waits.back()->quit();
    else
        PumpNow();
}

void RuntimeLoop::PumpNow()
{
    win32::PumpPendingMessages();
    ScheduleDue(win32::NextDueTime());
    emit idle();
}

void RuntimeLoop::Wait(std::optional<int64_t> dueMs)
{
    emit idle();
    ScheduleDue(dueMs);
    QEventLoop wait;
    m_waits.push_back(&wait);
    if (!m_wakePending)
        wait.exec();
    else
        QCoreApplication::sendPostedEvents(this, kWakeEvent);
    m_waits.pop_back();
}

void RuntimeLoop::ScheduleDue(std::optional<int64_t> dueMs)
{
    // Under the virtual clock time moves only when the driver says so.
    if (!dueMs || win32::IsVirtualClock()) {
        m_dueTimer.stop();
        return;
    }
    const int64_t left = std::max<int64_t>(*dueMs - win32::NowMs(), 0);
    const int64_t real = left == 0 ? 0 : win32::ToRealMs(left);
    m_dueTimer.start(static_cast<int>(std::min<int64_t>(real, 24 * 3600 * 1000)));
}

}  // namespace view
