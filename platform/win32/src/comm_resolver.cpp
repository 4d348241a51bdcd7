#include "win32/comm_resolver.h"

#include <mutex>
#include <utility>

namespace win32 {
namespace {

std::mutex& ResolverLock()
{
    static std::mutex lock;
    return lock;
}

// Function-local so that a resolver installed by another library's static
// initializer finds it constructed.
std::function<std::string(int)>& Resolver()
{
    static std::function<std::string(int)> resolver;
    return resolver;
}

}  // namespace

void SetComPortResolver(std::function<std::string(int)> resolver)
{
    std::lock_guard<std::mutex> lock(ResolverLock());
    Resolver() = std::move(resolver);
}

std::string ResolveComPort(int number)
{
    std::function<std::string(int)> resolver;
    {
        std::lock_guard<std::mutex> lock(ResolverLock());
        resolver = Resolver();
    }
    return resolver ? resolver(number) : std::string();
}

}  // namespace win32
