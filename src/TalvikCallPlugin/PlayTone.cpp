/*
 * Plays one sound file at a time per player through the Windows MCI commands, once or in a loop.
 * Starting a tone checks a switch word shared by all players, closes the previous device, opens
 * the file, reads its length and starts playback without waiting for its end. A loop runs on a
 * hidden window: MCI notifies it when a pass ends, and its procedure finds the player in a shared,
 * locked map and plays the same range again. The thread that first starts a loop must therefore
 * dispatch window messages, and must also destroy the player, since Windows lets only the creating
 * thread destroy a window.
 */
#include "call_tone/PlayTone.h"

#include "talvik/public/FuncTrace.h"

#include "win32/kernel.h"
#include "win32/messages.h"
#include "win32/text.h"
#include "win32/window.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

namespace {

constexpr wchar_t kNoticeClass[] = L"playtone";

// Every process starts with one bit set in each hexadecimal digit.
uint32_t g_dwPlaySwitch = 0x11111111u;

// The players behind the notice windows, and whether this module has the
// notice class registered.
struct Notices
{
    std::recursive_mutex lock;
    std::map<HWND, CPlayTone*> players;
    bool classRegistered = false;
};

Notices& TheNotices()
{
    static Notices notices;
    return notices;
}

void Trace(const char* function, const char* text)
{
    TraceLine(TRACE_LEVEL_INFO, function, __FILE__, __LINE__, text);
}

// A failure sets the value to 0, so PlayTone and GetAudiInfo can ignore the returned error without
// reading a stale result.
MCIERROR Status(MCIDEVICEID device, DWORD item, DWORD_PTR& value)
{
    MCI_STATUS_PARMS status{};
    status.dwItem = item;
    const MCIERROR error = mciSendCommandW(device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
    value = error == 0 ? status.dwReturn : 0;
    return error;
}

// MCI_WAIT is not given, so this returns once playback has started. A null window asks for no end
// notice, which is how a one-shot tone is played.
MCIERROR Play(MCIDEVICEID device, DWORD from, DWORD to, HWND notify)
{
    MCI_PLAY_PARMS play{};
    play.dwFrom = from;
    play.dwTo = to;
    DWORD flags = MCI_FROM | MCI_TO;
    if (notify != nullptr) {
        flags |= MCI_NOTIFY;
        play.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
    }
    return mciSendCommandW(device, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&play));
}

}  // namespace

CPlayTone::CPlayTone()
    : m_nReserved(0),
      m_nDeviceID(0),
      m_dwLength(0),
      m_dwFrom(0),
      m_dwTo(0),
      m_bReserved(1),
      m_bPlaying(FALSE),
      m_hNotifyWnd(nullptr),
      m_bLoop(FALSE)
{
}

// Delegating to the default constructor matters: the assignment leaves the device and window
// fields alone, so they must already be empty.
CPlayTone::CPlayTone(const CPlayTone& other) : CPlayTone()
{
    *this = other;
}

CPlayTone& CPlayTone::operator=(const CPlayTone& other)
{
    // The device and the notice window stay with the player that opened
    // them: two players closing one device would close it twice.
    if (this != &other) {
        m_nReserved = other.m_nReserved;
        m_strPath = other.m_strPath;
        m_bReserved = other.m_bReserved;
        m_bLoop = other.m_bLoop;
    }
    return *this;
}

CPlayTone::~CPlayTone()
{
    try {
        Close();
        Notices& notices = TheNotices();
        std::lock_guard<std::recursive_mutex> guard(notices.lock);
        // The map holds bare pointers, so the entry goes before the window does and NoticeProc can
        // no longer reach a dying player.
        if (m_hNotifyWnd != nullptr && notices.players.erase(m_hNotifyWnd) != 0)
            DestroyWindow(m_hNotifyWnd);
        m_hNotifyWnd = nullptr;
        // The class's procedure lives in this module: it goes with the last
        // window, so that no class outlives the module that unloads.
        if (notices.players.empty() && notices.classRegistered) {
            UnregisterClassW(kNoticeClass, nullptr);
            notices.classRegistered = false;
        }
    } catch (...) {
        // A player ends quietly.
    }
}

// A null path replays the stored one. A switched-off kind or an empty path returns before Close,
// leaving a running tone alone; with an empty path the new loop flag is already stored, and a
// running loop obeys it at its next notice.
void CPlayTone::PlayTone(const wchar_t* path, BOOL loop, E_PLAY_SWITCH kind)
{
    if (!GetPlaySwitch(kind)) {
        Trace("CPlayTone::PlayTone", "该铃音被关闭。");
        return;
    }
    if (path != nullptr)
        m_strPath = win32::AnsiFromWide(path);
    m_bLoop = loop;
    if (m_strPath.empty()) {
        Trace("CPlayTone::PlayTone", "传入的铃音路径为空。");
        return;
    }
    // The device id is overwritten below, so the old device has to be closed while its id is still
    // known.
    Close();

    const std::wstring element = win32::WideFromAnsi(m_strPath);
    MCI_OPEN_PARMSW open{};
    open.lpstrElementName = element.c_str();
    const MCIERROR opened =
        mciSendCommandW(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&open));
    // A file that does not open is not playing.
    if (opened != 0 || open.wDeviceID == 0)
        return;
    m_nDeviceID = open.wDeviceID;

    DWORD_PTR length = 0;
    Status(m_nDeviceID, MCI_STATUS_LENGTH, length);
    m_dwLength = static_cast<DWORD>(length);
    m_dwFrom = 0;
    m_dwTo = m_dwLength & 0x00FFFFFFu;

    if (loop)
        EnsureNoticeWindow();
    // Without a notice window the handle is null and a looping tone plays just once. If playback
    // fails, the device stays open until the next Close.
    if (Play(m_nDeviceID, m_dwFrom, m_dwTo, loop ? m_hNotifyWnd : nullptr) == 0)
        m_bPlaying = TRUE;
}

void CPlayTone::EnsureNoticeWindow()
{
    if (m_hNotifyWnd != nullptr)
        return;
    Notices& notices = TheNotices();
    std::lock_guard<std::recursive_mutex> guard(notices.lock);
    if (!notices.classRegistered) {
        WNDCLASSW windowClass{};
        windowClass.style = CS_HREDRAW;
        windowClass.lpfnWndProc = NoticeProc;
        windowClass.lpszClassName = kNoticeClass;
        // A failed registration leaves the flag false, so the next looping start by a player
        // without a window tries again.
        notices.classRegistered = RegisterClassW(&windowClass) != 0;
    }
    m_hNotifyWnd = CreateWindowExW(0, kNoticeClass, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (m_hNotifyWnd != nullptr)
        notices.players[m_hNotifyWnd] = this;
}

LRESULT CALLBACK CPlayTone::NoticeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != MM_MCINOTIFY)
        return DefWindowProcW(window, message, wParam, lParam);
    // Other outcomes, such as a pass aborted by closing its device, must not start the tone again.
    if (wParam == MCI_NOTIFY_SUCCESSFUL) {
        Notices& notices = TheNotices();
        std::lock_guard<std::recursive_mutex> guard(notices.lock);
        auto found = notices.players.find(window);
        if (found != notices.players.end()) {
            CPlayTone* player = found->second;
            // The flag may have been cleared since this pass began; the tone then ends here and
            // its device is closed.
            if (player->m_bLoop)
                Play(static_cast<MCIDEVICEID>(lParam), player->m_dwFrom, player->m_dwTo, window);
            else
                player->StopTone();
        }
    }
    return 0;
}

void CPlayTone::StopTone()
{
    Close();
}

// Harmless to repeat: the device is closed only while its id is nonzero.
void CPlayTone::Close()
{
    m_dwFrom = 0;
    if (m_nDeviceID != 0) {
        mciSendCommandW(m_nDeviceID, MCI_CLOSE, 0, 0);
        m_nDeviceID = 0;
        m_bPlaying = FALSE;
    }
    m_dwLength = 0;
}

// Stays TRUE after a one-shot tone has reached its end, until Close runs; RingTimerProc therefore
// compares position with length to detect the end.
BOOL CPlayTone::IsPlaying() const
{
    return m_bPlaying;
}

DWORD CPlayTone::GetAudiInfo(DWORD item)
{
    DWORD_PTR value = 0;
    Status(m_nDeviceID, item, value);
    return static_cast<DWORD>(value);
}

DWORD CPlayTone::GetMusicLength() const
{
    return m_dwLength;
}

std::string CPlayTone::GetMusicLength(tagFAST_TIME_FORMAT format)
{
    const int hours = static_cast<int>(m_dwLength & 0xFF);
    const int minutes = static_cast<int>((m_dwLength >> 8) & 0xFF);
    const int seconds = static_cast<int>((m_dwLength >> 16) & 0xFF);
    // Each part is at most 255, so the longest text, "255:255:255", takes 12 of the 16 bytes with
    // its terminator.
    char text[16] = {};
    switch (format) {
    case FAST_TIME_FORMAT_HM:
        if (!m_bPlaying)
            return "00:00";
        std::snprintf(text, sizeof text, "%2d:%2d", hours, minutes);
        break;
    case FAST_TIME_FORMAT_MS:
        if (!m_bPlaying)
            return "00:00";
        std::snprintf(text, sizeof text, "%2d:%2d", minutes, seconds);
        break;
    default:
        if (!m_bPlaying)
            return "00:00:00";
        std::snprintf(text, sizeof text, "%2d:%2d:%2d", hours, minutes, seconds);
        break;
    }
    return text;
}

// Three tests must pass: the two general bits and the kind's own. With the word at 0x11111111, a
// kind of 0x10 passes its own test and 0x20 fails.
bool CPlayTone::GetPlaySwitch(E_PLAY_SWITCH kind)
{
    const uint32_t word = g_dwPlaySwitch;
    return (word & PLAY_SWITCH_ALL) != 0 && (word & PLAY_SWITCH_NO_CALL_AUDIO) != 0 &&
           (word & static_cast<uint32_t>(kind)) != 0;
}

// The word is shared, so a change made through one player affects them all. It does not stop a
// running tone, and a loop's restart does not consult it.
bool CPlayTone::SetPlaySwitch(long mask, bool on)
{
    const uint32_t bits = static_cast<uint32_t>(mask);
    if (on)
        g_dwPlaySwitch |= bits;
    else
        g_dwPlaySwitch &= bits;
    char text[16] = {};
    std::snprintf(text, sizeof text, "%x", g_dwPlaySwitch);
    Trace("CPlayTone::SetPlaySwitch", text);
    return true;
}
