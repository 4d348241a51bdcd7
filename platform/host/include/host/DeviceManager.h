// The host's device manager: plug-ins register their device-event sinks,
// and any thread may raise a device event to every registered sink.
#pragma once

#include "host/CountedService.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IPluginSinks.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace host {

class DeviceManager : public CountedService<IDeviceMgr>
{
public:
    bool RegisterEventSink(IDeviceMgrEvent* sink) override;
    bool UnregisterEventSink(IDeviceMgrEvent* sink) override;  // true also for a sink never registered

    // Calls OnDeviceMgrEvent(id, param) of every registered sink, on the
    // calling thread. For DEVICE_EVENT_STATUS the param points to a copy of
    // `status` that stays readable until the manager ends; for any other id
    // it is `status`. Returns the number of sinks called.
    int RaiseDeviceEvent(int id, std::int32_t status);

    struct Registration
    {
        bool registered;  // false: unregistered
        IDeviceMgrEvent* sink;
    };
    std::vector<Registration> Registrations() const;  // every call, in order
    std::vector<IDeviceMgrEvent*> Sinks() const;      // registered now

    // The host's ending: no sink is called any more.
    void ForgetSinks();

private:
    mutable std::recursive_mutex m_lock;
    std::vector<IDeviceMgrEvent*> m_sinks;
    std::vector<Registration> m_registrations;
    std::deque<std::int32_t> m_statuses;  // deque: earlier elements never move
};

}  // namespace host
