// ALSA output in a thread per sound; without ALSA at build time, none.
#include "audio_output.h"

#include <cstdlib>

#ifdef WIN32_HAVE_ALSA
#include <alsa/asoundlib.h>

#include <atomic>
#include <thread>
#endif

namespace win32::audio {
namespace {

// Plays a range of sample bytes through ALSA on a background thread. Start turns the millisecond
// range into byte offsets, opens and configures the device, and hands it to an AlsaOutput, whose
// thread writes blocks until the range ends or the atomic stop flag is set. Destroying that object
// stops the thread and closes the device.
std::string DeviceName()
{
    const char* name = std::getenv("WIN32_SOUND_DEVICE");
    return name != nullptr ? name : "";
}

#ifdef WIN32_HAVE_ALSA

// 8-bit samples are unsigned and wider ones signed; 24-bit ones are packed in three bytes, and a
// width not listed is taken as 32-bit.
snd_pcm_format_t FormatOf(int bits)
{
    switch (bits) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    default:
        return SND_PCM_FORMAT_S32_LE;
    }
}

class AlsaOutput : public Output {
public:
    AlsaOutput(snd_pcm_t* pcm, std::shared_ptr<const std::string> bytes, const WaveInfo& wave, size_t begin,
               size_t end, bool loop)
        : m_pcm(pcm), m_bytes(std::move(bytes)), m_frameBytes(static_cast<size_t>(wave.channels * wave.bitsPerSample / 8)),
          m_begin(begin), m_end(end), m_loop(loop), m_thread([this] { Run(); })
    {
    }

    ~AlsaOutput() override
    {
        // Run notices the flag between blocks. The join must come before the close, since Run uses
        // m_pcm until it returns.
        m_stop = true;
        m_thread.join();
        snd_pcm_close(m_pcm);
    }

private:
    void Run()
    {
        do {
            for (size_t at = m_begin; at + m_frameBytes <= m_end && !m_stop;) {
                const size_t frames = std::min<size_t>((m_end - at) / m_frameBytes, 1024);
                const snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, m_bytes->data() + at, frames);
                // After a successful recovery, from an underrun for instance, `at` has not moved,
                // so the same block is written again.
                if (written < 0 && snd_pcm_recover(m_pcm, static_cast<int>(written), 1) < 0)
                    return;
                if (written > 0)
                    at += static_cast<size_t>(written) * m_frameBytes;
            }
        } while (m_loop && !m_stop);
        // A stop discards what is still queued; a normal end lets it play out.
        if (m_stop)
            snd_pcm_drop(m_pcm);
        else
            snd_pcm_drain(m_pcm);
    }

    snd_pcm_t* m_pcm;
    std::shared_ptr<const std::string> m_bytes;
    const size_t m_frameBytes;
    const size_t m_begin, m_end;
    const bool m_loop;
    std::atomic<bool> m_stop{false};
    // Declared last, so that the members Run reads are initialised before the thread starts.
    std::thread m_thread;
};

#endif

}  // namespace

std::unique_ptr<Output> Start(std::shared_ptr<const std::string> bytes, const WaveInfo& wave, uint32_t fromMs,
                              uint32_t toMs, bool loop)
{
    const std::string device = DeviceName();
    if (device.empty() || bytes == nullptr)
        return nullptr;
#ifdef WIN32_HAVE_ALSA
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0)
        return nullptr;
    if (snd_pcm_set_params(pcm, FormatOf(wave.bitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(wave.channels), static_cast<unsigned>(wave.samplesPerSecond), 1,
                           100000) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    const size_t frameBytes = static_cast<size_t>(wave.channels * wave.bitsPerSample / 8);
    auto offset = [&](uint32_t ms) {
        // 64 bits, because 30000 ms at 176400 bytes a second passes 32. The result is cut to a
        // whole frame: 7 ms at 88200 bytes a second gives 617, and with 4-byte frames 616.
        const size_t at = static_cast<size_t>(static_cast<uint64_t>(ms) * wave.bytesPerSecond / 1000);
        return wave.dataOffset + std::min<size_t>(at - at % frameBytes, wave.dataBytes);
    };
    return std::make_unique<AlsaOutput>(pcm, std::move(bytes), wave, offset(fromMs), offset(toMs), loop);
#else
    (void)wave;
    (void)fromMs;
    (void)toMs;
    (void)loop;
    return nullptr;
#endif
}

}  // namespace win32::audio
