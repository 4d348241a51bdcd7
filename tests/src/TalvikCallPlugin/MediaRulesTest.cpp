// What the call logic decides about a call's media, directly: the codec
// override of MediaCodec.ini, what each negotiation does to a call's video,
// the pictures' areas and the volumes' range.
#include "HostFolder.h"

#include "call_logic/MediaRules.h"

#include "win32/text.h"

#include <gtest/gtest.h>

#include <vector>

using calllogic::VideoAction;

// Feeds tables of inputs straight to the rule functions and compares what they return, with no
// plug-in loaded and no call made. The codec rule reads real files, which the test writes into a
// folder of its own; the video, area and volume rules work on plain values. Each table row stands
// for itself, so rows can be added or moved freely.
TEST(MediaDecisions, OwnCodecsReplaceTheSetUpOnlyWhenMediaConfigIsExactlyOne)
{
    const clienttest::HostFolder folder("media");
    struct Row
    {
        const char* name;
        const char* file;  // NULL: no file
        bool own;
        std::wstring audio;
        std::wstring video;
    };
    // 300 characters, more than the 260 its row expects back: a codec that is too long is cut, not
    // refused, and the override still counts.
    const std::string longCodec(300, 'c');
    const std::string file1 = "[MediaCodec]\r\nMediaConfig=1\r\nAudioCodec=G711A,G729\r\nVideoCodec=H264\r\n";
    const std::string file2 = "[mediacodec]\r\nmediaconfig=1\r\naudiocodec=" + longCodec + "\r\n";
    // An override that is not taken leaves both texts as the caller had them. One that is taken
    // replaces both, so a codec the file does not name comes back empty instead of kept.
    const Row rows[] = {
        {"no file", nullptr, false, L"kept", L"kept"},
        {"both codecs", file1.c_str(), true, L"G711A,G729", L"H264"},
        {"names without case, a codec too long", file2.c_str(), true, std::wstring(260, L'c'), L""},
        {"no codecs", "[MediaCodec]\r\nMediaConfig=1\r\n", true, L"", L""},
        {"another value", "[MediaCodec]\r\nMediaConfig=2\r\nAudioCodec=G711A\r\n", false, L"kept", L"kept"},
        {"no number", "[MediaCodec]\r\nMediaConfig=yes\r\nAudioCodec=G711A\r\n", false, L"kept", L"kept"},
        {"another section", "[Media]\r\nMediaConfig=1\r\n", false, L"kept", L"kept"},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A name for each row, so that no row reads the file of the one before; the row without a
        // file asks for MediaCodec0.ini, which is not written.
        const std::string name = "MediaCodec" + std::to_string(index++) + ".ini";
        if (row.file != nullptr)
            folder.Write(name, row.file);
        std::wstring audio = L"kept";
        std::wstring video = L"kept";
        EXPECT_EQ(calllogic::ReadOwnCodecs(win32::WideFromUtf8(folder.Path(name)), audio, video), row.own);
        EXPECT_EQ(audio, row.audio);
        EXPECT_EQ(video, row.video);
    }
}

TEST(MediaDecisions, EachNegotiationDoesItsVideoStepsAndLeavesTheCallsVideoState)
{
    using enum VideoAction;
    struct Row
    {
        long callType;
        int before;
        std::vector<VideoAction> actions;
        int after;
    };
    // The order of the actions counts: from state 1, call type 1 sends the removal before the
    // release, and type 4 releases first. State 2 under type 2 sends the addition, applies, and
    // ends at 1. Types 0 and 5 do nothing and keep the state.
    const Row rows[] = {
        {1, 1, {SendRemoved, Release}, 0},
        {1, 0, {}, 0},
        {1, -1, {}, -1},
        {1, 2, {}, 2},
        {2, 1, {Apply}, 1},
        {2, 2, {SendAdded, Apply}, 1},
        {2, 0, {TraceMismatch}, 0},
        {2, -1, {TraceMismatch}, -1},
        {3, 0, {Apply}, 1},
        {3, -1, {Apply}, 1},
        {4, 1, {Release, SendRemoved}, 0},
        {4, 0, {Release}, 0},
        {4, 2, {Release}, 0},
        {0, 1, {}, 1},
        {5, 0, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.callType) + " from " + std::to_string(row.before));
        const calllogic::VideoPlan plan = calllogic::VideoPlanFor(row.callType, row.before);
        EXPECT_EQ(std::vector<VideoAction>(plan.actions.begin(), plan.actions.end()), row.actions);
        EXPECT_EQ(plan.videoState, row.after);
    }
}

TEST(MediaDecisions, AreasStartAtTheOriginAndVolumesStayWithinTheirRange)
{
    // The size is kept and the position dropped: 330 - 10 = 320 wide, 260 - 20 = 240 high.
    EXPECT_EQ(calllogic::AreaOf(RECT{10, 20, 330, 260}), (calllogic::VideoArea{0, 0, 320, 240}));
    EXPECT_EQ(calllogic::AreaOf(RECT{}), (calllogic::VideoArea{}));
    const RECT given{1, 2, 3, 4};
    const RECT copied = calllogic::RectOrZero(&given);
    EXPECT_EQ(copied.left + copied.top + copied.right + copied.bottom, 10);
    const RECT zero = calllogic::RectOrZero(nullptr);
    // The sides joined by OR give zero only if each of them is zero.
    EXPECT_EQ(zero.left | zero.top | zero.right | zero.bottom, 0);
    // Both ends, 0 and 100, pass unchanged; what lies beyond them moves to the nearer end.
    const std::pair<int, int> volumes[] = {{-5, 0}, {0, 0}, {55, 55}, {100, 100}, {150, 100}};
    for (const auto& [given, kept] : volumes)
        EXPECT_EQ(calllogic::ClampVolume(given), kept) << given;
}
