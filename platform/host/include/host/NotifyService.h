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

    // Says, on the UI thread, whether a notification of this code is to be
    // held back for now. A held one is answered 0 and kept, with every
    // one of the same code after it, in order, until DeliverHeld.
    void SetHold(std::function<bool(int code)> hold);
    // Delivers what was held, in order; false when nothing was.
    bool DeliverHeld();

private:
    struct Held
    {
        Target target;
        int code;
        int mode;
    };

    TargetsFunction m_targets;
    mutable std::mutex m_lock;
    std::vector<Delivery> m_deliveries;
    std::function<void(const Delivery&)> m_observer;
    std::function<bool(int code)> m_hold;
    std::vector<Held> m_held;
};

}  // namespace host
