// Types shared by the engine and the window: the observer interface, the
// state codes it reports, the worker's command word and the program-wide
// error code.
#pragma once

#include <atomic>
#include <cstdint>

class IStateChange {
public:
    virtual ~IStateChange() = default;
    // Called in the thread that reports.
    virtual void OnStateChange(uint32_t nState, uint32_t nStateItem) = 0;
};

// The worker's command word; 1 and 4 are not assigned.
enum WorkCommand : int32_t {
    CMD_IDLE = 0,
    CMD_DOWNLOAD = 2,
    CMD_EXIT = 3,
    CMD_BACKUP_NV = 5,
    CMD_RESUME_NV = 6,
    CMD_SEARCH_PORT = 7,
    CMD_CHECK_BOARD = 8,
};

// The nState codes of OnStateChange; 13, 14 and 20 are not assigned.
enum DldState : uint32_t {
    STATE_SEARCH_BEGIN = 0,
    STATE_FIND_PORT = 1,
    STATE_FIND_PORT_SUCCEED = 2,
    STATE_FIND_PORT_FAILED = 3,
    STATE_GET_DEVICE_INFO = 4,
    STATE_GET_DEVICE_INFO_WAIT = 5,
    STATE_GET_DEVICE_INFO_SUCCEED = 6,
    STATE_GET_DEVICE_INFO_FAILED = 7,
    STATE_SHOW_UPDATE_INFO = 8,
    STATE_NEED_PASSWORD = 9,
    STATE_BEGIN_DOWNLOAD = 10,
    STATE_DOWNLOADING = 11,
    STATE_UPDATE_SUCCEED = 12,
    STATE_UPDATE_FAILED = 15,
    STATE_ID_ERROR = 16,
    STATE_DOWNLOAD_FILE_SUCCEED = 17,
    STATE_BEGIN_BACKUP = 18,
    STATE_BACKUP_FAILED = 19,
    STATE_BEGIN_RESUME = 21,
    STATE_RESUME_FAILED = 22,
    STATE_RESUME_SUCCEED = 23,
    STATE_SHOW_DEVICE_INFO = 24,
};

// After these the engine reports nothing more for the update.
constexpr bool IsFinalState(uint32_t nState)
{
    return nState == STATE_UPDATE_SUCCEED || nState == STATE_UPDATE_FAILED ||
           nState == STATE_ID_ERROR || nState == STATE_BACKUP_FAILED ||
           nState == STATE_RESUME_FAILED;
}

// Values of ErrorCode, the program's last error and exit code.
enum : int32_t {
    ERR_NONE = 255,
    ERR_SUCCESS = 0,
    ERR_PORT_NOT_FOUND = 10,
    ERR_OPEN_PORT = 11,
    ERR_GET_DEVICE_INFO = 12,
    ERR_CHECK_PASSWORD = 13,
    ERR_BACKUP_NV = 14,
    ERR_SWITCH_DLOAD = 16,
    ERR_BOARD_CLASS = 17,
    ERR_BIN_FILE = 18,
    ERR_DOWNLOAD_FILE = 19,
    ERR_RESET_BOARD = 20,
    ERR_RESUME_NV = 21,
    ERR_RESUME_BOARD_VERSION = 22,
    ERR_CLOSE_PORT = 26,
    ERR_ALREADY_RUNNING = 29,
    // No work folder of this copy's own could be had in the start directory.
    ERR_WORK_FOLDER = 30,
};

// Written by the worker and read by the GUI or main thread, hence atomic.
extern std::atomic<int32_t> ErrorCode;
// Set when a board check succeeds; cleared once the download takes the device.
extern std::atomic<bool> g_bCardChecked;

// A step that set `code` and then succeeded puts ERR_NONE back, but only
// when nothing else has overwritten the code meanwhile.
inline void ClearErrorCode(int32_t code)
{
    int32_t expected = code;
    ErrorCode.compare_exchange_strong(expected, ERR_NONE);
}
