// The tone player against the runtime's media control interface, on the
// virtual clock: the commands it sends, a looping play that starts again at
// its end, the switches that keep a tone quiet, and its length as text.
#include "HostTest.h"
#include "LoginFixture.h"
#include "MediaFiles.h"

#include "call_tone/PlayTone.h"

#include "win32/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One media command as the runtime recorded it.
struct Mci
{
    UINT command;
    DWORD flags;
    // The defaults let an expected command name only what it carries: kOpen and kClose leave these
    // at zero, and the comparison then demands zero in the record too.
    DWORD item = 0;
    DWORD from = 0;
    DWORD to = 0;

    // Compares all five fields. The device, the file and the result are not among them; a test
    // that needs those reads win32::SoundCalls itself.
    bool operator==(const Mci&) const = default;
};

// Keeps the order of sending, which the tests compare, and leaves out sound calls made through
// other functions.
std::vector<Mci> MciCalls()
{
    std::vector<Mci> calls;
    for (const win32::SoundCall& call : win32::SoundCalls()) {
        if (call.function == "mciSendCommandW")
            calls.push_back({call.command, call.flags, call.item, call.from, call.to});
    }
    return calls;
}

// The switch word as every process starts with it.
void RestoreSwitches()
{
    CPlayTone tone;
    // With false the word keeps only the mask's bits, with true it gains them, as the rows of the
    // switch test show. The first call therefore drops bits outside the mask and the second sets
    // those inside it. A temporary player is enough, since the word is shared by all players.
    tone.SetPlaySwitch(0x11111111, false);
    tone.SetPlaySwitch(0x11111111, true);
}

class PlayTone : public clienttest::HostTest
{
protected:
    // The switches come first, as an earlier test in the same process may have left them off. The
    // record is cleared last, so a test finds only its own commands.
    PlayTone()
    {
        RestoreSwitches();
        Write("ring.wav", clienttest::PcmWave(1000));  // one second
        win32::ClearSoundCalls();
    }
    ~PlayTone() override { RestoreSwitches(); }

    std::wstring Ring() const { return win32::WideFromUtf8(Path("ring.wav")); }
    // Counts the windows of the class a looping play makes to hear of its end; the tests use it to
    // see when that window comes and goes.
    size_t NoticeWindows()
    {
        win32::WindowQuery query;
        query.className = L"playtone";
        return Driver().FindAll(query).size();
    }
    std::vector<std::string> Lines() const { return clienttest::TextsOf("CPlayTone::PlayTone"); }

    // MCI_WAIT makes the open finish before it returns, so the length can be asked for at once.
    const Mci kOpen{MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT};
    const Mci kLength{MCI_STATUS, MCI_STATUS_ITEM, MCI_STATUS_LENGTH};
    // The end, 1000, is the length of ring.wav in milliseconds, as the status command before it
    // reports.
    const Mci kPlay{MCI_PLAY, MCI_FROM | MCI_TO, 0, 0, 1000};
    // MCI_NOTIFY is the one difference from kPlay: the end of the play is then told to the
    // player's window, which starts the next round.
    const Mci kLoop{MCI_PLAY, MCI_FROM | MCI_TO | MCI_NOTIFY, 0, 0, 1000};
    const Mci kClose{MCI_CLOSE, 0};
};

}  // namespace

TEST_F(PlayTone, OnePlayOpensWaitingReadsTheLengthAndPlaysItAll)
{
    CPlayTone tone;
    tone.PlayTone(Ring().c_str(), FALSE, PLAY_SWITCH_RING);
    EXPECT_EQ(MciCalls(), (std::vector<Mci>{kOpen, kLength, kPlay}));
    const std::vector<win32::SoundCall> calls = win32::SoundCalls();
    // Asserted, since the lines below index into the list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].sound, Ring());
    EXPECT_NE(calls[0].device, 0u);
    for (const win32::SoundCall& call : calls)
        EXPECT_EQ(call.result, 0u);
    EXPECT_TRUE(tone.IsPlaying());
    EXPECT_EQ(tone.GetMusicLength(), 1000u);
    EXPECT_EQ(NoticeWindows(), 0u);

    // Played to its end it stays open and playing, its position at its end:
    // the ring timer's sign to start it again.
    Driver().Advance(1500);
    EXPECT_TRUE(tone.IsPlaying());
    EXPECT_EQ(tone.GetAudiInfo(MCI_STATUS_POSITION), tone.GetMusicLength());

    win32::ClearSoundCalls();
    tone.StopTone();
    // Stopping sends the close alone, with no stop command before it. Without a device the length
    // and the position both read 0.
    EXPECT_EQ(MciCalls(), std::vector<Mci>{kClose});
    EXPECT_FALSE(tone.IsPlaying());
    EXPECT_EQ(tone.GetMusicLength(), 0u);
    EXPECT_EQ(tone.GetAudiInfo(MCI_STATUS_POSITION), 0u);
}

TEST_F(PlayTone, ALoopingPlayStartsAgainEachTimeTheClockPassesItsEnd)
{
    {
        // The inner block ends the player's life before the last check, which expects its window
        // to be gone.
        CPlayTone tone;
        tone.PlayTone(Ring().c_str(), TRUE, PLAY_SWITCH_RING);
        EXPECT_EQ(MciCalls(), (std::vector<Mci>{kOpen, kLength, kLoop}));
        EXPECT_EQ(NoticeWindows(), 1u);
        const UINT device = win32::SoundCalls().front().device;

        win32::ClearSoundCalls();
        // One millisecond short of the end nothing is sent; the next one brings the notice, and
        // the same device plays again without a new open.
        Driver().Advance(999);
        EXPECT_TRUE(MciCalls().empty());
        Driver().Advance(1);
        EXPECT_EQ(MciCalls(), std::vector<Mci>{kLoop});
        EXPECT_EQ(win32::SoundCalls().front().device, device);
        Driver().Advance(1000);
        // The record was not cleared since the first round, so both restarts are in it, at 1000
        // and at 2000 milliseconds.
        EXPECT_EQ(MciCalls(), (std::vector<Mci>{kLoop, kLoop}));

        // Played again, the player keeps its window and goes on looping.
        tone.PlayTone(Ring().c_str(), TRUE, PLAY_SWITCH_RING);
        EXPECT_EQ(NoticeWindows(), 1u);
        win32::ClearSoundCalls();
        Driver().Advance(1000);
        EXPECT_EQ(MciCalls(), std::vector<Mci>{kLoop});

        tone.StopTone();
        win32::ClearSoundCalls();
        // Time for three more rounds: none starts once the device is closed, though the window
        // stays until the player is destroyed.
        Driver().Advance(3000);
        EXPECT_TRUE(MciCalls().empty());
        EXPECT_EQ(NoticeWindows(), 1u);
    }
    EXPECT_EQ(NoticeWindows(), 0u);
}

TEST_F(PlayTone, AFileThatDoesNotOpenIsNotPlaying)
{
    CPlayTone tone;
    // A looping play is asked for on purpose: that no window exists afterwards shows that a failed
    // open leaves none behind.
    tone.PlayTone(win32::WideFromUtf8(Path("missing.wav")).c_str(), TRUE, PLAY_SWITCH_RING);
    const std::vector<win32::SoundCall> calls = win32::SoundCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, static_cast<UINT>(MCI_OPEN));
    EXPECT_EQ(calls[0].result, static_cast<DWORD>(MCIERR_FILE_NOT_FOUND));
    EXPECT_FALSE(tone.IsPlaying());
    EXPECT_EQ(tone.GetMusicLength(), 0u);
    EXPECT_EQ(NoticeWindows(), 0u);
}

TEST_F(PlayTone, WithoutAPathTheLastOnePlaysAgain)
{
    CPlayTone tone;
    tone.PlayTone(nullptr, FALSE, PLAY_SWITCH_RING);
    // A player that was never given a path has nothing to repeat: it writes a trace line and sends
    // no command.
    EXPECT_TRUE(MciCalls().empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{"传入的铃音路径为空。"});

    tone.PlayTone(Ring().c_str(), FALSE, PLAY_SWITCH_RING);
    win32::ClearSoundCalls();
    tone.PlayTone(nullptr, FALSE, PLAY_SWITCH_RING);
    // The device of the play before is still open and is closed first, which puts the new open at
    // index 1 of the record.
    EXPECT_EQ(MciCalls(), (std::vector<Mci>{kClose, kOpen, kLength, kPlay}));
    EXPECT_EQ(win32::SoundCalls()[1].sound, Ring());

    // A copy takes the path, not the device.
    CPlayTone copy(tone);
    EXPECT_FALSE(copy.IsPlaying());
    win32::ClearSoundCalls();
    copy.PlayTone(nullptr, FALSE, PLAY_SWITCH_RING);
    // No close leads here: the copy had no device of its own, and the original goes on playing.
    EXPECT_EQ(MciCalls(), (std::vector<Mci>{kOpen, kLength, kPlay}));
    EXPECT_TRUE(tone.IsPlaying());
}

TEST_F(PlayTone, TheSwitchesKeepATonePlayingOrQuiet)
{
    struct Row
    {
        const char* name;
        long mask;
        bool on;
        bool ring;  // GetPlaySwitch(PLAY_SWITCH_RING) afterwards
    };
    // The rows build on one another, as the word is not reset between them. With false only the
    // mask's bits stay, so clearing one switch takes its complement, as in the second row, and
    // PLAY_SWITCH_RING with false leaves the ring's bit alone. The ring sounds only with its own
    // bit, the call-audio bit and the master bit all set, which is why the fifth row is still
    // quiet and the sixth is not.
    const Row rows[] = {
        {"as the process starts", 0, true, true},
        {"a call's audio runs", ~static_cast<long>(PLAY_SWITCH_NO_CALL_AUDIO), false, false},
        {"the call ended", PLAY_SWITCH_NO_CALL_AUDIO, true, true},
        {"everything but the ring cleared", PLAY_SWITCH_RING, false, false},
        {"the call-audio switch alone back", PLAY_SWITCH_NO_CALL_AUDIO, true, false},
        {"the master switch back", PLAY_SWITCH_ALL, true, true},
    };
    CPlayTone tone;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(tone.SetPlaySwitch(row.mask, row.on));
        EXPECT_EQ(tone.GetPlaySwitch(PLAY_SWITCH_RING), row.ring);
        win32::ClearSoundCalls();
        clienttest::EmptyTrace();
        tone.PlayTone(Ring().c_str(), FALSE, PLAY_SWITCH_RING);
        EXPECT_EQ(tone.IsPlaying() != FALSE, row.ring);
        const std::vector<std::string> quiet = {"该铃音被关闭。"};
        EXPECT_EQ(Lines(), row.ring ? std::vector<std::string>{} : quiet);
        if (!row.ring) {
            EXPECT_TRUE(MciCalls().empty());
        }
        // Closes the device, so that the next row does not start with a tone still playing.
        tone.StopTone();
    }
    // Each change traces the word in hexadecimal.
    clienttest::EmptyTrace();
    // Adding no bits leaves the word as it is and only traces it: the ring, call-audio and master
    // bits that the last three rows left.
    tone.SetPlaySwitch(0, true);
    EXPECT_EQ(clienttest::TextsOf("CPlayTone::SetPlaySwitch"), std::vector<std::string>{"1011"});
}

TEST_F(PlayTone, TheLengthShowsItsPackedFieldsWhilePlaying)
{
    // 0x030201 milliseconds: the bytes 1, 2 and 3 from the lowest.
    Write("packed.wav", clienttest::PcmWave(0x030201));
    struct Row
    {
        tagFAST_TIME_FORMAT format;
        // Zeros are padded with 0 while nothing is open; the fields of an open file are padded
        // with a blank.
        const char* closed;
        const char* packed;
        const char* second;  // 1000 = 0x0003E8
    };
    // Each field is one byte of the length, not a converted time. For 1000 the bytes from the
    // lowest are 232, 3 and 0: HM shows the first two, MS the last two and HMS all three. A format
    // outside the enumeration, here 7, is shown as HMS.
    const Row rows[] = {
        {FAST_TIME_FORMAT_HM, "00:00", " 1: 2", "232: 3"},
        {FAST_TIME_FORMAT_MS, "00:00", " 2: 3", " 3: 0"},
        {FAST_TIME_FORMAT_HMS, "00:00:00", " 1: 2: 3", "232: 3: 0"},
        {static_cast<tagFAST_TIME_FORMAT>(7), "00:00:00", " 1: 2: 3", "232: 3: 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        // A new player for each row, since the closed text has to be read before anything was
        // opened.
        CPlayTone tone;
        EXPECT_EQ(tone.GetMusicLength(row.format), row.closed);
        tone.PlayTone(win32::WideFromUtf8(Path("packed.wav")).c_str(), FALSE, PLAY_SWITCH_RING);
        EXPECT_EQ(tone.GetMusicLength(row.format), row.packed);
        tone.PlayTone(Ring().c_str(), FALSE, PLAY_SWITCH_RING);
        EXPECT_EQ(tone.GetMusicLength(row.format), row.second);
    }
}
