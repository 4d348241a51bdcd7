// The plug-in's device-event sink, registered with the host's device
// manager: events from any thread, always queued and handed to the plug-in
// class's static OnDeviceEvent on the thread that made the sink's hidden
// window (the host's UI thread). One sink per plug-in module.
#pragma once

#include "talvik/public/FuncTrace.h"
#include "talvik/public/IPluginSinks.h"
#include "talvik/public/NotifySink.h"

#include "mfc/frame.h"
#include "mfc/sync.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <new>
#include <string>

#define WM_DEVICEEVENT (WM_USER + 1112)

struct DeviceEventRecord
{
    int id;
    intptr_t param;  // for some events a pointer into the host's memory
};

template <class T>
class CDeviceEventSink : public IDeviceMgrEvent, public CFrameWnd
{
public:
    // The module's sink, made with its window on the calling thread the
    // first time, bound to `owner` every time. NULL when the window cannot
    // be made.
    static CDeviceEventSink* GetInstance(T* owner)
    {
        if (s_pInstance == nullptr) {
            CDeviceEventSink* sink = new (std::nothrow) CDeviceEventSink();
            if (sink == nullptr)
                return nullptr;
            if (!sink->Create(nullptr, L"Device Event", SINK_WINDOW_STYLE, CRect(0, 0, 0, 0), nullptr, nullptr, 0)) {
                delete sink;
                return nullptr;
            }
            s_pInstance = sink;
        }
        s_pInstance->m_pOwner.store(owner);
        return s_pInstance;
    }

    // Unbinds, drops what is still queued and destroys the window.
    static void DeleteInstance() { delete s_pInstance; }

    bool OnDeviceMgrEvent(int id, intptr_t param) override
    {
        {
            CSingleLock lock(&m_csQueue, TRUE);
            try {
                m_queue.push_back(DeviceEventRecord{id, param});
            } catch (...) {
                return false;
            }
        }
        TraceLine(TRACE_LEVEL_INFO, Origin("OnDeviceMgrEvent").c_str(), __FILE__, 114, std::to_string(id).c_str());
        return ::PostMessageW(m_hWnd, WM_DEVICEEVENT, 0, 0) != FALSE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_DEVICEEVENT)
            return CFrameWnd::WindowProc(message, wParam, lParam);
        return DeliverOldest();
    }

private:
    CDeviceEventSink() = default;

    ~CDeviceEventSink() override
    {
        m_pOwner.store(nullptr);
        if (s_pInstance == this)
            s_pInstance = nullptr;
        {
            CSingleLock lock(&m_csQueue, TRUE);
            m_queue.clear();
        }
        DestroyWindow();
    }

    // One record per message, off the queue before its handler runs.
    LRESULT DeliverOldest()
    {
        DeviceEventRecord record{};
        {
            CSingleLock lock(&m_csQueue, TRUE);
            if (m_queue.empty())
                return -1;
            record = m_queue.front();
            m_queue.pop_front();
        }
        if (m_pOwner.load() == nullptr)
            return -1;
        bool handled = false;
        try {
            handled = T::OnDeviceEvent(record.id, record.param);
        } catch (...) {
            // The handler's exceptions stay in the plug-in.
        }
        TraceLine(TRACE_LEVEL_INFO, Origin("WindowProc").c_str(), __FILE__, 136, std::to_string(record.id).c_str());
        return handled ? 1 : 0;
    }

    static std::string Origin(const char* method)
    {
        return std::string("CDeviceEventSink<class ") + T::kClassName + ">::" + method;
    }

    // Read by callers on any thread, written on the UI thread.
    std::atomic<T*> m_pOwner{nullptr};
    std::deque<DeviceEventRecord> m_queue;  // in arrival order
    CCriticalSection m_csQueue;

    inline static CDeviceEventSink* s_pInstance = nullptr;
};
