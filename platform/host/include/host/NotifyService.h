// The host's notification service: a notification goes to a plug-in's
// notify sink in queued mode (the plug-in runs it on its UI thread), and
// every delivery is recorded.
#pragma once

#include "host/CountedService.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IPluginSinks.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace host {

struct Delivery
{
    std::string guid;    // the plug-in's, as it gives it
    std::string plugin;  // its name
    int code;
    int mode;    // 0 queued, 1 run at once
    int result;  // what the sink answered
};

class NotifyService : public CountedService<INotifyService>
{
public:
    struct Target
    {
        std::string guid;
        std::string name;
        INotifySink* sink;
    };
    // The plug-ins that can be reached now, in load order.
    using TargetsFunction = std::function<std::vector<Target>()>;

    explicit NotifyService(TargetsFunction targets);

    // Notify(code, 0, 0) on the sink of the plug-in with that GUID (compared
    // without case and braces); 0 when there is none.
    int NotifyPlugin(const char* guid, int code, int reserved1, int reserved2) override;
    // The same for every plug-in in load order; the last sink's answer.
    int NotifyAllPlugins(int code, int reserved1, int reserved2, int reserved3) override;

    // One notification with the given mode, recorded like the others.
    int Deliver(const Target& target, int code, int mode);

    // In the order the notifications were sent (a delivery made inside
    // another's handler comes after it).
    std::vector<Delivery> Deliveries() const;

    // Called after each delivery returns.
    void SetObserver(std::function<void(const Delivery&)> observer);

private:
    TargetsFunction m_targets;
    mutable std::mutex m_lock;
    std::vector<Delivery> m_deliveries;
    std::function<void(const Delivery&)> m_observer;
};

}  // namespace host
