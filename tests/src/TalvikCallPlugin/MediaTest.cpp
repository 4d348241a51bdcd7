// The volumes kept for every call through the call logic, and what the
// media and video operations answer for calls that are not there.
#include "CallFixture.h"

#include "StoreFile.h"

#include <gtest/gtest.h>

using namespace calltest;

namespace {

// Drives the media operations of the call component while no call exists, and checks their answers
// against what reaches the settings store and the engine. The volume test starts the logic, sets
// volumes, reads them back both from the component and from the store file, and repeats the
// reading after a teardown and a login. The other two compare the video operations before the
// engine starts and after it, where several answers change from -1 to 0 although nothing is done.
const std::string kSettingsStore = "userdata/13800000001-ZophCall.db";

class CallMediaWithoutCalls : public CallTest
{
protected:
    // Opens the store anew at each request, so the value comes from the file and not from the
    // component's memory. The password is the account's number followed by the default one. A
    // store that does not open is reported with EXPECT, as ASSERT cannot be used in a function
    // that returns a value.
    _variant_t Stored(const std::string& name)
    {
        clienttest::StoreFile store(Path(kSettingsStore), (std::string(kNumber) + kDefaultStorePassword).c_str());
        EXPECT_TRUE(store.IsOpen());
        return store.TypedValue(name);
    }
};

}  // namespace

TEST_F(CallMediaWithoutCalls, VolumesAreClampedStoredAsNumbersAndReportedAgainAfterTheNextLogin)
{
    StartCallLogic();
    // No volume can be -1, so the 50 below must have been written by the getter: the answer while
    // nothing is stored.
    int volume = -1;
    EXPECT_EQ(Call()->GetLoadSpeakerVolume(0, &volume), 0);
    EXPECT_EQ(volume, 50);
    struct Row
    {
        bool speaker;
        int given;
        int kept;
    };
    // The first two rows go beyond the range. The last two decide what the end of the test
    // expects, speaker 80 and microphone 35, so a change here must be made there too.
    const Row rows[] = {{true, 150, 100}, {false, -5, 0}, {true, 80, 80}, {false, 35, 35}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.speaker ? "speaker " : "microphone ") + std::to_string(row.given));
        const char* key = row.speaker ? "SpeakerVolume" : "MicroVolume";
        EXPECT_EQ(row.speaker ? Call()->SetLoadSpeakerVolume(0, row.given) : Call()->SetMicrophoneVolume(0, row.given),
                  0);
        const _variant_t stored = Stored(key);
        // lVal holds the number only when the variant's type is VT_I4, so the type is checked
        // along with it.
        EXPECT_EQ(stored.vt, VT_I4);
        EXPECT_EQ(stored.lVal, row.kept);
        EXPECT_EQ(row.speaker ? Call()->GetLoadSpeakerVolume(0, &volume) : Call()->GetMicrophoneVolume(0, &volume),
                  0);
        EXPECT_EQ(volume, row.kept);
    }
    // No call's channel was touched.
    EXPECT_TRUE(EngineCalls(L"ZophAudio").empty());

    // The teardown ends the component, so the volumes read after the login cannot come from its
    // members.
    NotifyCall(NOTIFY_TEARDOWN);
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    EXPECT_EQ(Call()->GetLoadSpeakerVolume(0, &volume), 0);
    EXPECT_EQ(volume, 80);
    EXPECT_EQ(Call()->GetMicrophoneVolume(0, &volume), 0);
    EXPECT_EQ(volume, 35);
}

TEST_F(CallMediaWithoutCalls, BeforeTheEngineStartsNoVolumeIsStoredAndNoVideoIsShown)
{
    // Loads the plug-ins without starting the call logic: the component can be had, but its engine
    // is not there yet.
    Load(logintest::kAllPlugins);
    IUIPCall* call = Call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->SetLoadSpeakerVolume(0, 70), -1);
    int volume = -1;
    // The getter succeeds where the setter failed, and its 50 shows that the 70 was not kept.
    EXPECT_EQ(call->GetLoadSpeakerVolume(0, &volume), 0);
    EXPECT_EQ(volume, 50);
    const RECT area{0, 0, 10, 10};
    EXPECT_EQ(call->StartVideo(1, 1, 2, &area, &area), -1);
    for (int result : {call->StopVideo(1), call->ChangeVideoRect(1), call->StopMyVideoDisplay(1),
                       call->ResumeOtherVideoDisplay(1), call->IsMyVideoShowMainSide(1),
                       call->ShowVideoArea(0, nullptr, nullptr), call->DisposeAudioSend(1, false)})
        EXPECT_EQ(result, -1);
}

TEST_F(CallMediaWithoutCalls, VideoOperationsForCallsThatAreNotThereDoNothing)
{
    StartCallLogic();
    // Drops what the start-up sent to the engine, so that the checks for no engine calls below
    // cover these operations alone.
    zoph::script::ClearCalls();
    const RECT area{0, 0, 10, 10};
    EXPECT_EQ(Call()->StartVideo(7, 1, 2, &area, nullptr), -1);
    EXPECT_EQ(Call()->StopVideo(7), -1);
    EXPECT_EQ(Call()->SetVideoWindows(7, 1, 2, &area, nullptr), 0);
    // These answer 0 though there is no call 7, so 0 does not mean that something was done; the
    // empty engine lists below show that nothing was.
    for (int result : {Call()->ChangeVideoRect(7), Call()->StopOtherVideoDisplay(7), Call()->ResumeMyVideoDisplay(7),
                       Call()->DisposeAudioSend(7, false), Call()->AccpetVideoRequest(1, 2, 3, 4, 5),
                       Call()->RefuseVideoRequest(7), Call()->TakePicture()})
        EXPECT_EQ(result, 0);
    EXPECT_EQ(Call()->IsMyVideoShowMainSide(7), -1);
    EXPECT_TRUE(EngineCalls(L"ZophVideo").empty());
    EXPECT_TRUE(EngineCalls(L"ZophCallSession").empty());

    // The areas go to the channel as they came; a missing one is all zero.
    const int own[4] = {1, 2, 320, 240};
    EXPECT_EQ(Call()->ShowVideoArea(0, &own, nullptr), 0);
    // One ShowVideoArea sends both areas, the local one first.
    EXPECT_EQ(logintest::CallTexts(L"ZophVideo"),
              (std::vector<std::string>{"ZophVideo.LocalArea(1, 2, 320, 240)", "ZophVideo.RemoteArea(0, 0, 0, 0)"}));
}
