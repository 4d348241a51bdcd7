// The media control interface for wave files: devices that play on the
// layer's clock and tell their callback window when a play ends.
#include "audio_output.h"
#include "sound_records.h"
#include "thread_queue.h"
#include "win32/clock.h"
#include "win32/message_queue.h"
#include "win32/virtual_clock.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace {

// An open wave file and its current or last play. The fields are read and changed under the mutex
// of Devices.
struct Device {
    std::shared_ptr<const std::string> bytes;
    win32::WaveInfo wave;
    bool playing = false;
    // Clock time at which the play stood at `from`; the current position is worked out from it
    // rather than counted.
    int64_t startMs = 0;
    DWORD from = 0;
    DWORD to = 0;
    DWORD position = 0;  // while stopped
    HWND notify = nullptr;  // a pending notification's window
    // Means something only to endQueue, so the two are set together and the action is cancelled on
    // that queue.
    uint64_t endAction = 0;
    std::shared_ptr<win32::user::ThreadQueue> endQueue;
    std::unique_ptr<win32::audio::Output> output;
};

// Ids count up from 1 and closed ones are not handed out again, which leaves 0 to mean no device.
// A map keeps references to a device valid while others are opened or closed.
struct Devices {
    std::recursive_mutex mutex;
    std::map<MCIDEVICEID, Device> open;
    MCIDEVICEID next = 1;
};

Devices& TheDevices()
{
    static Devices* devices = new Devices();
    return *devices;
}

DWORD PositionOf(const Device& device)
{
    if (!device.playing)
        return device.position;
    // With from 500, to 2000 and a start at 1000, the clock at 1700 gives 1200. At 3000 it gives
    // 2000, as the end caps it, and a clock behind the start counts as nothing played.
    const int64_t played = std::max<int64_t>(win32::NowMs() - device.startMs, 0);
    return static_cast<DWORD>(std::min<int64_t>(device.from + played, device.to));
}

// Ends a play early; a notification still pending is posted as `code`.
void Interrupt(MCIDEVICEID id, Device& device, WPARAM code)
{
    // Must come before `playing` is cleared, or PositionOf would return the old stored position.
    // On a stopped device this changes nothing.
    device.position = PositionOf(device);
    device.playing = false;
    device.output.reset();
    // Without this, the end action of the old play could finish a later play on the same device.
    if (device.endQueue != nullptr)
        device.endQueue->Cancel(device.endAction);
    device.endQueue = nullptr;
    if (device.notify != nullptr)
        PostMessageW(device.notify, MM_MCINOTIFY, code, static_cast<LPARAM>(id));
    // Cleared so that a second interrupt does not post the notification again.
    device.notify = nullptr;
}

// The end of a play, at its time on the clock.
void Finish(MCIDEVICEID id)
{
    Devices& devices = TheDevices();
    std::lock_guard<std::recursive_mutex> lock(devices.mutex);
    // The device is looked up anew because it may have been closed since the end was scheduled.
    // When both the scheduled action and WaitForEnd get here for one play, the second finds it
    // stopped and does nothing.
    auto it = devices.open.find(id);
    if (it == devices.open.end() || !it->second.playing)
        return;
    Device& device = it->second;
    device.position = device.to;
    device.playing = false;
    device.output.reset();
    device.endQueue = nullptr;
    if (device.notify != nullptr)
        PostMessageW(device.notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(id));
    device.notify = nullptr;
}

MCIERROR Open(DWORD_PTR flags, MCI_OPEN_PARMSW* params, win32::SoundCall& call)
{
    if (params == nullptr)
        return MCIERR_NULL_PARAMETER_BLOCK;
    // Cleared first, so the caller reads 0 as the id after a failed open.
    params->wDeviceID = 0;
    if ((flags & MCI_OPEN_ELEMENT) == 0 || params->lpstrElementName == nullptr)
        return MCIERR_MISSING_PARAMETER;
    // Noted before the load, so that a failed open is recorded with its sound too.
    call.sound = params->lpstrElementName;
    auto bytes = std::make_shared<std::string>();
    Device device;
    bool missing = false;
    // The wave is loaded into a local device before the lock is taken, so reading a file does not
    // hold up commands to other devices.
    if (!win32::sound::LoadWave(params->lpstrElementName, *bytes, device.wave, missing))
        return missing ? MCIERR_FILE_NOT_FOUND : MCIERR_INVALID_FILE;
    device.bytes = bytes;
    // A new device stands at 0 with the whole wave ahead of it.
    device.to = device.wave.lengthMs;
    Devices& devices = TheDevices();
    std::lock_guard<std::recursive_mutex> lock(devices.mutex);
    const MCIDEVICEID id = devices.next++;
    devices.open.emplace(id, std::move(device));
    params->wDeviceID = id;
    call.device = id;
    return 0;
}

MCIERROR Status(Device& device, DWORD_PTR flags, MCI_STATUS_PARMS* params, win32::SoundCall& call)
{
    if (params == nullptr)
        return MCIERR_NULL_PARAMETER_BLOCK;
    if ((flags & MCI_STATUS_ITEM) == 0)
        return MCIERR_MISSING_PARAMETER;
    call.item = params->dwItem;
    switch (params->dwItem) {
    case MCI_STATUS_LENGTH:
        params->dwReturn = device.wave.lengthMs;
        return 0;
    case MCI_STATUS_POSITION:
        params->dwReturn = PositionOf(device);
        return 0;
    case MCI_STATUS_MODE:
        // The clock may reach the end before Finish has run. `playing` is still true then, so the
        // position is compared as well and the mode already reads as stopped.
        params->dwReturn = PositionOf(device) < device.to && device.playing ? MCI_MODE_PLAY : MCI_MODE_STOP;
        return 0;
    case MCI_STATUS_TIME_FORMAT:
        params->dwReturn = MCI_FORMAT_MILLISECONDS;
        return 0;
    case MCI_STATUS_READY:
        params->dwReturn = TRUE;
        return 0;
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

MCIERROR Play(MCIDEVICEID id, Device& device, DWORD_PTR flags, MCI_PLAY_PARMS* params, win32::SoundCall& call)
{
    const DWORD length = device.wave.lengthMs;
    // Without MCI_FROM the play goes on from where the device stands. After a full play of a 3000
    // ms wave that is 3000, so the new play is empty and its end falls due at once.
    const DWORD from = (flags & MCI_FROM) != 0 && params != nullptr ? params->dwFrom : PositionOf(device);
    const DWORD to = (flags & MCI_TO) != 0 && params != nullptr ? params->dwTo : length;
    call.from = from;
    call.to = to;
    // Checked before anything is changed, so a bad range leaves a running play and its
    // notification alone. It also keeps `to - from` below from wrapping round.
    if (from > length || to > length || from > to)
        return MCIERR_OUTOFRANGE;
    const bool notify = (flags & MCI_NOTIFY) != 0 && params != nullptr;
    // Has to precede the assignments below, since it clears the output, queue and notification. An
    // earlier notification is superseded if this play asks for one too, and aborted if not.
    Interrupt(id, device, notify ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED);
    device.from = from;
    device.to = to;
    device.startMs = win32::NowMs();
    device.playing = true;
    device.notify = notify ? reinterpret_cast<HWND>(params->dwCallback) : nullptr;
    device.output = win32::audio::Start(device.bytes, device.wave, from, to, false);
    // The end is scheduled on the calling thread's queue, and the device holds on to that queue so
    // that Interrupt can cancel there.
    device.endQueue = win32::user::ThreadQueue::Current();
    // A start at 1000 with from 500 and to 2000 ends at 2500. The action captures the id and not
    // the device, which may be closed by then.
    device.endAction = device.endQueue->ScheduleAt(device.startMs + (to - from), [id] { Finish(id); });
    return 0;
}

MCIERROR Command(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR param, win32::SoundCall& call)
{
    // Handled before the lookup because there is no device yet; the other commands need the id of
    // an open one.
    if (message == MCI_OPEN)
        return Open(flags, reinterpret_cast<MCI_OPEN_PARMSW*>(param), call);
    Devices& devices = TheDevices();
    // Held for the whole command, so the device cannot be closed by another thread while Status,
    // Play or Interrupt uses it.
    std::lock_guard<std::recursive_mutex> lock(devices.mutex);
    auto it = devices.open.find(id);
    if (it == devices.open.end())
        return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
    case MCI_STATUS:
        return Status(it->second, flags, reinterpret_cast<MCI_STATUS_PARMS*>(param), call);
    case MCI_PLAY:
        return Play(id, it->second, flags, reinterpret_cast<MCI_PLAY_PARMS*>(param), call);
    case MCI_STOP:
        Interrupt(id, it->second, MCI_NOTIFY_ABORTED);
        return 0;
    case MCI_CLOSE:
        // The interrupt comes before the erase, so that the end action is cancelled and a waiting
        // window still gets its notification.
        Interrupt(id, it->second, MCI_NOTIFY_ABORTED);
        devices.open.erase(it);
        return 0;
    default:
        return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

// MCI_WAIT: the play's span passes on the clock before the call returns.
void WaitForEnd(MCIDEVICEID id)
{
    DWORD left = 0;
    {
        Devices& devices = TheDevices();
        std::lock_guard<std::recursive_mutex> lock(devices.mutex);
        auto it = devices.open.find(id);
        if (it == devices.open.end() || !it->second.playing)
            return;
        // What remains of the play: an end at 2000 and a position of 500 leave 1500 ms.
        left = it->second.to - PositionOf(it->second);
    }
    // The lock is released by now, so other threads can command devices during the sleep. They may
    // stop or close this one, which Finish checks for.
    Sleep(left);
    Finish(id);
}

}  // namespace

MCIERROR mciSendCommandW(MCIDEVICEID IDDevice, UINT uMsg, DWORD_PTR fdwCommand, DWORD_PTR dwParam)
{
    win32::SoundCall call;
    call.function = "mciSendCommandW";
    call.command = uMsg;
    call.device = IDDevice;
    call.flags = static_cast<DWORD>(fdwCommand);
    const MCIERROR result = Command(IDDevice, uMsg, fdwCommand, dwParam, call);
    call.result = result;
    // Recorded whatever the result, and before any wait, so the record of a waited play is made as
    // it starts and not when it ends.
    win32::sound::Record(call);
    if (result == 0 && uMsg == MCI_PLAY && (fdwCommand & MCI_WAIT) != 0)
        WaitForEnd(IDDevice);
    return result;
}
