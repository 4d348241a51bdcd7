// The Windows COM port calls over the port object (com_port.h).
#include "win32/comm.h"

#include "com_names.h"
#include "com_port.h"

namespace {

// Turns a handle into its port. On null the last error is already set, so the callers below just
// return FALSE.
win32::ComPort* Port(HANDLE handle)
{
    auto* port = win32::FromHandle<win32::ComPort>(handle);
    if (port == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   void* /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD /*dwFlagsAndAttributes*/, HANDLE /*hTemplateFile*/)
{
    int number = 0;
    if (!win32::ParseComName(lpFileName, &number)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A port is opened whole, for this caller alone.
    if (dwCreationDisposition != OPEN_EXISTING || dwShareMode != 0 ||
        (dwDesiredAccess & (GENERIC_READ | GENERIC_WRITE)) != (GENERIC_READ | GENERIC_WRITE)) {
        // Both access bits must be present: GENERIC_READ alone leaves the masked value unequal to
        // the pair and is refused here.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string device = win32::FindComPortDevice(number);
    if (device.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = ERROR_SUCCESS;
    // Carries the terminal's earlier settings from the open to the port, whose destructor writes
    // them back.
    termios saved {};
    const int fd = win32::OpenComTerminal(device, &saved, &error);
    if (fd < 0) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // Create owns the descriptor from here on and closes it itself when it fails, so the error
    // path below must not close it again.
    win32::ComPort* port = win32::ComPort::Create(fd, saved);
    if (port == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return win32::ToHandle(port);
}

// TRUE only if the whole size was read within the call. If 8 bytes are asked for and 3 are there,
// those 3 are copied, the count reads 0 and the call returns FALSE with ERROR_IO_PENDING; the
// port's thread adds the other 5 later. Buffer and record must therefore stay valid until the
// record completes. A null record is refused.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped)
{
    win32::ComPort* port = Port(hFile);
    return port != nullptr ? port->Read(lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped)
                           : FALSE;
}

// One write may be pending at a time; another started meanwhile fails with ERROR_INVALID_PARAMETER
// and leaves the first one running.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped)
{
    win32::ComPort* port = Port(hFile);
    return port != nullptr
               ? port->Write(lpBuffer, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped)
               : FALSE;
}

// Reads the outcome from the record alone; the handle is only checked for validity.
BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped, LPDWORD lpNumberOfBytesTransferred,
                         BOOL bWait)
{
    if (Port(hFile) == nullptr)
        return FALSE;
    // Blocking is not offered: a caller waits on the record's event first and then asks with bWait
    // FALSE.
    if (lpOverlapped == nullptr || bWait) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // This test has to come before InternalHigh is read, because completion stores the byte count
    // first and the status last.
    if (!HasOverlappedIoCompleted(lpOverlapped)) {
        SetLastError(ERROR_IO_INCOMPLETE);
        return FALSE;
    }
    const auto status = static_cast<DWORD>(lpOverlapped->Internal);
    // The count is handed out for failed transfers too: a 100-byte write cancelled after 40 bytes
    // gives 40, FALSE and ERROR_OPERATION_ABORTED.
    if (lpNumberOfBytesTransferred != nullptr)
        *lpNumberOfBytesTransferred = static_cast<DWORD>(lpOverlapped->InternalHigh);
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    return TRUE;
}

// Ends only the transfers and the wait that the calling thread itself started; those of other
// threads stay pending.
BOOL CancelIo(HANDLE hFile)
{
    win32::ComPort* port = Port(hFile);
    return port != nullptr ? port->Cancel() : FALSE;
}

// A wait still pending completes successfully with an event mask of 0, so its owner must be ready
// for a wake-up without an event.
BOOL SetCommMask(HANDLE hFile, DWORD dwEvtMask)
{
    win32::ComPort* port = Port(hFile);
    return port != nullptr ? port->SetMask(dwEvtMask) : FALSE;
}

// Needs EV_RXCHAR set through SetCommMask beforehand. While the wait is pending, lpEvtMask is kept
// and written on completion, so it must outlive the call.
BOOL WaitCommEvent(HANDLE hFile, LPDWORD lpEvtMask, LPOVERLAPPED lpOverlapped)
{
    win32::ComPort* port = Port(hFile);
    return port != nullptr ? port->WaitEvent(lpEvtMask, lpOverlapped) : FALSE;
}

BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat)
{
    win32::ComPort* port = Port(hFile);
    if (port == nullptr)
        return FALSE;
    // Line errors (framing, overrun) are not reported by a terminal.
    if (lpErrors != nullptr)
        *lpErrors = 0;
    return port->QueueSizes(lpStat);
}

BOOL PurgeComm(HANDLE hFile, DWORD dwFlags)
{
    win32::ComPort* port = Port(hFile);
    return port != nullptr ? port->Purge(dwFlags) : FALSE;
}

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB)
{
    win32::ComPort* port = Port(hFile);
    return port != nullptr ? port->GetState(lpDCB) : FALSE;
}

BOOL SetCommState(HANDLE hFile, const DCB* lpDCB)
{
    win32::ComPort* port = Port(hFile);
    return port != nullptr ? port->SetState(lpDCB) : FALSE;
}

// Fixed answers that do not depend on the terminal behind the handle.
BOOL GetCommProperties(HANDLE hFile, LPCOMMPROP lpCommProp)
{
    if (Port(hFile) == nullptr)
        return FALSE;
    if (lpCommProp == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lpCommProp = COMMPROP{};
    lpCommProp->wPacketLength = sizeof(COMMPROP);
    lpCommProp->wPacketVersion = 2;
    lpCommProp->dwServiceMask = SP_SERIALCOMM;
    lpCommProp->dwMaxBaud = BAUD_USER;
    lpCommProp->dwProvSubType = PST_RS232;
    return TRUE;
}
