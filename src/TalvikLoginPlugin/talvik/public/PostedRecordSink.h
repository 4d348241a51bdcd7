// A queue of records that any thread adds to and the thread that made the
// queue's hidden window takes from, one record per posted message, each
// handed to its owner there. One queue per Sink class and module.
//
// Sink derives from CPostedRecordSink<Sink, Owner, Record> and gives:
//
//   static constexpr UINT kMessage;                     // the posted message
//   static constexpr const wchar_t* kWindowTitle;       // its hidden window's
//   static LRESULT Deliver(Owner& owner, const Record& record);  // on that thread
//   static void TraceQueued(const Record& record);      // after queueing, before posting
//   static void TraceDelivered(const Record& record);   // after Deliver
//
// Deliver runs with no lock held and may run a modal loop: the records that
// arrive meanwhile are delivered inside it. An exception that leaves Deliver
// stays in the plug-in; the message then answers -1.
#pragma once

#include "mfc/frame.h"
#include "mfc/sync.h"

#include <atomic>
#include <deque>
#include <new>

// The sinks' hidden windows: an overlapped window, never shown.
inline constexpr DWORD SINK_WINDOW_STYLE = 0x00CF0000;

template <class Sink, class Owner, class Record>
class CPostedRecordSink : public CFrameWnd
{
public:
    // The module's sink, made with its window on the calling thread the
    // first time, bound to `owner` every time. NULL when the window cannot
    // be made.
    static Sink* GetInstance(Owner* owner)
    {
        if (s_pInstance == nullptr) {
            Sink* sink = new (std::nothrow) Sink();
            if (sink == nullptr)
                return nullptr;
            if (!sink->Create(nullptr, Sink::kWindowTitle, SINK_WINDOW_STYLE, CRect(0, 0, 0, 0), nullptr, nullptr,
                              0)) {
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

protected:
    CPostedRecordSink() = default;

    ~CPostedRecordSink() override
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

    CPostedRecordSink(const CPostedRecordSink&) = delete;
    CPostedRecordSink& operator=(const CPostedRecordSink&) = delete;

    // From any thread: queues the record and posts its message. FALSE when
    // it could not be queued; a failed post leaves the record queued for
    // the next message.
    BOOL Queue(const Record& record)
    {
        {
            CSingleLock lock(&m_csQueue, TRUE);
            try {
                m_queue.push_back(record);
            } catch (...) {
                return FALSE;
            }
        }
        Sink::TraceQueued(record);
        return ::PostMessageW(m_hWnd, Sink::kMessage, 0, 0);
    }

    // The bound owner, NULL once the sink is unbound.
    Owner* BoundOwner() const { return m_pOwner.load(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != Sink::kMessage)
            return CFrameWnd::WindowProc(message, wParam, lParam);
        return DeliverOldest();
    }

private:
    // One record per message. The record leaves the queue before its
    // handler runs, so that a handler running a modal loop sees the
    // records after it delivered there, each once.
    LRESULT DeliverOldest()
    {
        Record record{};
        {
            CSingleLock lock(&m_csQueue, TRUE);
            if (m_queue.empty())
                return -1;
            record = m_queue.front();
            m_queue.pop_front();
        }
        Owner* owner = m_pOwner.load();
        if (owner == nullptr)
            return -1;
        LRESULT result = -1;
        try {
            result = Sink::Deliver(*owner, record);
        } catch (...) {
            // The handler's exceptions stay in the plug-in.
        }
        Sink::TraceDelivered(record);
        return result;
    }

    // Read by callers on any thread, written on the window's thread.
    std::atomic<Owner*> m_pOwner{nullptr};
    std::deque<Record> m_queue;  // in arrival order
    CCriticalSection m_csQueue;

    inline static Sink* s_pInstance = nullptr;
};
