// Qt's event loop as the UI thread's one loop: the runtime's posted
// messages, sent messages and timers are handled from it, and the runtime's
// own loops (modal dialogs, boxes, menus) wait in it, so that the screen
// stays alive while they run. Timers stay on the runtime's clock: on the
// real clock a Qt timer only wakes the loop when the next one falls due; on
// the virtual clock (tests) only the driver moves time.
#pragma once

#include "win32/message_queue.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <vector>

class QEventLoop;

namespace view {

class RuntimeLoop : public QObject, public win32::LoopIntegration {
    Q_OBJECT
public:
    // Takes over the calling thread's waiting; that thread runs Qt.
    explicit RuntimeLoop(QObject* parent = nullptr);
    ~RuntimeLoop() override;

    // win32::LoopIntegration
    void Wake() override;
    void Wait(std::optional<int64_t> dueMs) override;

    // Handles what the runtime has waiting, then tells of the idle.
    void PumpNow();

signals:
    // The runtime has nothing left to do for now (after a pump, or when one
    // of its loops waits): the moment to read its windows.
    void idle();

protected:
    bool event(QEvent* event) override;

private:
    void ScheduleDue(std::optional<int64_t> dueMs);
    void OnDue();

    std::atomic<bool> m_wakePending{false};
    QTimer m_dueTimer;
    std::vector<QEventLoop*> m_waits;  // nested waits of the runtime's loops
};

}  // namespace view
