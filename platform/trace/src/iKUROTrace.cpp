#include "trace/iKUROTrace.h"

#include "TraceFile.h"
#include "trace/TraceFormat.h"

#include <chrono>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

struct CiKUROTrace::Impl
{
    std::mutex lock;  // one line at a time, also within the one write
    int fd = -1;
    std::int64_t stampSecond = -1;  // the second `stamp` was formatted for
    std::string stamp;

    // The time stamp of now; the date and time part is formatted once a
    // second, only the milliseconds change between.
    const std::string& Stamp()
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
        if (ms / 1000 != stampSecond) {
            stampSecond = ms / 1000;
            stamp = trace::FormatStamp(stampSecond * 1000);
        }
        const int millis = static_cast<int>(ms % 1000);
        stamp[stamp.size() - 3] = static_cast<char>('0' + millis / 100);
        stamp[stamp.size() - 2] = static_cast<char>('0' + millis / 10 % 10);
        stamp[stamp.size() - 1] = static_cast<char>('0' + millis % 10);
        return stamp;
    }
};

namespace {

std::mutex g_registryLock;

// Trace objects live until the process ends (the library is never
// unloaded): modules trace from their own static destructors, after
// anything that could have owned them.
std::map<std::string, CiKUROTrace*>& Registry()
{
    static auto* registry = new std::map<std::string, CiKUROTrace*>;
    return *registry;
}

}  // namespace

CiKUROTrace::CiKUROTrace(Impl* impl) : m_pImpl(impl) {}

CiKUROTrace::~CiKUROTrace() = default;

CiKUROTrace* CiKUROTrace::instance(const char* path)
{
    // "./x" and "x" are one file, so one object and one descriptor.
    std::string_view spelled = path != nullptr ? path : "";
    while (spelled.starts_with("./"))
        spelled.remove_prefix(2);
    const std::string key(spelled);
    std::lock_guard<std::mutex> guard(g_registryLock);
    try {
        CiKUROTrace*& slot = Registry()[key];
        if (slot == nullptr) {
            auto* impl = new Impl;
            impl->fd = trace::OpenTraceFile(key);
            slot = new CiKUROTrace(impl);
        }
        return slot;
    } catch (const std::bad_alloc&) {
        // Out of memory: an object without a file, which drops its lines.
        static Impl nowhere;
        static CiKUROTrace fallback(&nowhere);
        return &fallback;
    }
}

void CiKUROTrace::Traceout(int level, const char* origin, const char* file, int line, const char* text)
{
    if (m_pImpl->fd < 0)
        return;
    try {
        std::lock_guard<std::mutex> guard(m_pImpl->lock);
        trace::WriteWhole(m_pImpl->fd, trace::FormatLine(m_pImpl->Stamp(), level, origin, file, line, text));
    } catch (...) {
        // A line that cannot be formatted is dropped; the caller never learns.
    }
}
