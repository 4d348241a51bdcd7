// The plug-in's notify sink: host notifications from any thread, queued and
// handed to the plug-in object's OnNotify on the thread that made the sink's
// hidden window (the host's UI thread). Mode 1 runs the handler at once on
// the caller's thread. One sink per plug-in module.
#pragma once

#include "talvik/public/FuncTrace.h"
#include "talvik/public/IPluginSinks.h"
#include "talvik/public/PostedRecordSink.h"

#include <cstdint>
#include <string>

#define WM_NOTIFYSINK (WM_USER + 1111)

struct NotifyRecord
{
    int code;  // PluginNotifyCode
    intptr_t param;
    int mode;
};

template <class T>
class CNotifySink : public INotifySink, public CPostedRecordSink<CNotifySink<T>, T, NotifyRecord>
{
    friend CPostedRecordSink<CNotifySink<T>, T, NotifyRecord>;

public:
    static constexpr UINT kMessage = WM_NOTIFYSINK;
    static constexpr const wchar_t* kWindowTitle = L"Notify Sink";

    // IBaseInterface: the sink lives as long as its plug-in object.
    void Release() override {}
    int GetStatus() override { return 0; }

    int Notify(int code, intptr_t param, int mode) override
    {
        const NotifyRecord record{code, param, mode};
        if (mode == 1) {
            T* owner = this->BoundOwner();
            if (owner == nullptr)
                return -1;
            return Handle(*owner, record);
        }
        return this->Queue(record);
    }

private:
    CNotifySink() = default;
    ~CNotifySink() override = default;

    static LRESULT Deliver(T& owner, const NotifyRecord& record) { return Handle(owner, record); }

    // The handler's exceptions stay in the plug-in.
    static int Handle(T& owner, const NotifyRecord& record)
    {
        try {
            return owner.OnNotify(record.code, record.param, record.mode);
        } catch (...) {
            return -1;
        }
    }

    static void TraceQueued(const NotifyRecord& record)
    {
        TraceLine(TRACE_LEVEL_INFO, Origin("Notify").c_str(), __FILE__, 148, std::to_string(record.code).c_str());
    }

    static void TraceDelivered(const NotifyRecord& record)
    {
        TraceLine(TRACE_LEVEL_INFO, Origin("WindowProc").c_str(), __FILE__, 170, std::to_string(record.code).c_str());
    }

    static std::string Origin(const char* method)
    {
        return std::string("CNotifySink<class ") + T::kClassName + ">::" + method;
    }
};
