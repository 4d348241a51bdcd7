#include "win32/sockets.h"

#include <cstring>

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData)
{
    if (lpWSAData != nullptr) {
        std::memset(lpWSAData, 0, sizeof(*lpWSAData));
        const WORD highest = MAKEWORD(2, 2);
        const bool above = LOBYTE(wVersionRequested) > 2 || (LOBYTE(wVersionRequested) == 2 && HIBYTE(wVersionRequested) > 2);
        lpWSAData->wVersion = above ? highest : wVersionRequested;
        lpWSAData->wHighVersion = highest;
        std::strcpy(lpWSAData->szDescription, "sockets of the C library");
        std::strcpy(lpWSAData->szSystemStatus, "Running");
    }
    return 0;
}

int WSACleanup() { return 0; }
