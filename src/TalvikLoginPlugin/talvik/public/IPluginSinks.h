// The two callbacks the host calls into a plug-in, from any thread.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include <cstdint>

// Handed out by GetComponent(NOTIFY_SINK_ID) as its IBaseInterface.
class TALVIK_INTERFACE INotifySink : public virtual IBaseInterface
{
public:
    // Mode 1 runs the plug-in's handler at once on the caller's thread; any
    // other mode queues the notification for the plug-in's UI thread.
    virtual int Notify(int code, intptr_t param, int mode) = 0;  // 0
    ~INotifySink() override;
};

// Registered with the host's device manager.
class TALVIK_INTERFACE IDeviceMgrEvent
{
public:
    virtual bool OnDeviceMgrEvent(int id, intptr_t param) = 0;  // 0
    virtual ~IDeviceMgrEvent();
};
