// Wave files, PlaySound and the media control interface, on the virtual
// clock.
#include "TestEnv.h"
#include "WindowFixture.h"

#include "win32/sound.h"
#include "win32/timer.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Wave files store the low byte first, so the bytes are split by hand and do not depend on the
// host's order.
void Put16(std::string& out, uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, uint32_t value)
{
    // The low half goes first as well: 8000 is 0x1F40 and is written as 40 1F 00 00.
    Put16(out, static_cast<uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

// A mono 8 kHz 16-bit wave of `ms` milliseconds.
std::string Wave(uint32_t ms, uint16_t format = 1)
{
    // Eight samples a millisecond at two bytes each make 16 bytes, so 300 ms are 4800 bytes.
    const uint32_t data = ms * 16;
    std::string out = "RIFF";
    // The RIFF size leaves out its own first eight bytes: the header is 44 bytes long, and 36 of
    // them follow.
    Put32(out, 36 + data);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, format);
    Put16(out, 1);
    Put32(out, 8000);
    // Bytes per second, 8000 samples of two bytes; next come the bytes per sample frame and the
    // bits per sample.
    Put32(out, 16000);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, data);
    out += std::string(data, '\0');
    return out;
}

class SoundTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The tests look up recorded calls by index, so calls from earlier tests must be gone.
        win32::ClearSoundCalls();
        testenv::WriteFile("ring.wav", Wave(300));
        testenv::WriteFile("noise.txt", "not a wave");
    }

    DWORD Status(MCIDEVICEID device, DWORD item, MCIERROR* error = nullptr)
    {
        // Zeroed, so a command that fails without filling in an answer reads as 0; callers that
        // need to tell the two apart pass error.
        MCI_STATUS_PARMS status{};
        status.dwItem = item;
        const MCIERROR result = mciSendCommandW(device, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status));
        if (error != nullptr)
            *error = result;
        return static_cast<DWORD>(status.dwReturn);
    }

    MCIDEVICEID Open(const wchar_t* file, MCIERROR* error = nullptr)
    {
        MCI_OPEN_PARMSW open{};
        // Set to a value that is not 0, so a failed open has to clear it for the tests that expect
        // device 0.
        open.wDeviceID = 99;
        open.lpstrElementName = file;
        const MCIERROR result =
            mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
        if (error != nullptr)
            *error = result;
        return open.wDeviceID;
    }
};

}  // namespace

TEST(Wave, FormatAndLengthFromTheChunks)
{
    struct Row {
        std::string bytes;
        bool valid;
        uint32_t lengthMs;
    };
    std::string withList = Wave(100);
    // Offset 12 lies just behind "WAVE", before the format chunk. The chunk declares three bytes
    // and takes four, so a parser that skipped the padding byte wrongly would lose its place.
    withList.insert(12, std::string("LIST\x03\0\0\0abc\0", 12));  // an odd chunk, padded
    std::string cut = Wave(100);
    // The header still declares 1600 bytes but 800 are left, so the length follows the data that
    // is there: 800 / 16 = 50 ms.
    cut.resize(cut.size() - 800);  // half the samples
    const Row rows[] = {
        {Wave(300), true, 300},
        {withList, true, 100},
        {cut, true, 50},
        {Wave(300, 3), false, 0},  // not PCM
        {Wave(300).substr(0, 30), false, 0},
        {"RIFF\x04\0\0\0WAVE", false, 0},
        {"not a wave at all", false, 0},
        {"", false, 0},
    };
    for (const Row& row : rows) {
        win32::WaveInfo wave;
        EXPECT_EQ(row.valid, win32::ParseWave(row.bytes, wave)) << row.bytes.size();
        EXPECT_EQ(row.lengthMs, wave.lengthMs) << row.bytes.size();
    }
    win32::WaveInfo wave;
    ASSERT_TRUE(win32::ParseWave(Wave(300), wave));
    EXPECT_EQ(1, wave.channels);
    EXPECT_EQ(8000, wave.samplesPerSecond);
    EXPECT_EQ(16, wave.bitsPerSample);
    // 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header come before the
    // samples.
    EXPECT_EQ(44u, wave.dataOffset);
}

TEST_F(SoundTest, PlaySoundRefusesMissingAndNonWaveFilesAndRecordsEverything)
{
    const DWORD start = GetTickCount();
    struct Row {
        const wchar_t* sound;
        DWORD flags;
        BOOL result;
        DWORD took;
    };
    // took is how far the call moves the virtual clock. An asynchronous play returns at once, and
    // a synchronous one takes the 300 ms of the wave. A null sound plays nothing and succeeds.
    const Row rows[] = {
        {L"ring.wav", SND_FILENAME | SND_ASYNC, TRUE, 0},
        {L"RING.WAV", SND_FILENAME | SND_SYNC, TRUE, 300},
        {L"missing.wav", SND_FILENAME | SND_ASYNC, FALSE, 0},
        {L"noise.txt", SND_FILENAME | SND_ASYNC, FALSE, 0},
        {nullptr, 0, TRUE, 0},
    };
    DWORD before = start;
    for (const Row& row : rows) {
        EXPECT_EQ(row.result, PlaySoundW(row.sound, nullptr, row.flags)) << (row.sound ? row.sound : L"(null)");
        EXPECT_EQ(before + row.took, GetTickCount());
        before = GetTickCount();
    }
    EXPECT_TRUE(sndPlaySoundW(L"ring.wav", SND_ASYNC));
    const std::vector<win32::SoundCall> calls = win32::SoundCalls();
    // The five rows and the sndPlaySoundW call; refused sounds are recorded with their result.
    ASSERT_EQ(6u, calls.size());
    EXPECT_EQ("PlaySoundW", calls[0].function);
    EXPECT_EQ(L"ring.wav", calls[0].sound);
    EXPECT_EQ(SND_FILENAME | SND_ASYNC, calls[0].flags);
    EXPECT_EQ(static_cast<DWORD>(FALSE), calls[2].result);
    EXPECT_EQ("sndPlaySoundW", calls[5].function);
}

TEST_F(SoundTest, ASoundThatMustNotStopAnotherWaits)
{
    EXPECT_TRUE(PlaySoundW(L"ring.wav", nullptr, SND_FILENAME | SND_ASYNC));
    // SND_NOSTOP gives way while the first wave is still playing; after its 300 ms the same call
    // succeeds.
    EXPECT_FALSE(PlaySoundW(L"ring.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    win32::AdvanceClock(300);
    EXPECT_TRUE(PlaySoundW(L"ring.wav", nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(PlaySoundW(nullptr, nullptr, SND_PURGE));
}

TEST_F(SoundTest, APlayWithNoticeRunsOnTheClockAndTellsItsWindow)
{
    const HWND window = Make();
    // Starts as an error, so the open has to write the 0 that is checked.
    MCIERROR error = 1;
    const MCIDEVICEID device = Open(L"ring.wav", &error);
    EXPECT_EQ(0u, error);
    EXPECT_NE(0u, device);
    EXPECT_EQ(300u, Status(device, MCI_STATUS_LENGTH));
    EXPECT_EQ(0u, Status(device, MCI_STATUS_POSITION));

    MCI_PLAY_PARMS play{};
    // The window that receives MM_MCINOTIFY when the play ends.
    play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    play.dwFrom = 0;
    play.dwTo = 300;
    EXPECT_EQ(0u, mciSendCommandW(device, MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO, reinterpret_cast<DWORD_PTR>(&play)));
    win32::AdvanceClock(150);
    EXPECT_EQ(150u, Status(device, MCI_STATUS_POSITION));
    EXPECT_EQ(MCI_MODE_PLAY, Status(device, MCI_STATUS_MODE));
    EXPECT_TRUE(Windows().Of(window, MM_MCINOTIFY).empty());
    // 150 and 149 make 299 ms, one short of the end, so no notice may have come yet. The next
    // millisecond brings it.
    win32::AdvanceClock(149);
    EXPECT_TRUE(Windows().Of(window, MM_MCINOTIFY).empty());
    win32::AdvanceClock(1);
    const std::vector<Logged> notices = Windows().Of(window, MM_MCINOTIFY);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(MCI_NOTIFY_SUCCESSFUL, notices[0].wParam);
    EXPECT_EQ(static_cast<LPARAM>(device), notices[0].lParam);
    // After the end the device stays open and stopped, with its position at the end of the wave.
    EXPECT_EQ(300u, Status(device, MCI_STATUS_POSITION));
    EXPECT_EQ(MCI_MODE_STOP, Status(device, MCI_STATUS_MODE));

    // Closing ends the device's number: a status query and a second close with it both fail.
    EXPECT_EQ(0u, mciSendCommandW(device, MCI_CLOSE, 0, 0));
    MCIERROR closed = 0;
    Status(device, MCI_STATUS_LENGTH, &closed);
    EXPECT_EQ(MCIERR_INVALID_DEVICE_ID, closed);
    EXPECT_EQ(MCIERR_INVALID_DEVICE_ID, mciSendCommandW(device, MCI_CLOSE, 0, 0));
}

TEST_F(SoundTest, OpensOfMissingFilesAndInterruptedPlays)
{
    MCIERROR error = 0;
    EXPECT_EQ(0u, Open(L"missing.wav", &error));
    EXPECT_EQ(MCIERR_FILE_NOT_FOUND, error);
    EXPECT_EQ(0u, Open(L"noise.txt", &error));
    EXPECT_EQ(MCIERR_INVALID_FILE, error);
    // A FIFO or a device under a sound's name is no sound, and is never
    // waited on or read without end.
    ::unlink("fifo.wav");
    ::unlink("zero.wav");
    ASSERT_EQ(0, ::mkfifo("fifo.wav", 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", "zero.wav"));
    for (const wchar_t* name : {L"fifo.wav", L"zero.wav"}) {
        EXPECT_EQ(0u, Open(name, &error));
        EXPECT_EQ(MCIERR_FILE_NOT_FOUND, error);
        EXPECT_FALSE(PlaySoundW(name, nullptr, SND_FILENAME | SND_ASYNC));
    }

    const HWND window = Make();
    const MCIDEVICEID device = Open(L"ring.wav");
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(window);
    // Beyond the 300 ms of the wave, so a play that uses MCI_TO is refused. The plays in the loop
    // leave that flag out, and this field does not count for them.
    play.dwTo = 400;
    EXPECT_EQ(MCIERR_OUTOFRANGE, mciSendCommandW(device, MCI_PLAY, MCI_TO, reinterpret_cast<DWORD_PTR>(&play)));
    struct Row {
        UINT command;
        DWORD_PTR flags;
        WPARAM notice;
    };
    // Each row breaks into a play that is 100 ms old. A second play with a notice supersedes the
    // first, while stop and close abort it.
    const Row rows[] = {
        {MCI_PLAY, MCI_NOTIFY, MCI_NOTIFY_SUPERSEDED},
        {MCI_STOP, 0, MCI_NOTIFY_ABORTED},
        {MCI_CLOSE, 0, MCI_NOTIFY_ABORTED},
    };
    for (const Row& row : rows) {
        // The first notice in the log is the one checked, so those of the row before must be gone.
        Windows().Clear();
        ASSERT_EQ(0u, mciSendCommandW(device, MCI_PLAY, MCI_NOTIFY | MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)));
        win32::AdvanceClock(100);
        EXPECT_EQ(0u, mciSendCommandW(device, row.command, row.flags, reinterpret_cast<DWORD_PTR>(&play)));
        // These notices come from a command and not from the clock running on, so the queue is
        // pumped to deliver them.
        win32::PumpPendingMessages();
        ASSERT_FALSE(Windows().Of(window, MM_MCINOTIFY).empty()) << row.command;
        EXPECT_EQ(row.notice, Windows().Of(window, MM_MCINOTIFY).at(0).wParam) << row.command;
        // The device is gone after a close and cannot be stopped, so this row has to come last.
        if (row.command == MCI_CLOSE)
            break;
        // The superseding play is still running with a notice of its own. Stopping and pumping
        // here gets that notice out before the next row clears the log.
        mciSendCommandW(device, MCI_STOP, 0, 0);
        win32::PumpPendingMessages();
    }
}

TEST_F(SoundTest, AWaitedPlayTakesItsTimeOnTheClock)
{
    const MCIDEVICEID device = Open(L"ring.wav");
    const DWORD start = GetTickCount();
    MCI_PLAY_PARMS play{};
    // Without MCI_TO the play runs to the end of the wave, so from 100 to 300 it takes 200 ms.
    play.dwFrom = 100;
    EXPECT_EQ(0u, mciSendCommandW(device, MCI_PLAY, MCI_FROM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&play)));
    EXPECT_EQ(start + 200, GetTickCount());
    EXPECT_EQ(300u, Status(device, MCI_STATUS_POSITION));
    mciSendCommandW(device, MCI_CLOSE, 0, 0);
    const std::vector<win32::SoundCall> calls = win32::SoundCalls();
    // Entry 0 is the open, so the play is entry 1.
    EXPECT_EQ(MCI_PLAY, calls[1].command);
    EXPECT_EQ(100u, calls[1].from);
    // The record holds the end actually used, although the caller left dwTo at 0.
    EXPECT_EQ(300u, calls[1].to);
}
