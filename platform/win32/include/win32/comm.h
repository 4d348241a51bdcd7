// COM ports over Linux terminals. "\\.\COMn" is opened through CreateFileA,
// which finds the terminal for COMn (a mapping registered here, else the
// resolver that the device list installs, win32/comm_resolver.h), takes it
// for itself alone and sets it raw, 115200 baud, 8N1. Transfers are
// overlapped: a call that cannot finish at once returns ERROR_IO_PENDING
// and the port's own thread completes it in the background, as the system
// does on Windows.
#pragma once

#include "win32/win32.h"

#include <string>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define OPEN_EXISTING 3u
#define FILE_FLAG_OVERLAPPED 0x40000000u

#define ERROR_HANDLE_EOF 38
#define ERROR_IO_INCOMPLETE 996
#define ERROR_IO_PENDING 997

// The status an overlapped record holds while its transfer runs.
#define STATUS_PENDING 0x00000103u

// Event mask bits (only character arrival is watched).
#define EV_RXCHAR 0x0001u

// PurgeComm flags.
#define PURGE_TXABORT 0x0001u
#define PURGE_RXABORT 0x0002u
#define PURGE_TXCLEAR 0x0004u
#define PURGE_RXCLEAR 0x0008u

// DCB values.
#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define ONESTOPBIT 0
#define TWOSTOPBITS 2
#define DTR_CONTROL_DISABLE 0
#define DTR_CONTROL_ENABLE 1
#define RTS_CONTROL_DISABLE 0
#define RTS_CONTROL_ENABLE 1
#define RTS_CONTROL_HANDSHAKE 2

// COMMPROP values.
#define SP_SERIALCOMM 0x00000001u
#define PST_RS232 0x00000001u
#define BAUD_USER 0x10000000u

// Internal holds the transfer's status (STATUS_PENDING while it runs, 0 on
// success, else a last-error number) and InternalHigh the bytes moved.
struct OVERLAPPED {
    uintptr_t Internal;
    uintptr_t InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

// Read by the caller while the port's thread may complete the record.
inline bool HasOverlappedIoCompleted(const OVERLAPPED* lpOverlapped)
{
    return __atomic_load_n(&lpOverlapped->Internal, __ATOMIC_ACQUIRE) != STATUS_PENDING;
}

// Line settings.
struct DCB {
    DWORD DCBlength;
    DWORD BaudRate;
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
};
typedef DCB* LPDCB;

struct COMSTAT {
    DWORD cbInQue;
    DWORD cbOutQue;
};
typedef COMSTAT* LPCOMSTAT;

struct COMMPROP {
    WORD wPacketLength;
    WORD wPacketVersion;
    DWORD dwServiceMask;
    DWORD dwMaxTxQueue;
    DWORD dwMaxRxQueue;
    DWORD dwMaxBaud;
    DWORD dwProvSubType;
    DWORD dwCurrentTxQueue;
    DWORD dwCurrentRxQueue;
};
typedef COMMPROP* LPCOMMPROP;

// Opens "\\.\COMn" only (OPEN_EXISTING, no sharing). Fails with
// ERROR_FILE_NOT_FOUND when COMn leads to no terminal and with
// ERROR_ACCESS_DENIED when someone else has the port open.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   void* lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// Overlapped transfers on a port handle: TRUE when finished at once,
// else FALSE with ERROR_IO_PENDING while the port's thread completes it.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped);
// Only bWait FALSE: ERROR_IO_INCOMPLETE while the transfer runs.
BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped,
                         LPDWORD lpNumberOfBytesTransferred, BOOL bWait);
// Ends the transfers and waits that the calling thread started on the
// handle; they complete with ERROR_OPERATION_ABORTED.
BOOL CancelIo(HANDLE hFile);

BOOL SetCommMask(HANDLE hFile, DWORD dwEvtMask);
// Completes (and sets the record's event) when a character is waiting;
// fails at once on a terminal that has hung up.
BOOL WaitCommEvent(HANDLE hFile, LPDWORD lpEvtMask, LPOVERLAPPED lpOverlapped);
BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat);
BOOL PurgeComm(HANDLE hFile, DWORD dwFlags);
BOOL GetCommState(HANDLE hFile, LPDCB lpDCB);
BOOL SetCommState(HANDLE hFile, const DCB* lpDCB);
BOOL GetCommProperties(HANDLE hFile, LPCOMMPROP lpCommProp);

namespace win32 {

// COMn → terminal, for tests and tools that play the device; a mapping
// comes before the device list's resolver.
void MapComPort(int number, const std::string& ttyPath);
void UnmapComPort(int number);

}  // namespace win32
