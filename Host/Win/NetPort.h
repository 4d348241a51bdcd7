// The byte port under the device link. The port never interprets bytes.
#pragma once

#include <cstdint>

// The port's own last error after a transfer that did not finish in time.
constexpr int32_t NETPORT_ERR_IO_TIMEOUT = 9;

class INetPort {
public:
    // True when all `nCount` bytes were handed over.
    virtual bool Write(const uint8_t* pData, int32_t nCount) = 0;
    // True when the call ended normally: `nCount` bytes read, or a wait
    // for data cancelled by Purge (then 0 bytes read); false on an error.
    virtual bool Read(uint8_t* pBuffer, uint32_t nCount, uint32_t* pRead) = 0;
    virtual int32_t GetLastError() = 0;
    virtual bool Close() = 0;
    // Ends a read that waits for data and drops what is queued both ways.
    virtual bool Purge() = 0;
    virtual ~INetPort() = default;
};
