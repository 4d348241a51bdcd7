// Sound: PlaySound, sndPlaySound and the media control interface for wave
// files. Playing runs on the layer's clock (virtual in tests): positions
// and the end of a play follow it. Audio goes out only when
// WIN32_SOUND_DEVICE names an ALSA device; otherwise nothing is heard.
// Every call is recorded.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

#define SND_SYNC 0x00000000u
#define SND_ASYNC 0x00000001u
#define SND_NODEFAULT 0x00000002u
#define SND_MEMORY 0x00000004u
#define SND_LOOP 0x00000008u
#define SND_NOSTOP 0x00000010u
#define SND_PURGE 0x00000040u
#define SND_ALIAS 0x00010000u
#define SND_FILENAME 0x00020000u
#define SND_RESOURCE 0x00040004u

// FALSE for a missing file or one that is no PCM wave file. A sound plays
// alone: a new one stops the one before. Synchronous play takes the
// sound's length on the clock (on the UI thread under the virtual clock it
// moves the clock, as Sleep does). NULL or SND_PURGE stops the sound.
BOOL PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);
BOOL sndPlaySoundW(LPCWSTR lpszSound, UINT fuSound);

typedef UINT MCIDEVICEID;
typedef DWORD MCIERROR;

#define MCI_OPEN 0x0803u
#define MCI_CLOSE 0x0804u
#define MCI_PLAY 0x0806u
#define MCI_SEEK 0x0807u
#define MCI_STOP 0x0808u
#define MCI_STATUS 0x0814u

#define MCI_NOTIFY 0x00000001u
#define MCI_WAIT 0x00000002u
#define MCI_FROM 0x00000004u
#define MCI_TO 0x00000008u
#define MCI_OPEN_SHAREABLE 0x00000100u
#define MCI_OPEN_ELEMENT 0x00000200u
#define MCI_OPEN_ALIAS 0x00000400u
#define MCI_OPEN_TYPE 0x00002000u
#define MCI_STATUS_ITEM 0x00000100u

#define MCI_STATUS_LENGTH 0x00000001u
#define MCI_STATUS_POSITION 0x00000002u
#define MCI_STATUS_MODE 0x00000004u
#define MCI_STATUS_TIME_FORMAT 0x00000006u
#define MCI_STATUS_READY 0x00000007u

#define MCI_MODE_STOP 525u
#define MCI_MODE_PLAY 526u
#define MCI_FORMAT_MILLISECONDS 0u

// wParam of MM_MCINOTIFY (lParam: the device).
#define MCI_NOTIFY_SUCCESSFUL 0x0001u
#define MCI_NOTIFY_SUPERSEDED 0x0002u
#define MCI_NOTIFY_ABORTED 0x0004u
#define MCI_NOTIFY_FAILURE 0x0008u

#define MCIERR_INVALID_DEVICE_ID 257u
#define MCIERR_UNRECOGNIZED_COMMAND 261u
#define MCIERR_UNSUPPORTED_FUNCTION 274u
#define MCIERR_FILE_NOT_FOUND 275u
#define MCIERR_OUTOFRANGE 282u
#define MCIERR_INVALID_FILE 296u
#define MCIERR_NULL_PARAMETER_BLOCK 297u
#define MCIERR_MISSING_PARAMETER 317u

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};

struct MCI_OPEN_PARMSW {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCWSTR lpstrDeviceType;
    LPCWSTR lpstrElementName;
    LPCWSTR lpstrAlias;
};

struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

// OPEN (MCI_OPEN_ELEMENT: the wave file; device 0 and MCIERR_FILE_NOT_FOUND
// for a missing one), STATUS (length, position and mode in milliseconds),
// PLAY (MCI_FROM, MCI_TO; with MCI_NOTIFY, MM_MCINOTIFY to the callback
// window when it ends, or MCI_NOTIFY_ABORTED/SUPERSEDED when stopped,
// closed or played again), STOP, CLOSE. A closed or unknown device gives
// MCIERR_INVALID_DEVICE_ID.
MCIERROR mciSendCommandW(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam);

namespace win32 {

// A wave file's format and where its samples are.
struct WaveInfo {
    int channels = 0;
    int samplesPerSecond = 0;
    int bitsPerSample = 0;
    uint32_t bytesPerSecond = 0;
    size_t dataOffset = 0;
    uint32_t dataBytes = 0;
    uint32_t lengthMs = 0;
};
// False for anything but a RIFF WAVE of PCM samples (8, 16, 24 or 32 bits).
bool ParseWave(const std::string& bytes, WaveInfo& wave);

struct SoundCall {
    std::string function;  // "PlaySoundW", "sndPlaySoundW", "mciSendCommandW"
    std::wstring sound;    // the file as given (MCI_OPEN's element)
    DWORD flags = 0;
    UINT command = 0;  // MCI only: the command, device, item or range
    UINT device = 0;
    DWORD item = 0;
    DWORD from = 0;
    DWORD to = 0;
    DWORD result = 0;  // TRUE/FALSE, or the MCI error
};
std::vector<SoundCall> SoundCalls();
void ClearSoundCalls();

}  // namespace win32
