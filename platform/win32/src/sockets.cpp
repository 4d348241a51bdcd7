/*
 * Winsock startup calls for a platform with native sockets, and host name lookup to a dotted IPv4
 * string. WSAStartup and WSACleanup keep no state and report success. ResolveHostIPv4 uses the
 * function installed with SetHostResolver, or getaddrinfo when there is none; a mutex guards that
 * function, and an empty string means that no address was found.
 */
#include "win32/sockets.h"

#include <cstring>
#include <mutex>
#include <utility>

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData)
{
    if (lpWSAData != nullptr) {
        std::memset(lpWSAData, 0, sizeof(*lpWSAData));
        const WORD highest = MAKEWORD(2, 2);
        // The low byte is the major version: a request for 2.3 or 3.0 is answered with 2.2, while
        // 1.1 is returned unchanged.
        const bool above = LOBYTE(wVersionRequested) > 2 || (LOBYTE(wVersionRequested) == 2 && HIBYTE(wVersionRequested) > 2);
        lpWSAData->wVersion = above ? highest : wVersionRequested;
        lpWSAData->wHighVersion = highest;
        std::strcpy(lpWSAData->szDescription, "sockets of the C library");
        std::strcpy(lpWSAData->szSystemStatus, "Running");
    }
    return 0;
}

int WSACleanup() { return 0; }

namespace win32 {
namespace {

std::mutex& ResolverLock()
{
    static std::mutex lock;
    return lock;
}

std::function<std::string(const std::string&)>& Resolver()
{
    static std::function<std::string(const std::string&)> resolver;
    return resolver;
}

std::string SystemResolve(const std::string& name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::string();
    std::string text;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr)
            continue;
        char dotted[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof(dotted)) != nullptr) {
            text = dotted;
            break;
        }
    }
    ::freeaddrinfo(found);
    return text;
}

}  // namespace

std::string ResolveHostIPv4(const std::string& name)
{
    // getaddrinfo gets a C string, so a name with an embedded NUL would be looked up cut short.
    if (name.empty() || name.find('\0') != std::string::npos)
        return std::string();
    std::function<std::string(const std::string&)> resolver;
    {
        // The function is copied and then called without the lock, so a slow lookup does not block
        // SetHostResolver, and a resolver that calls it does not deadlock.
        std::lock_guard<std::mutex> lock(ResolverLock());
        resolver = Resolver();
    }
    return resolver ? resolver(name) : SystemResolve(name);
}

void SetHostResolver(std::function<std::string(const std::string&)> resolver)
{
    std::lock_guard<std::mutex> lock(ResolverLock());
    // An empty function brings back the system lookup.
    Resolver() = std::move(resolver);
}

}  // namespace win32
