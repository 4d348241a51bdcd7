#include "win32/handle.h"

#include <mutex>
#include <unordered_set>

namespace win32 {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_set<const void*> live;
};

// Never destroyed: objects may be closed by static destructors of other
// libraries after this one's would have run.
Registry& TheRegistry()
{
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

void RegisterKernelObject(const KernelObject* object)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.insert(object);
}

void UnregisterKernelObject(const KernelObject* object)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.erase(object);
}

bool IsLiveKernelObject(const void* object)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.live.count(object) != 0;
}

}  // namespace win32
