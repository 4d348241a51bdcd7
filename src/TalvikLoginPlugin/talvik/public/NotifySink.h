// The plug-in's notify sink: host notifications from any thread, queued and
// handed to the plug-in object's OnNotify on the thread that made the sink's
// hidden window (the host's UI thread). Mode 1 runs the handler at once on
// the caller's thread. One sink per plug-in module.
#pragma once

#include "talvik/public/FuncTrace.h"
#include "talvik/public/IPluginSinks.h"

#include "mfc/frame.h"
#include "mfc/sync.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <new>
#include <string>

#define WM_NOTIFYSINK (WM_USER + 1111)

// The hidden windows of both sinks: an overlapped window, never shown.
inline constexpr DWORD SINK_WINDOW_STYLE = 0x00CF0000;

struct NotifyRecord
{
    int code;  // PluginNotifyCode
    intptr_t param;
    int mode;
};

template <class T>
class CNotifySink : public INotifySink, public CFrameWnd
{
public:
    // The module's sink, made with its window on the calling thread the
    // first time, bound to `owner` every time. NULL when the window cannot
    // be made.
    static CNotifySink* GetInstance(T* owner)
    {
        if (s_pInstance == nullptr) {
            CNotifySink* sink = new (std::nothrow) CNotifySink();
            if (sink == nullptr)
                return nullptr;
            if (!sink->Create(nullptr, L"Notify Sink", SINK_WINDOW_STYLE, CRect(0, 0, 0, 0), nullptr, nullptr, 0)) {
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

    // IBaseInterface: the sink lives as long as its plug-in object.
    void Release() override {}
    int GetStatus() override { return 0; }

    int Notify(int code, intptr_t param, int mode) override
    {
        if (mode == 1) {
            T* owner = m_pOwner.load();
            if (owner == nullptr)
                return -1;
            return Handle(*owner, NotifyRecord{code, param, mode});
        }
        {
            CSingleLock lock(&m_csQueue, TRUE);
            try {
                m_queue.push_back(NotifyRecord{code, param, mode});
            } catch (...) {
                return 0;
            }
        }
        TraceLine(TRACE_LEVEL_INFO, Origin("Notify").c_str(), __FILE__, 148, std::to_string(code).c_str());
        return ::PostMessageW(m_hWnd, WM_NOTIFYSINK, 0, 0);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_NOTIFYSINK)
            return CFrameWnd::WindowProc(message, wParam, lParam);
        return DeliverOldest();
    }

private:
    CNotifySink() = default;

    ~CNotifySink() override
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

    // One record per message. The record leaves the queue before its
    // handler runs, so that a handler running a modal loop sees the
    // records after it delivered there, each once.
    LRESULT DeliverOldest()
    {
        NotifyRecord record{};
        {
            CSingleLock lock(&m_csQueue, TRUE);
            if (m_queue.empty())
                return -1;
            record = m_queue.front();
            m_queue.pop_front();
        }
        T* owner = m_pOwner.load();
        if (owner == nullptr)
            return -1;
        const int result = Handle(*owner, record);
        TraceLine(TRACE_LEVEL_INFO, Origin("WindowProc").c_str(), __FILE__, 170, std::to_string(record.code).c_str());
        return result;
    }

    // The handler's exceptions stay in the plug-in.
    static int Handle(T& owner, const NotifyRecord& record)
    {
        try {
            return owner.OnNotify(record.code, record.param, record.mode);
        } catch (...) {
            return -1;
        }
    }

    static std::string Origin(const char* method)
    {
        return std::string("CNotifySink<class ") + T::kClassName + ">::" + method;
    }

    // Read by callers on any thread, written on the UI thread.
    std::atomic<T*> m_pOwner{nullptr};
    std::deque<NotifyRecord> m_queue;  // in arrival order
    CCriticalSection m_csQueue;

    inline static CNotifySink* s_pInstance = nullptr;
};
