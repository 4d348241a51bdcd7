// CPlayTone: plays a sound file through the media control interface, once
// or over and over until stopped; the call logic rings incoming calls with
// it. A process-wide set of switches decides whether a tone of a kind may
// sound at all: tones go quiet while a call's audio runs. The call logic
// plug-in exports the class.
//
// A player is used from one thread at a time (its user serialises it);
// the notices of a looping play arrive on the thread that started it.
#pragma once

#include "talvik/public/InterfaceExport.h"

#include "win32/sound.h"
#include "win32/types.h"

#include <cstdint>
#include <string>

// The switch word's bits. Nothing plays the other set bits' kinds.
enum E_PLAY_SWITCH : long {
    PLAY_SWITCH_ALL = 0x1,               // the master switch
    PLAY_SWITCH_NO_CALL_AUDIO = 0x10,    // cleared while a call's audio runs
    PLAY_SWITCH_RING = 0x1000,           // the ring of incoming calls
};

// How GetMusicLength shows the length.
enum tagFAST_TIME_FORMAT : int {
    FAST_TIME_FORMAT_HMS = 0,  // hours, minutes, seconds; also any other value
    FAST_TIME_FORMAT_HM = 1,   // hours, minutes
    FAST_TIME_FORMAT_MS = 2,   // minutes, seconds
};

class TALVIK_EXPORT CPlayTone
{
public:
    CPlayTone();
    // A copy takes the source's path and settings but none of its device
    // or notice window: it starts closed.
    CPlayTone(const CPlayTone& other);
    CPlayTone& operator=(const CPlayTone& other);
    // Closes the device and destroys the notice window.
    ~CPlayTone();

    // Plays `path` (NULL: the path given last) when the switches let a
    // tone of `kind` sound; `loop` replays it from the start each time it
    // ends, until StopTone.
    void PlayTone(const wchar_t* path, BOOL loop, E_PLAY_SWITCH kind);
    // Stops and closes.
    void StopTone();
    // Set once a file opened and its play started; a tone that does not
    // loop stays playing after its end, until StopTone or the next play.
    BOOL IsPlaying() const;
    // A status item of the open device (MCI_STATUS_POSITION, ...); 0 when
    // none is open or it cannot tell.
    DWORD GetAudiInfo(DWORD item);
    // The open file's length as the device gave it; 0 when none is open.
    DWORD GetMusicLength() const;
    // The length's packed hours (lowest byte), minutes and seconds, each
    // "%2d", joined by ":"; zeros while not playing.
    std::string GetMusicLength(tagFAST_TIME_FORMAT format);

    // Whether the master switch and the call-audio switch are on and
    // `kind` shares a bit with the word.
    bool GetPlaySwitch(E_PLAY_SWITCH kind);
    // on: word |= mask; off: word &= mask (pass the complement of the bits
    // to clear). Always true.
    bool SetPlaySwitch(long mask, bool on);

private:
    // The notice window's procedure: a successful end replays a looping
    // player and closes another.
    static LRESULT CALLBACK NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void EnsureNoticeWindow();
    void Close();

    int32_t m_nReserved;
    MCIDEVICEID m_nDeviceID;
    DWORD m_dwLength;
    DWORD m_dwFrom;
    DWORD m_dwTo;
    std::string m_strPath;  // ANSI code page
    BYTE m_bReserved;
    BOOL m_bPlaying;
    HWND m_hNotifyWnd;
    BOOL m_bLoop;
};
