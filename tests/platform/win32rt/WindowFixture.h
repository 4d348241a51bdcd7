// Windows whose procedure records every message and lets a test answer
// some of them; the virtual clock, so that nothing waits in real time.
#pragma once

#include "win32/message_queue.h"
#include "win32/virtual_clock.h"
#include "win32/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// Registers a window class whose procedure logs each message, offers it to a handler the test may
// install, and otherwise passes it to DefWindowProcW. Log and handler sit in one recorder shared
// by the whole process, so the fixture empties both before a test. Tests make windows through the
// fixture, which remembers their handles and destroys the survivors at the end. They read the log
// back as copies, narrowed by window or message.
struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindows {
public:
    // Answers a message instead of DefWindowProcW when it returns a value.
    using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    static RecordingWindows& Instance()
    {
        // Built on first use, which registers the class; SetUp gets here before a test can call
        // Make.
        static RecordingWindows instance;
        return instance;
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        RecordingWindows& self = Instance();
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(self.m_mutex);
            // Logged before it is handled, so messages sent while handling this one come after it
            // in the log.
            self.m_log.push_back(Logged{hwnd, message, wParam, lParam});
            // Copied under the lock and called outside it: a handler or DefWindowProcW may send
            // more messages, which come back into Proc on the same thread, and a std::mutex cannot
            // be locked twice.
            handler = self.m_handler;
        }
        if (handler) {
            if (std::optional<LRESULT> answer = handler(hwnd, message, wParam, lParam))
                return *answer;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    void SetHandler(Handler handler)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handler = std::move(handler);
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.clear();
    }

    std::vector<Logged> Log()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }

    // The messages of one window (or all, for NULL) that are in `only`
    // (or all, when empty), in order.
    std::vector<UINT> Messages(HWND hwnd, const std::vector<UINT>& only = {})
    {
        std::vector<UINT> messages;
        for (const Logged& entry : Log()) {
            const bool wanted = only.empty() || std::find(only.begin(), only.end(), entry.message) != only.end();
            if ((hwnd == nullptr || entry.hwnd == hwnd) && wanted)
                messages.push_back(entry.message);
        }
        return messages;
    }

    std::vector<Logged> Of(HWND hwnd, UINT message)
    {
        std::vector<Logged> found;
        for (const Logged& entry : Log()) {
            if (entry.hwnd == hwnd && entry.message == message)
                found.push_back(entry);
        }
        return found;
    }

private:
    RecordingWindows()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = L"Recording";
        // Room for two 8-byte values, at offsets 0 and 8.
        wc.cbWndExtra = 16;
        RegisterClassW(&wc);
    }

    std::mutex m_mutex;
    std::vector<Logged> m_log;
    Handler m_handler;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win32::UseVirtualClock();
        Windows().Clear();
        Windows().SetHandler(nullptr);
    }

    void TearDown() override
    {
        // Handlers may hold references to locals of the test body, which are gone by now, so the
        // handler goes before DestroyWindow sends anything.
        Windows().SetHandler(nullptr);
        for (HWND hwnd : m_made) {
            // Destroying a parent or owner takes other windows of this list with it, and tests
            // destroy some themselves.
            if (IsWindow(hwnd))
                DestroyWindow(hwnd);
        }
        // Takes what is still queued, so that it does not turn up in the next test's log.
        win32::PumpPendingMessages();
    }

    RecordingWindows& Windows() { return RecordingWindows::Instance(); }

    HWND Make(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, RECT rect = RECT{10, 20, 310, 220},
              DWORD exStyle = 0, int id = 0, const wchar_t* title = L"")
    {
        // The rectangle holds edges but creation wants a size: the default gives 300 x 200 at (10,
        // 20). For a child window the menu argument carries its id.
        const HWND hwnd = CreateWindowExW(exStyle, L"Recording", title, style, rect.left, rect.top,
                                          rect.right - rect.left, rect.bottom - rect.top, parent,
                                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        if (hwnd != nullptr)
            m_made.push_back(hwnd);
        return hwnd;
    }

    std::vector<HWND> m_made;
};
