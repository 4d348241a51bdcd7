// A stand-in call logic under the call logic's identity (loaded as
// TalvikCallPlugin.so): its call settings and transfers answer from
// FakeCallLogicState, which writes down what they were given; calls,
// records and the rest answer -1 or nothing, so the call window runs
// without a real engine behind it.
#include "FakeCallLogicState.h"

#include "talvik/public/CallRecords.h"
#include "talvik/public/IUIPCall.h"
#include "talvik/public/PluginObject.h"

#include <span>

// Keeps no data of its own: what a test sets or reads sits in FakeCallLogicState, so it outlives
// this object and a new instance sees the same values. The methods that answer -1 leave their
// output parameters as the caller passed them, so a caller must not rely on them after a failure.
class CFakeCallComp : public IUIPCall
{
public:
    // Makes the object on the first request and hands out the same one until DestroyCOMP clears
    // the pointer. The check takes no lock, so requests are expected from one thread at a time.
    static CFakeCallComp* CreateInstance()
    {
        if (s_pInstance == nullptr)
            s_pInstance = new CFakeCallComp();
        return s_pInstance;
    }
    void DestroyCOMP(intptr_t)
    {
        // Left set, the pointer would make the next CreateInstance hand out a deleted object.
        s_pInstance = nullptr;
        delete this;
    }

    // Does nothing, since the object is shared and ends in DestroyCOMP; a delete here would leave
    // s_pInstance pointing at a dead object.
    void Release() override {}
    int GetStatus() override { return 0; }

    // The caller must pass a CallSettingInfo, because the cast from void* checks nothing. The
    // structure is overwritten as a whole when loadResult is 0 and stays untouched otherwise: with
    // loadResult at -1, a call still adds one to loads, changes nothing for the caller and returns
    // -1.
    int LoadCallSettingInfo(void* settings) override
    {
        FakeCallLogicState& fake = FakeCallLogicState::Get();
        ++fake.loads;
        if (fake.loadResult == 0 && settings != nullptr)
            *static_cast<CallSettingInfo*>(settings) = fake.settings;
        return fake.loadResult;
    }
    // Here the pointer must lead to a std::string, unlike the CallSettingInfo of the load; another
    // type behind it would be undefined behaviour.
    int SaveCallSettingInfo(void* number) override
    {
        FakeCallLogicState& fake = FakeCallLogicState::Get();
        // The number is kept whatever saveResult says, so a test can see what a refused save was
        // given. A null pointer adds no entry but still gets saveResult.
        if (number != nullptr)
            fake.saved.push_back(*static_cast<const std::string*>(number));
        return fake.saveResult;
    }
    int LoadDefaultCallType() override { return 0; }
    int SetDefaultCallType(int) override { return 0; }
    int IsLoadCallEquipment() override { return 1; }
    int GetLoadSpeakerVolume(int, int* volume) override { return Volume(volume); }
    int GetMicrophoneVolume(int, int* volume) override { return Volume(volume); }
    // The three record lists answer success and leave the vector alone, so it holds whatever the
    // caller put in before.
    int GetDailledInfo(std::vector<CallLogInfo>*, int) override { return 0; }
    int GetReceivedInfo(std::vector<CallLogInfo>*) override { return 0; }
    int GetMissedInfo(std::vector<CallLogInfo>*) override { return 0; }
    int GetMissedCallCount(int* count) override
    {
        // Written out because 0 is returned: after a success the caller may read its variable,
        // which could have held anything before.
        if (count != nullptr)
            *count = 0;
        return 0;
    }
    int QueryActiveCTDSessions(std::vector<CTDSessionInfo>*) override { return 0; }
    int GetDisplayNameByNumber(std::string, std::string&) override { return -1; }
    int GetCalleeName(const std::string*, std::string*) override { return -1; }
    int StartCall(const std::string&, const std::string&, int, int*, int, intptr_t, intptr_t, const RECT*,
                  const RECT*) override
    {
        return -1;
    }
    int StartCallEx(const std::string&, const std::string&, int, int*, const std::string*, int, intptr_t, intptr_t,
                    const RECT*, const RECT*) override
    {
        return -1;
    }
    int HangupCall(int) override { return -1; }
    int AcceptCall(AcceptCallInfo) override { return -1; }
    int RefuseCall(int) override { return -1; }
    int JoinCall2Conf(int) override { return -1; }
    int GetCallStartTime(int, std::string*) override { return -1; }
    int GetCallDuration(int, std::string*) override { return -1; }
    int GetCurCallCount(int*) override { return -1; }
    int HoldCall(int) override { return -1; }
    int ResumeCall(int) override { return -1; }
    // Writes the request down before answering, so refused transfers show up too: session 3 to
    // 1002 becomes "3 1002". The answer is -1 until a test sets transferResult.
    int TransforCall(int sessionId, std::string number) override
    {
        FakeCallLogicState& fake = FakeCallLogicState::Get();
        fake.transfers.push_back(std::to_string(sessionId) + " " + number);
        return fake.transferResult;
    }
    int GetCallerAndCallee(int, std::string*, std::string*) override { return -1; }
    int RemoveDailledInfo(std::vector<int>*) override { return -1; }
    int ClearDailledInfo() override { return -1; }
    int RemoveReceivedInfo(std::vector<int>*) override { return -1; }
    int ClearReceivedInfo() override { return -1; }
    int RemoveMissedInfo(std::vector<int>*) override { return -1; }
    int ClearMissedInfo() override { return -1; }
    int SetMissedCallReaded(int) override { return -1; }
    int TwiceDial(int, int) override { return -1; }
    int Reserved31(int, int, int) override { return -1; }
    int Reserved32(int, int) override { return -1; }
    int Reserved33(int, int, int) override { return -1; }
    int Reserved34(int) override { return -1; }
    // This overload writes nothing down, so a transfer asked for here does not show in transfers,
    // and transferResult has no effect on it.
    int TransforCall(int, const std::string&, const std::string&, bool) override { return -1; }
    int SetVideoWindows(int, intptr_t, intptr_t, const RECT*, const RECT*) override { return -1; }
    int StartVideo(int, intptr_t, intptr_t, const RECT*, const RECT*) override { return -1; }
    int StopVideo(int) override { return -1; }
    int AccpetVideoRequest(int, int, int, int, int) override { return -1; }
    int RefuseVideoRequest(int) override { return -1; }
    int ConferenceTape(const std::string&, int) override { return -1; }
    int ShowVideoArea(int, const int (*)[4], const int (*)[4]) override { return -1; }
    int StopOtherVideoDisplay(int) override { return -1; }
    int ResumeOtherVideoDisplay(int) override { return -1; }
    int StopMyVideoDisplay(int) override { return -1; }
    int ResumeMyVideoDisplay(int) override { return -1; }
    int ChangeVideoRect(int) override { return -1; }
    int TakePicture() override { return -1; }
    int GetMyNickName(int, std::string&) override { return -1; }
    int GetOtherNickName(int, std::string&) override { return -1; }
    int Reserved51(int) override { return -1; }
    int StartCTDCall(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::string&, int*) override
    {
        return -1;
    }
    int HangupCTDCall(int) override { return -1; }
    int GetCTDStartTime(int, std::string&, std::string&) override { return -1; }
    int GetCTDDuration(int, std::string&, std::string&) override { return -1; }
    int GetCTDCallerAndCallee(int, std::string&, std::string&) override { return -1; }
    int InitializeCallCOM() override { return -1; }
    int IsConnectOnOpenVideo() override { return -1; }
    int SetConnectOnOpenVideo(int) override { return -1; }
    int SetLoadSpeakerVolume(int, int) override { return -1; }
    int SetMicrophoneVolume(int, int) override { return -1; }
    int IsMyVideoShowMainSide(int) override { return -1; }
    int AddNewCallToConference(int, int) override { return -1; }
    int TransCallBetweenPhoneAndClient() override { return -1; }
    int UpdateCompPwd(const std::string&) override { return -1; }
    int GetLoginAccount(std::string&) override { return -1; }
    int TransCallToOther(int, const std::string&) override { return -1; }
    int DisposeAudioSend(int, bool) override { return -1; }
    int IsInActiveCall() override { return -1; }
    int IsNumberMyself(const std::string*, bool*) override { return -1; }
    int SetUSBPhoneNumber(const std::string&) override { return -1; }

private:
    // Private, so that code outside cannot make a second object beside the shared one.
    CFakeCallComp() = default;
    ~CFakeCallComp() override = default;

    // Serves both volume reads, so speaker and microphone report the same 50. A null pointer is
    // accepted and still answers 0.
    static int Volume(int* volume)
    {
        if (volume != nullptr)
            *volume = 50;
        return 0;
    }

    inline static CFakeCallComp* s_pInstance = nullptr;
};

// Hands the CPluginObject base what is particular to this plug-in: its name, identity, component
// table and teardown order.
class CFakeCallLogicImpl : public CPluginObject<CFakeCallLogicImpl, IBasePlugin>
{
public:
    using Slot = PluginComponentSlot<CFakeCallLogicImpl>;
    static constexpr const char* kClassName = "CFakeCallLogicImpl";
    static const PluginIdentity& Identity() { return TALVIK_CALL_PLUGIN; }
    static std::span<const Slot> Components()
    {
        using Self = CFakeCallLogicImpl;
        // Binds UIP_CALL_ID to the component's class and to the member that holds it. The array is
        // static because the returned span just points at it and would dangle otherwise.
        static const Slot slots[] = {ComponentSlot<Self, &Self::m_pCall, CFakeCallComp>(UIP_CALL_ID)};
        return slots;
    }
    static std::span<const int> TeardownOrder()
    {
        static const int order[] = {UIP_CALL_ID};
        return order;
    }
    // Runs here and not in the base destructor, because m_pCall is gone by the time the base is
    // destroyed.
    ~CFakeCallLogicImpl() override { Uninitialize(); }

private:
    IUIPCall* m_pCall = nullptr;
};

TALVIK_PLUGIN_ENTRY(CFakeCallLogicImpl)
