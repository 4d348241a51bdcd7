// Modal loops: every message is handled as the main loop would; an idle
// loop asks the idle handler (the UI driver) or waits.
#include "win32/modal.h"

#include "thread_queue.h"
#include "win32/message_queue.h"

#include <mutex>

namespace win32 {
namespace {

struct IdleHandler {
    std::mutex mutex;
    ModalIdleHandler handler;
};

IdleHandler& TheIdleHandler()
{
    static IdleHandler* idle = new IdleHandler();
    return *idle;
}

ModalIdleHandler CurrentIdleHandler()
{
    IdleHandler& idle = TheIdleHandler();
    std::lock_guard<std::mutex> lock(idle.mutex);
    return idle.handler;
}

thread_local std::vector<ModalFrame*> t_frames;
// Set by EndModalLoops until the outermost loop has returned.
thread_local bool t_ending = false;

// Keeps the frame stack right however the loop is left.
class FrameScope {
public:
    explicit FrameScope(ModalFrame& frame) { t_frames.push_back(&frame); }
    ~FrameScope()
    {
        t_frames.pop_back();
        if (t_frames.empty())
            t_ending = false;
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

// Ends the loop as nobody answering would.
void EndByDefault(ModalFrame& frame)
{
    frame.endedByDefault = true;
    if (frame.end)
        frame.end(frame.defaultResult);
}

}  // namespace

bool RunModalLoop(const std::function<bool()>& done, ModalFrame& frame)
{
    FrameScope scope(frame);
    while (!done()) {
        if (t_ending) {
            EndByDefault(frame);
            return false;
        }
        MSG msg{};
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
                return false;
            }
            ProcessMessage(msg);
            continue;
        }
        if (frame.abandoned)
            return false;
        if (const ModalIdleHandler handler = CurrentIdleHandler()) {
            handler(frame);
            if (frame.abandoned && !done())
                return false;
            continue;
        }
        WaitMessage();
    }
    return true;
}

bool RunModalLoop(const std::function<bool()>& done)
{
    ModalFrame frame;
    return RunModalLoop(done, frame);
}

ModalFrame* CurrentModalFrame() { return t_frames.empty() ? nullptr : t_frames.back(); }

void EndModalLoops()
{
    if (t_frames.empty())
        return;
    t_ending = true;
    // The innermost loop may be waiting in another event loop (the view's).
    user::ThreadQueue::Current()->Wake();
}

void SetModalIdleHandler(ModalIdleHandler handler)
{
    IdleHandler& idle = TheIdleHandler();
    std::lock_guard<std::mutex> lock(idle.mutex);
    idle.handler = std::move(handler);
}

}  // namespace win32
