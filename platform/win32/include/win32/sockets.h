// Start-up and clean-up of the sockets library, which need nothing here:
// name lookups and address texts (gethostbyname, inet_ntoa) are the C
// library's own.
#pragma once

#include "win32/types.h"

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
