/*
 * Delivers notification codes to plug-in sinks and records each delivery with its result. Codes
 * the hold function wants back are queued until DeliverHeld sends them. An observer, if set, hears
 * of a delivery once its sink has returned.
 */
#include "host/NotifyService.h"

#include "host/Guid.h"

#include <algorithm>

namespace host {

NotifyService::NotifyService(TargetsFunction targets) : m_targets(std::move(targets)) {}

int NotifyService::NotifyPlugin(const char* guid, int code, int /*reserved1*/, int /*reserved2*/)
{
    // A null or empty GUID normalizes to nothing and matches no target, not even one whose own
    // GUID is empty.
    const std::string wanted = NormalizeGuid(guid);
    for (const Target& target : m_targets()) {
        if (!wanted.empty() && NormalizeGuid(target.guid.c_str()) == wanted)
            return Deliver(target, code, 0);
    }
    return 0;
}

int NotifyService::NotifyAllPlugins(int code, int /*reserved1*/, int /*reserved2*/, int /*reserved3*/)
{
    int result = 0;
    // The last target's result wins; it is 0 if that one was held or has no sink.
    for (const Target& target : m_targets())
        result = Deliver(target, code, 0);
    return result;
}

int NotifyService::Deliver(const Target& target, int code, int mode)
{
    if (target.sink == nullptr)
        return 0;
    // Once a code is held, later ones of that code queue behind it even if m_hold would now let
    // them through, which keeps their order.
    const bool holding = std::any_of(m_held.begin(), m_held.end(), [code](const Held& held) { return held.code == code; });
    if (holding || (m_hold && m_hold(code))) {
        m_held.push_back({target, code, mode});
        return 0;
    }
    // An index, since a nested delivery may grow the list during Notify and invalidate a
    // reference.
    size_t index;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        index = m_deliveries.size();
        m_deliveries.push_back({target.guid, target.name, code, mode, 0});
    }
    // Called without the lock, because a sink that notifies in turn comes back through Deliver.
    const int result = target.sink->Notify(code, 0, mode);
    Delivery done;
    std::function<void(const Delivery&)> observer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_deliveries[index].result = result;
        done = m_deliveries[index];
        observer = m_observer;
    }
    if (observer)
        observer(done);
    return result;
}

std::vector<Delivery> NotifyService::Deliveries() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_deliveries;
}

void NotifyService::SetHold(std::function<bool(int code)> hold)
{
    m_hold = std::move(hold);
}

bool NotifyService::DeliverHeld()
{
    if (m_held.empty())
        return false;
    // Taken first: a delivery may hold again what comes after it.
    std::vector<Held> held;
    held.swap(m_held);
    for (const Held& one : held) {
        // A plug-in ended since is no target any more.
        bool reachable = false;
        // Asked again for each item, as the delivery before it may have changed the targets.
        for (const Target& target : m_targets())
            reachable = reachable || target.sink == one.target.sink;
        if (reachable)
            Deliver(one.target, one.code, one.mode);
    }
    return true;
}

void NotifyService::SetObserver(std::function<void(const Delivery&)> observer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_observer = std::move(observer);
}

}  // namespace host
