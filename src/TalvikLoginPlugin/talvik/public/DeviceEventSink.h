// The plug-in's device-event sink, registered with the host's device
// manager: events from any thread, always queued and handed to the plug-in
// class's static OnDeviceEvent on the thread that made the sink's hidden
// window (the host's UI thread). One sink per plug-in module.
#pragma once

#include "talvik/public/FuncTrace.h"
#include "talvik/public/IPluginSinks.h"
#include "talvik/public/PostedRecordSink.h"

#include <cstdint>
#include <string>

#define WM_DEVICEEVENT (WM_USER + 1112)

struct DeviceEventRecord
{
    int id;          // DeviceEventId
    intptr_t param;  // for some events a pointer into the host's memory
};

template <class T>
class CDeviceEventSink : public IDeviceMgrEvent, public CPostedRecordSink<CDeviceEventSink<T>, T, DeviceEventRecord>
{
    friend CPostedRecordSink<CDeviceEventSink<T>, T, DeviceEventRecord>;

public:
    static constexpr UINT kMessage = WM_DEVICEEVENT;
    static constexpr const wchar_t* kWindowTitle = L"Device Event";

    bool OnDeviceMgrEvent(int id, intptr_t param) override
    {
        return this->Queue(DeviceEventRecord{id, param}) != FALSE;
    }

private:
    CDeviceEventSink() = default;
    ~CDeviceEventSink() override = default;

    // The message answers the handler's true or false.
    static LRESULT Deliver(T& /*owner*/, const DeviceEventRecord& record)
    {
        try {
            return T::OnDeviceEvent(record.id, record.param) ? 1 : 0;
        } catch (...) {
            // The handler's exceptions stay in the plug-in.
            return 0;
        }
    }

    static void TraceQueued(const DeviceEventRecord& record)
    {
        TraceLine(TRACE_LEVEL_INFO, Origin("OnDeviceMgrEvent").c_str(), __FILE__, 114,
                  std::to_string(record.id).c_str());
    }

    static void TraceDelivered(const DeviceEventRecord& record)
    {
        TraceLine(TRACE_LEVEL_INFO, Origin("WindowProc").c_str(), __FILE__, 136, std::to_string(record.id).c_str());
    }

    static std::string Origin(const char* method)
    {
        return std::string("CDeviceEventSink<class ") + T::kClassName + ">::" + method;
    }
};
