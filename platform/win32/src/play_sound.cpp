// PlaySound and sndPlaySound: one sound at a time, on the layer's clock.
#include "audio_output.h"
#include "sound_records.h"
#include "win32/clock.h"

#include <mutex>

namespace {

// Plays a wave file on behalf of two entry points that differ only in the name they record. Before
// a new sound starts, the kept one is stopped. An asynchronous sound leaves its output and end
// time in one mutex-guarded record; a blocking one sleeps for its length and never enters that
// record.
struct Playing {
    std::mutex mutex;
    int64_t endMs = 0;
    bool loop = false;
    std::unique_ptr<win32::audio::Output> output;
};

Playing& ThePlaying()
{
    static Playing* playing = new Playing();
    return *playing;
}

void Stop()
{
    // Declared outside the locked block, so the old output is destroyed only after the mutex is
    // free.
    std::unique_ptr<win32::audio::Output> output;
    Playing& playing = ThePlaying();
    {
        std::lock_guard<std::mutex> lock(playing.mutex);
        playing.endMs = 0;
        playing.loop = false;
        output = std::move(playing.output);
    }
}

bool IsPlaying()
{
    Playing& playing = ThePlaying();
    std::lock_guard<std::mutex> lock(playing.mutex);
    // With a start at 10000 ms and a length of 1500, this holds up to 11499; a loop holds until
    // stopped.
    return playing.loop || win32::NowMs() < playing.endMs;
}

BOOL Play(LPCWSTR sound, DWORD flags)
{
    if (sound == nullptr || (flags & SND_PURGE) != 0) {
        Stop();
        return TRUE;
    }
    if ((flags & SND_MEMORY) != 0)
        return FALSE;  // sounds come from files only; there are no resources
    if ((flags & SND_NOSTOP) != 0 && IsPlaying())
        return FALSE;
    auto bytes = std::make_shared<std::string>();
    win32::WaveInfo wave;
    bool missing = false;
    // Loading comes before Stop, so a file that fails to load leaves the current sound playing.
    if (!win32::sound::LoadWave(sound, *bytes, wave, missing))
        return FALSE;
    Stop();
    const bool async = (flags & SND_ASYNC) != 0;
    // A loop needs SND_ASYNC too; a blocking call plays once.
    const bool loop = async && (flags & SND_LOOP) != 0;
    std::unique_ptr<win32::audio::Output> output = win32::audio::Start(bytes, wave, 0, wave.lengthMs, loop);
    if (!async) {
        Sleep(wave.lengthMs);
        return TRUE;
    }
    Playing& playing = ThePlaying();
    std::lock_guard<std::mutex> lock(playing.mutex);
    playing.endMs = win32::NowMs() + wave.lengthMs;
    playing.loop = loop;
    playing.output = std::move(output);
    return TRUE;
}

BOOL Recorded(const char* function, LPCWSTR sound, DWORD flags)
{
    // A blocking sound is therefore recorded only after it has ended.
    const BOOL result = Play(sound, flags);
    win32::SoundCall call;
    call.function = function;
    call.sound = sound != nullptr ? sound : L"";
    call.flags = flags;
    call.result = static_cast<DWORD>(result);
    win32::sound::Record(call);
    return result;
}

}  // namespace

BOOL PlaySoundW(LPCWSTR pszSound, HMODULE /*hmod*/, DWORD fdwSound) { return Recorded("PlaySoundW", pszSound, fdwSound); }

BOOL sndPlaySoundW(LPCWSTR lpszSound, UINT fuSound) { return Recorded("sndPlaySoundW", lpszSound, fuSound); }
