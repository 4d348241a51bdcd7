// The two callbacks the host calls into a plug-in, from any thread: the
// notify sink, which every plug-in hands out as a component, and the
// device-event sink, which a plug-in registers with the host's device
// manager (IDeviceMgr). Both belong to the plug-in and live as long as its
// plug-in object; the host never deletes them.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include <cstdint>

// The component id under which every plug-in hands out its notify sink.
inline constexpr int NOTIFY_SINK_ID = 0x6FFF0002;

// INotifySink::Notify's codes, sent by the host's notify service
// (INotifyService) with param 0.
inline constexpr int NOTIFY_LANGUAGE_CHANGED = 1;
inline constexpr int NOTIFY_LOGIN_SUCCESS = 105;
inline constexpr int NOTIFY_TEARDOWN = 112;      // end the components; the object stays
inline constexpr int NOTIFY_EXIT_REQUEST = 113;  // answered 1 when the exit goes on
inline constexpr int NOTIFY_UNREGISTER = 114;
// Sent by the login logic after a logout, to the call and conference logic:
// what belongs to the account that left (its calls, its stores) is let go.
inline constexpr int NOTIFY_LOGOUT = 115;

// Handed out by GetComponent(NOTIFY_SINK_ID) as its IBaseInterface.
class TALVIK_INTERFACE INotifySink : public virtual IBaseInterface
{
public:
    // 0: mode 1 runs the plug-in's handler at once on the caller's thread
    // and answers its result; any other mode queues the notification for
    // the plug-in's UI thread and answers non-zero when it was posted.
    // Codes the plug-in does not know are taken and ignored.
    virtual int Notify(int code, intptr_t param, int mode) = 0;
    ~INotifySink() override;
};

// OnDeviceMgrEvent's ids.
enum DeviceEventId : int {
    DEVICE_EVENT_REMOVED = 20102,  // the device is gone: the login logic ends the client
    DEVICE_EVENT_A = 20505,        // known; no plug-in acts on it
    // The device's state changed: param points to its 32-bit status, in
    // the device manager's memory, readable as long as the manager lives;
    // NULL carries no status. At 0 and 255 the login logic ends the client.
    DEVICE_EVENT_STATUS = 20507,
    DEVICE_EVENT_B = 20509,  // known; no plug-in acts on it
};

// Registered with the host's device manager, which calls every registered
// sink on the thread that raised the event. The sink answers true when it
// queued the event; the plug-in handles it later on its own UI thread.
class TALVIK_INTERFACE IDeviceMgrEvent
{
public:
    virtual bool OnDeviceMgrEvent(int id, intptr_t param) = 0;  // 0
    virtual ~IDeviceMgrEvent();
};
