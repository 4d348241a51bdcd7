// Each call's audio and the plug-in's video through the call logic, the
// far end played by the engine's script and the channels' calls read from
// the engine's record: the set-up of a call's audio, a second call's, the
// codec override, the volumes and the microphone during a call, what each
// negotiation does to the video, and video added, shown and removed.
#include "CallFixture.h"

#include "talvik/public/IUICCallBasic.h"

#include "win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace calltest;
using zoph::script::PeerAct;
using zoph::script::PeerStep;
using zoph::script::RemoteAct;

namespace {

PeerStep Answer(LONG callType = ZOPH_CALL_TYPE_ONLY_AUDIO)
{
    PeerStep step;
    step.act = PeerAct::Answer;
    step.callType = callType;
    return step;
}

// The helpers read the media side: what was called on ZophAudio and ZophVideo, and what was put
// into the parameter sets. They read one running record, so a test clears it just before the step
// it measures.
class CallMedia : public CallTest
{
protected:
    void SetUp() override
    {
        StartCallLogic();
        ASSERT_NE(Call(), nullptr);
    }

    // The calls on one class's objects, as "method(arg, ...)", those of the
    // named methods only.
    static std::vector<std::string> ChannelCalls(const std::wstring& objectClass,
                                                 std::initializer_list<const char*> methods)
    {
        std::vector<std::string> found;
        const std::string prefix = Utf8(objectClass) + ".";
        for (const std::string& text : logintest::CallTexts(objectClass)) {
            const std::string call = text.substr(prefix.size());
            for (const char* method : methods) {
                // The bracket keeps a name from matching a longer one that begins with it.
                // "ZophAudio.put_InVolume(50)" has lost its ten-character prefix by now and is
                // kept as "put_InVolume(50)". The order stays the engine's, not that of the names
                // asked for.
                if (call.starts_with(std::string(method) + "("))
                    found.push_back(call);
            }
        }
        return found;
    }
    // The values the engine's parameter sets were given ("name=type:value").
    std::vector<std::string> SetValues(const char* name) const
    {
        std::vector<std::string> found;
        for (const std::string& value : PutValues(L"ZophDataSet")) {
            if (value.starts_with(std::string(name) + "="))
                found.push_back(value);
        }
        return found;
    }
    // The video events the call window heard.
    std::vector<Heard> VideoHeard() const
    {
        std::vector<Heard> heard;
        for (const Heard& each : CallHeard(false)) {
            if (std::get<0>(each) == CALL_EVT_VIDEO_ADDED || std::get<0>(each) == CALL_EVT_VIDEO_REMOVED)
                heard.push_back(each);
        }
        return heard;
    }
    // Whether the call has video: only then does a display switch reach
    // the channel.
    bool HasVideo(int id)
    {
        // This empties the engine's record and asks for the far end's picture to be hidden, so a
        // test reads what it needs before asking. StopOtherVideoDisplay returns 0 with or without
        // video; only a put_ShowRemote on the channel tells the two apart.
        zoph::script::ClearCalls();
        EXPECT_EQ(Call()->StopOtherVideoDisplay(id), 0);
        return !EngineCalls(L"ZophVideo", L"put_ShowRemote").empty();
    }
};

}  // namespace

TEST_F(CallMedia, AnAnsweredCallGetsItsChannelPortsAndCodecsThenTheNegotiatedParameters)
{
    const int id = Incoming(L"1002");
    zoph::script::ClearCalls();
    AcceptCallInfo info;
    info.lSessionID = id;
    ASSERT_EQ(Call()->AcceptCall(info), 0);
    Settle();

    const std::string session = std::to_string(id);
    // One list over six methods, so their order counts: the two switches, the port under the
    // session id, the codecs, and last both volumes, 50 as nothing in this test has set them.
    EXPECT_EQ(ChannelCalls(L"ZophAudio", {"put_EchoCancel", "put_NoiseSuppress", "AllocatePort", "GetCodecList",
                                           "put_InVolume", "put_OutVolume"}),
              (std::vector<std::string>{"put_EchoCancel(true)", "put_NoiseSuppress(true)",
                                        "AllocatePort(" + session + ")", "GetCodecList(3)", "put_InVolume(50)",
                                        "put_OutVolume(50)"}));
    EXPECT_EQ(SetValues("AudioPort"), std::vector<std::string>{"AudioPort=i4:20000"});
    EXPECT_EQ(SetValues("VideoPort"), std::vector<std::string>{"VideoPort=i4:30000"});
    EXPECT_EQ(SetValues("AudioCodec").size(), 1u);
    EXPECT_EQ(SetValues("VideoCodec").size(), 1u);
    const std::vector<zoph::script::Call> applied = EngineCalls(L"ZophAudio", L"ApplySessionParams");
    // Fatal, as the first entry's arguments are read next. The session id goes over as text, and
    // the negotiated parameters as XML of which just the root and the call type are compared.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].args[0], win32::WideFromUtf8(session));
    EXPECT_NE(applied[0].args[1].find(L"<root>"), std::wstring::npos);
    EXPECT_NE(applied[0].args[1].find(L"<CallType>1</CallType>"), std::wstring::npos);
    // The video channel made anew for the call; the tones quiet during it.
    EXPECT_EQ(Created(), (std::vector<std::string>{"ZophAudio", "ZophVideo"}));
    EXPECT_FALSE(TonesAllowed());
    EXPECT_EQ(SinkTotal(L"ZophAudio"), 1u);

    zoph::script::ClearCalls();
    // No Settle follows: the channels are let go inside HangupCall. On each channel the session's
    // parameters are first replaced by an empty text, then its port is given back; the tones are
    // allowed again and the sink is gone by the time it returns.
    EXPECT_EQ(Call()->HangupCall(id), 0);
    EXPECT_EQ(ChannelCalls(L"ZophAudio", {"ApplySessionParams", "ReleasePort"}),
              (std::vector<std::string>{"ApplySessionParams(" + session + ", )", "ReleasePort(" + session + ")"}));
    EXPECT_EQ(ChannelCalls(L"ZophVideo", {"ApplySessionParams", "ReleasePort"}),
              (std::vector<std::string>{"ApplySessionParams(" + session + ", )", "ReleasePort(" + session + ")"}));
    EXPECT_TRUE(TonesAllowed());
    EXPECT_EQ(SinkTotal(L"ZophAudio"), 0u);
}

TEST_F(CallMedia, ASecondCallGetsItsOwnChannelAndANewVideoChannelAndTheFirstIsLeftAlone)
{
    Talking(L"1002");
    unsigned firstAudio = 0;
    // Keeps the object number of the last ZophAudio made, which is the first call's channel; 0
    // means none was found. It has to be read before the record is cleared.
    for (const zoph::script::Call& call : EngineCalls(L"ZophAudio", L"Create"))
        firstAudio = call.object;
    ASSERT_NE(firstAudio, 0u);
    zoph::script::ClearCalls();
    Talking(L"1003");
    EXPECT_EQ(Created(), (std::vector<std::string>{"ZophAudio", "ZophVideo"}));
    // Every call recorded since, of whatever method, must be on another object: setting up the
    // second call does not touch the first one's channel.
    for (const zoph::script::Call& call : EngineCalls(L"ZophAudio"))
        EXPECT_NE(call.object, firstAudio) << Utf8(call.method);
}

TEST_F(CallMedia, TheCodecOverrideWritesItsTextsAloneAndTheNegotiationMakesTheChannel)
{
    // A video codec but no AudioCodec line: the override writes H263 for the one and an empty text
    // for the other, and the ports of the usual set-up are not written.
    Write("MediaCodec.ini", "[MediaCodec]\r\nMediaConfig=1\r\nVideoCodec=H263\r\n");
    zoph::script::ClearCalls();
    // No steps, so the call is placed but nothing is negotiated, and no channel is made yet.
    zoph::script::SetPeer(L"1002", {});
    int id = -1;
    ASSERT_EQ(Call()->StartCall("1002", "", 0, &id, 0, 0, 0, nullptr, nullptr), 0);
    Settle();
    EXPECT_EQ(SetValues("AudioCodec"), std::vector<std::string>{"AudioCodec=bstr:"});
    EXPECT_EQ(SetValues("VideoCodec"), std::vector<std::string>{"VideoCodec=bstr:H263"});
    EXPECT_TRUE(SetValues("AudioPort").empty());
    EXPECT_TRUE(Created().empty());
    // Not yet set up: a volume is kept but reaches no call.
    EXPECT_EQ(Call()->SetLoadSpeakerVolume(id, 60), -1);
    int volume = 0;
    EXPECT_EQ(Call()->GetLoadSpeakerVolume(0, &volume), 0);
    EXPECT_EQ(volume, 60);
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::SetLoadSpeakerVolume"),
              std::vector<std::string>{"catch COM Excepiton."});

    // The far end answers: the call has its record, so its channel comes.
    zoph::script::SetPeer(L"1004", {Answer()});
    ASSERT_EQ(Call()->StartCall("1004", "", 0, &id, 0, 0, 0, nullptr, nullptr), 0);
    Settle();
    EXPECT_EQ(Created(), std::vector<std::string>{"ZophAudio"});
    // This channel comes from the negotiation and not from the set-up before it, so no port is
    // allocated on it.
    EXPECT_TRUE(EngineCalls(L"ZophAudio", L"AllocatePort").empty());
    EXPECT_EQ(ChannelCalls(L"ZophAudio", {"put_OutVolume"}), std::vector<std::string>{"put_OutVolume(60)"});
    EXPECT_EQ(std::get<0>(CallHeard(false).back()), CALL_EVT_BEGIN_TALK);
}

TEST_F(CallMedia, VolumesAndTheMicrophoneReachTheCallsChannelAndItsVolumeEventsTheWindow)
{
    const int id = Talking(L"1002");
    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->SetLoadSpeakerVolume(id, 70), 0);
    // A level over 100 is cut to 100 before it reaches the channel.
    EXPECT_EQ(Call()->SetMicrophoneVolume(id, 130), 0);
    EXPECT_EQ(ChannelCalls(L"ZophAudio", {"put_OutVolume", "put_InVolume"}),
              (std::vector<std::string>{"put_OutVolume(70)", "put_InVolume(100)"}));

    Fake().events.clear();
    // The flag picks the event: true gives the in volume, false the out volume. The level is the
    // event's first value, and no session id goes with it.
    ASSERT_TRUE(zoph::script::ReportVolume(true, 40));
    ASSERT_TRUE(zoph::script::ReportVolume(false, 60));
    Settle();
    EXPECT_EQ(CallHeard(false), (std::vector<Heard>{{CALL_EVT_IN_VOLUME_CHANGE, 40, 0},
                                                     {CALL_EVT_OUT_VOLUME_CHANGE, 60, 0}}));

    // The microphone off: held and resumed, the call says so.
    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->DisposeAudioSend(id, false), 0);
    EXPECT_EQ(ChannelCalls(L"ZophAudio", {"put_CaptureEnabled", "ApplyDevices"}),
              (std::vector<std::string>{"put_CaptureEnabled(false)", "ApplyDevices()"}));
    EXPECT_EQ(Call()->HoldCall(id), 0);
    Settle();
    EXPECT_EQ(Call()->ResumeCall(id), 0);
    Settle();
    const std::vector<std::string> states = SetValues("audioState");
    // all_of is true of an empty list, so this makes sure that an audioState was sent at all.
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(std::all_of(states.begin(), states.end(),
                            [](const std::string& value) { return value == "audioState=i4:2"; }));
}

TEST_F(CallMedia, EachNegotiationDoesItsVideoStepsForTheCallsVideoState)
{
    struct Row
    {
        const char* name;
        std::function<int()> play;
        // The video events (-7 the call's id), whether the negotiated video
        // was applied and the channel let the session go, the mismatch
        // traced, and whether the call has video afterwards.
        std::vector<Heard> heard;
        bool applied;
        bool released;
        bool mismatch;
        bool video;
    };
    const auto outgoing = [this](LONG answered, int callType) {
        // Captured by value: the outer lambda has returned before play runs, and its arguments are
        // gone by then.
        return [this, answered, callType] { return Outgoing(L"1002", {Answer(answered)}, callType); };
    };
    // For a placed call, video needs both sides: an audio call answered with video stays without
    // it and the mismatch is traced, while a video call answered with audio drops it and tells the
    // window with 1 as the second value.
    const Row rows[] = {
        {"audio call answered with audio", outgoing(ZOPH_CALL_TYPE_ONLY_AUDIO, 0), {}, false, false, false, false},
        {"audio call answered with video", outgoing(ZOPH_CALL_TYPE_AUDIO_VIDEO, 0), {}, false, false, true, false},
        {"video call answered with audio", outgoing(ZOPH_CALL_TYPE_ONLY_AUDIO, 1),
         {{CALL_EVT_VIDEO_REMOVED, -7, 1}}, false, true, false, false},
        {"video call answered with video", outgoing(ZOPH_CALL_TYPE_AUDIO_VIDEO, 1), {}, true, false, false, true},
        {"incoming call of no type answered",
         [this] { return Talking(L"1002", ZOPH_CALL_TYPE_UNKNOWN); },
         {{CALL_EVT_VIDEO_ADDED, -7, 0}}, true, false, false, true},
        {"the far end adds video",
         [this] {
             const int id = Talking(L"1002");
             EXPECT_TRUE(zoph::script::Remote(L"1002", RemoteAct::AddVideo));
             Settle();
             return id;
         },
         {{CALL_EVT_VIDEO_ADDED, -7, 0}}, true, false, false, true},
        {"the far end removes video",
         [this] {
             // One removal gives two events: the 1 comes from the new negotiation, as in the video
             // call answered with audio, and the 0 from the engine's own report, as after
             // StopVideo. Applied is true as well, since the call had video first.
             const int id = Talking(L"1002", ZOPH_CALL_TYPE_AUDIO_VIDEO);
             EXPECT_TRUE(zoph::script::Remote(L"1002", RemoteAct::RemoveVideo));
             Settle();
             return id;
         },
         {{CALL_EVT_VIDEO_REMOVED, -7, 1}, {CALL_EVT_VIDEO_REMOVED, -7, 0}}, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new host, as its call may be left open. The plug-ins are unloaded before
        // the script and the recording window are reset; trace and record are emptied after the
        // start, so neither holds anything of going online.
        Unload();
        zoph::script::Reset();
        Fake().Reset();
        StartCallLogic();
        clienttest::EmptyTrace();
        zoph::script::ClearCalls();
        const int id = row.play();
        std::vector<Heard> heard = row.heard;
        for (Heard& each : heard)
            std::get<1>(each) = id;
        EXPECT_EQ(VideoHeard(), heard);
        // Read from the record of the play, so it must come before HasVideo, which clears that
        // record and may add a put_ShowRemote of its own.
        EXPECT_EQ(!EngineCalls(L"ZophVideo", L"put_ShowRemote").empty(), row.applied);
        const std::vector<std::string> released = ChannelCalls(L"ZophVideo", {"ApplySessionParams"});
        EXPECT_EQ(std::count(released.begin(), released.end(), "ApplySessionParams(" + std::to_string(id) + ", )") > 0,
                  row.released);
        EXPECT_EQ(clienttest::CountText("来电类型与媒体协商类型不一致."), row.mismatch ? 1u : 0u);
        // Set up as it should be: nothing tells the engine otherwise.
        EXPECT_TRUE(SetValues("videoState").empty());
        EXPECT_EQ(HasVideo(id), row.video);
    }
}

TEST_F(CallMedia, VideoIsAddedShownSwappedAndRemovedOnATalkingCall)
{
    const int id = Talking(L"1002");
    // The size is 330 - 10 by 250 - 10, so 320 by 240. The channel gets the area moved to the
    // origin, as LocalArea(0, 0, 320, 240) below.
    const RECT own{10, 10, 330, 250};
    const RECT other{0, 0, 176, 144};
    zoph::script::ClearCalls();
    Fake().events.clear();
    EXPECT_EQ(Call()->StartVideo(id, 11, 12, &own, &other), 0);
    Settle();
    EXPECT_EQ(ChannelCalls(L"ZophCallSession", {"ApplyVideo"}), std::vector<std::string>{"ApplyVideo()"});
    const std::vector<std::string> video = ChannelCalls(
        L"ZophVideo", {"put_LocalWindow", "put_RemoteWindow", "LocalArea", "RemoteArea", "put_LocalAddr",
                       "put_LocalPort", "put_RemoteAddr", "put_RemotePort", "put_CodecA", "put_CodecB",
                       "put_ShowRemote"});
    // Fatal, because entries up to index 10 are read below. The checks rely on the order: windows
    // and areas first, then the addresses, the two codecs at 8 and 9, and last the far end's
    // picture switched on.
    ASSERT_EQ(video.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(video.begin(), video.begin() + 4),
              (std::vector<std::string>{"put_LocalWindow(11)", "put_RemoteWindow(12)", "LocalArea(0, 0, 320, 240)",
                                        "RemoteArea(0, 0, 176, 144)"}));
    EXPECT_EQ(video[4], "put_LocalAddr(127.0.0.1)");
    EXPECT_EQ(video[8].substr(0, 11), "put_CodecA(");
    // "put_CodecA" is ten characters long, so the comparison starts at the bracket: both codec
    // settings must get the same argument.
    EXPECT_EQ(video[8].substr(10), video[9].substr(10));
    EXPECT_EQ(video[10], "put_ShowRemote(true)");
    EXPECT_TRUE(SetValues("videoState").empty());
    EXPECT_EQ(VideoHeard(), std::vector<Heard>{Heard(CALL_EVT_VIDEO_ADDED, id, 0)});

    // The pictures shown and hidden, swapped and swapped back.
    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->StopMyVideoDisplay(id), 0);
    EXPECT_EQ(Call()->ResumeOtherVideoDisplay(id), 0);
    EXPECT_EQ(ChannelCalls(L"ZophVideo", {"put_ShowLocal", "put_ShowRemote", "Refresh"}),
              (std::vector<std::string>{"put_ShowLocal(false)", "Refresh()", "put_ShowRemote(true)", "Refresh()"}));
    // 0 means that the own picture is the main one, here 320 wide against 176. After a swap it has
    // the 176 by 144 area and the answer is -1.
    EXPECT_EQ(Call()->IsMyVideoShowMainSide(id), 0);
    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->ChangeVideoRect(id), 0);
    EXPECT_EQ(Call()->IsMyVideoShowMainSide(id), -1);
    EXPECT_EQ(Call()->ChangeVideoRect(id), 0);
    EXPECT_EQ(Call()->IsMyVideoShowMainSide(id), 0);
    // A swap exchanges windows and areas together, and a second one restores the first state
    // exactly. Nothing else is called on the channel.
    EXPECT_EQ(logintest::CallTexts(L"ZophVideo"),
              (std::vector<std::string>{
                  "ZophVideo.put_LocalWindow(12)", "ZophVideo.put_RemoteWindow(11)",
                  "ZophVideo.LocalArea(0, 0, 176, 144)", "ZophVideo.RemoteArea(0, 0, 320, 240)",
                  "ZophVideo.put_LocalWindow(11)", "ZophVideo.put_RemoteWindow(12)",
                  "ZophVideo.LocalArea(0, 0, 320, 240)", "ZophVideo.RemoteArea(0, 0, 176, 144)",
              }));

    // Removed: the channel lets the call go, the pictures are forgotten,
    // and only the engine's own report reaches the window.
    zoph::script::ClearCalls();
    Fake().events.clear();
    EXPECT_EQ(Call()->StopVideo(id), 0);
    Settle();
    EXPECT_EQ(ChannelCalls(L"ZophCallSession", {"RemoveVideo"}), std::vector<std::string>{"RemoveVideo()"});
    const std::string released = "ApplySessionParams(" + std::to_string(id) + ", )";
    const std::vector<std::string> applied = ChannelCalls(L"ZophVideo", {"ApplySessionParams"});
    EXPECT_EQ(applied.front(), released);
    EXPECT_EQ(VideoHeard(), std::vector<Heard>{Heard(CALL_EVT_VIDEO_REMOVED, id, 0)});
    EXPECT_FALSE(HasVideo(id));

    // Equal widths: the own picture is the main one.
    const RECT same{0, 0, 100, 50};
    // 100 against 100 still gives 0, so the own picture wins a tie. The windows can be set
    // although the call has no video any more.
    EXPECT_EQ(Call()->SetVideoWindows(id, 1, 2, &same, &same), 0);
    EXPECT_EQ(Call()->IsMyVideoShowMainSide(id), 0);
}

TEST_F(CallMedia, AHeldCallTakesNoVideoRequest)
{
    const int id = Talking(L"1002");
    EXPECT_EQ(Call()->HoldCall(id), 0);
    Settle();
    zoph::script::ClearCalls();
    clienttest::EmptyTrace();
    // -2 refuses the request for the state of the call, where the talking call above got 0. The
    // refusal comes before the engine's session is asked for anything.
    EXPECT_EQ(Call()->StartVideo(id, 1, 2, nullptr, nullptr), -2);
    EXPECT_EQ(Call()->StopVideo(id), -2);
    EXPECT_TRUE(ChannelCalls(L"ZophCallSession", {"ApplyVideo", "RemoveVideo"}).empty());
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::StartVideo"),
              std::vector<std::string>{
                  "当前正处于请求视频或者删除视频中，不能再对其请求视频操作!"});
}
