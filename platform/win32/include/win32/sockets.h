// Start-up and clean-up of the sockets library, which need nothing here:
// address texts (inet_ntoa) are the C library's own. Host names are looked
// up through ResolveHostIPv4, which tests can script.
#pragma once

#include "win32/types.h"

#include <functional>
#include <string>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

// 0, with the version asked for (up to 2.2) in the record.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WSACleanup();

namespace win32 {

// The first IPv4 address of a host name in dotted form (what gethostbyname
// and inet_ntoa give together); "" when the name does not resolve, is
// empty or holds a NUL.
std::string ResolveHostIPv4(const std::string& name);

// Answers ResolveHostIPv4 in place of the system's resolver ("" for a name
// that does not resolve); an empty function puts the system's back.
void SetHostResolver(std::function<std::string(const std::string&)> resolver);

}  // namespace win32
