/*
 * Keeps the sinks that want device events and calls them in order of registration when one is
 * raised. The recursive mutex lets a sink call back in on the same thread, while other threads
 * wait until the round is over.
 */
#include "host/DeviceManager.h"

#include <algorithm>

namespace host {

bool DeviceManager::RegisterEventSink(IDeviceMgrEvent* sink)
{
    if (sink == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The log takes every call, but a sink registered twice is called once per event, and one
    // unregister removes it.
    m_registrations.push_back({true, sink});
    if (std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
        m_sinks.push_back(sink);
    return true;
}

bool DeviceManager::UnregisterEventSink(IDeviceMgrEvent* sink)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_registrations.push_back({false, sink});
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
    return true;
}

int DeviceManager::RaiseDeviceEvent(int id, std::int32_t status)
{
    // The lock is held while the sinks run, so that no sink is unregistered
    // (and deleted) between being found and being called; sinks only queue.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    intptr_t param = status;
    if (id == DEVICE_EVENT_STATUS) {
        m_statuses.push_back(status);
        // Sinks get the address of the stored status, not its value. They may read it after this
        // call returns, so the element must stay where it is.
        param = reinterpret_cast<intptr_t>(&m_statuses.back());
    }
    // A copy, so a sink that registers or unregisters while being called does not upset the loop.
    const std::vector<IDeviceMgrEvent*> sinks = m_sinks;
    for (IDeviceMgrEvent* sink : sinks)
        sink->OnDeviceMgrEvent(id, param);
    return static_cast<int>(sinks.size());
}

std::vector<DeviceManager::Registration> DeviceManager::Registrations() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_registrations;
}

std::vector<IDeviceMgrEvent*> DeviceManager::Sinks() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_sinks;
}

void DeviceManager::ForgetSinks()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_sinks.clear();
}

}  // namespace host
