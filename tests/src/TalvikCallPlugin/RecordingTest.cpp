// Recording of the user's own conference leg through the call logic, with
// the scripted conference logic and the engine's far end: nothing recorded
// without a file, the file given at run time, stopped on hold and started
// again on resume, switched off for good; ordinary calls never record.
#include "CallFixture.h"

#include "talvik/public/IUICCallBasic.h"

#include "win32/text.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace calltest;
using zoph::script::RemoteAct;

namespace {

class Recording : public CallTest
{
protected:
    void SetUp() override
    {
        // The user's account is in the running conference, recorded.
        Fake().confMembers[kNumber] = 7;
        Fake().confRecording[7] = 1;
        StartCallLogic();
    }

    static std::vector<std::string> Recorded()
    {
        std::vector<std::string> calls;
        for (const std::string& text : logintest::CallTexts(L"ZophAudio")) {
            if (text.find("Recording(") != std::string::npos)
                calls.push_back(text);
        }
        return calls;
    }
    void Remote(RemoteAct act)
    {
        EXPECT_TRUE(zoph::script::Remote(win32::WideFromUtf8(kNumber), act));
        Settle();
    }
};

}  // namespace

TEST_F(Recording, TheConferenceLegRecordsToTheFileGivenStopsWhileHeldAndEndsWhenSwitchedOff)
{
    clienttest::EmptyTrace();
    const int id = Incoming(win32::WideFromUtf8(kNumber));
    ASSERT_TRUE(CallEvents().back().newCall);
    EXPECT_TRUE(CallEvents().back().newCall->m_bOwnNumber);
    AcceptCallInfo info;
    info.lSessionID = id;
    EXPECT_EQ(Call()->AcceptCall(info), 0);
    Settle();
    // Talking, but no file to record to.
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(clienttest::CountText("no record file name"), 1u);

    EXPECT_EQ(Call()->ConferenceTape("D:\\rec\\a.wav", 1), 0);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"ZophAudio.StartRecording(D:\\rec\\a.wav, 3)"});

    zoph::script::ClearCalls();
    Remote(RemoteAct::Hold);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"ZophAudio.StopRecording(3)"});
    zoph::script::ClearCalls();
    Remote(RemoteAct::Resume);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"ZophAudio.StartRecording(D:\\rec\\a.wav, 3)"});

    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->ConferenceTape("", 0), 0);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"ZophAudio.StopRecording(3)"});
    zoph::script::ClearCalls();
    Remote(RemoteAct::Hold);
    Remote(RemoteAct::Resume);
    EXPECT_TRUE(EngineCalls(L"ZophAudio", L"StartRecording").empty());

    // Hung up: the leg records nothing more, and no call talks.
    EXPECT_EQ(Call()->HangupCall(id), 0);
    Settle();
    EXPECT_EQ(Call()->ConferenceTape("D:\\rec\\a.wav", 1), -1);
}

TEST_F(Recording, TheConferenceLegDoesNotRingAndADeclinedRecordingIsTraced)
{
    zoph::script::DeclineRecording(true);
    const int id = Talking(win32::WideFromUtf8(kNumber));
    EXPECT_TRUE(EngineCalls(L"ZophAudio", L"StartRecording").empty());
    clienttest::EmptyTrace();
    EXPECT_EQ(Call()->ConferenceTape("/rec/leg.wav", 1), 0);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"ZophAudio.StartRecording(/rec/leg.wav, 3)"});
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::StartRecord"),
              std::vector<std::string>{"启动录音失败"});
    clienttest::EmptyTrace();
    EXPECT_EQ(Call()->HangupCall(id), 0);
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::StartRecord"),
              std::vector<std::string>{"停止录音失败"});
    // The leg was asked about, and never rang.
    EXPECT_NE(std::find(Fake().confCalls.begin(), Fake().confCalls.end(), "GetConfIsRecord 7"),
              Fake().confCalls.end());
}

TEST_F(Recording, AnOrdinaryCallIsNeverRecorded)
{
    const int id = Talking(L"1002");
    EXPECT_EQ(Call()->ConferenceTape("D:\\rec\\a.wav", 1), -1);
    EXPECT_EQ(Call()->HangupCall(id), 0);
    Settle();
    EXPECT_TRUE(Recorded().empty());
}
