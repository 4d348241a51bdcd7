/*
 * Runs a plain function as a Qt event filter: Install hangs the hook on the watched object, and
 * the function's true stops an event.
 */
#include "EventHook.h"

namespace view {

EventHook* EventHook::Install(QObject* watched, Filter filter)
{
    auto* hook = new EventHook(watched, std::move(filter));
    watched->installEventFilter(hook);
    return hook;
}

EventHook::EventHook(QObject* parent, Filter filter) : QObject(parent), m_filter(std::move(filter)) {}

bool EventHook::eventFilter(QObject* watched, QEvent* event) { return m_filter(watched, event); }

}  // namespace view
