// Modal loops: every message is handled as the main loop would; an idle
// loop asks the idle handler (the UI driver) or waits.
#include "win32/modal.h"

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

// Keeps the frame stack right however the loop is left.
class FrameScope {
public:
    explicit FrameScope(ModalFrame& frame) { t_frames.push_back(&frame); }
    ~FrameScope() { t_frames.pop_back(); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

}  // namespace

bool RunModalLoop(const std::function<bool()>& done, ModalFrame& frame)
{
    FrameScope scope(frame);
    while (!done()) {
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

void SetModalIdleHandler(ModalIdleHandler handler)
{
    IdleHandler& idle = TheIdleHandler();
    std::lock_guard<std::mutex> lock(idle.mutex);
    idle.handler = std::move(handler);
}

}  // namespace win32
