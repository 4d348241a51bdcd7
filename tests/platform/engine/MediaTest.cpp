// The media channels, the USB handset, click-to-dial and the parameter sets
// of calls: ports from the engine's pools, channels active while they serve
// a session, the handset only as the script plugs it in, click-to-dial
// calls leg by leg.
#include "EngineHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using zoph::script::CtdAct;
using zoph::script::CtdStep;

// Turns a raised _com_error into its code and text, so that a refusal can be compared as a value.
// A step that returns gives S_OK and an empty text; whatever HRESULT the step itself got back is
// not looked at.
std::pair<HRESULT, std::wstring> Raised(const std::function<void()>& step)
{
    try {
        step();
    } catch (const _com_error& error) {
        return {error.Error(), std::wstring(error.Description())};
    }
    return {S_OK, std::wstring()};
}

// Writes both volume events into one list, so their order can be checked as well as their values:
// "in 40", "out 70".
class AudioEvents : public com::EventReceiver {
public:
    explicit AudioEvents(IZophAudio* audio) : m_audio(audio)
    {
        Hook(audio, &IZophAudioEvents::OnInVolumeChange, this, &AudioEvents::OnInVolumeChange);
        Hook(audio, &IZophAudioEvents::OnOutVolumeChange, this, &AudioEvents::OnOutVolumeChange);
    }
    // Unhooks through a raw pointer, so the channel has to outlive this object. The tests declare
    // the smart pointer first, and locals are destroyed in reverse order.
    ~AudioEvents() { UnhookAll(m_audio); }
    HRESULT OnInVolumeChange(LONG value)
    {
        seen.push_back("in " + std::to_string(value));
        return S_OK;
    }
    HRESULT OnOutVolumeChange(LONG value)
    {
        seen.push_back("out " + std::to_string(value));
        return S_OK;
    }
    std::vector<std::string> seen;

private:
    IZophAudio* m_audio;
};

// Three kinds of event share one list through Note, which lets a test check how state changes and
// keys follow each other. As with the audio events, the phone has to outlive this object for the
// unhooking.
class PhoneEvents : public com::EventReceiver {
public:
    explicit PhoneEvents(IZophUSBPhone* phone) : m_phone(phone)
    {
        Hook(phone, &IZophPhoneEvents::OnStateChange, this, &PhoneEvents::OnStateChange);
        Hook(phone, &IZophPhoneEvents::OnKey, this, &PhoneEvents::OnKey);
        Hook(phone, &IZophPhoneEvents::OnChar, this, &PhoneEvents::OnChar);
    }
    ~PhoneEvents() { UnhookAll(m_phone); }
    HRESULT OnStateChange(LONG state) { return Note("state " + std::to_string(state)); }
    HRESULT OnKey(ZOPH_KEYVALUE key) { return Note("key " + std::to_string(key)); }
    HRESULT OnChar(ZOPH_CHARVALUE key) { return Note("char " + std::to_string(key)); }
    std::vector<std::string> seen;

private:
    HRESULT Note(std::string line)
    {
        seen.push_back(std::move(line));
        return S_OK;
    }
    IZophUSBPhone* m_phone;
};

// Each line begins with the ID of the session, so that the events of two calls running side by
// side can be told apart. The query event carries no session and is written without one.
class CtdEvents : public com::EventReceiver {
public:
    explicit CtdEvents(IZophCTDModule* module) : m_module(module)
    {
        Hook(module, &IZophCTDEvents::OnQuerySuccess, this, &CtdEvents::OnQuerySuccess);
        Hook(module, &IZophCTDEvents::OnCreateSuccess, this, &CtdEvents::OnCreateSuccess);
        Hook(module, &IZophCTDEvents::OnCallerConnect, this, &CtdEvents::OnCallerConnect);
        Hook(module, &IZophCTDEvents::OnCalleeConnect, this, &CtdEvents::OnCalleeConnect);
        Hook(module, &IZophCTDEvents::OnTerminate, this, &CtdEvents::OnTerminate);
        Hook(module, &IZophCTDEvents::OnError, this, &CtdEvents::OnError);
        Hook(module, &IZophCTDEvents::OnDND, this, &CtdEvents::OnDND);
        Hook(module, &IZophCTDEvents::OnFail, this, &CtdEvents::OnFail);
    }
    ~CtdEvents() { UnhookAll(m_module); }
    HRESULT OnQuerySuccess()
    {
        seen.push_back("QuerySuccess");
        return S_OK;
    }
    HRESULT OnCreateSuccess(IDispatch* call) { return Note("CreateSuccess", call); }
    HRESULT OnCallerConnect(IDispatch* call) { return Note("CallerConnect", call); }
    HRESULT OnCalleeConnect(IDispatch* call) { return Note("CalleeConnect", call); }
    HRESULT OnTerminate(IDispatch* call) { return Note("Terminate", call); }
    HRESULT OnError(IDispatch* call, LONG code) { return Note("Error " + std::to_string(code), call); }
    // The event brings only the session, so both states are read from it while it is handled. The
    // caller's comes first: "dnd pwd dnd" in the script ends up as "DND 2/1".
    HRESULT OnDND(IDispatch* call)
    {
        IZophCTDSessionPtr session(call);
        return Note("DND " + std::to_string(session->GetCallerDNDState()) + "/" +
                        std::to_string(session->GetCalleeDNDState()),
                    call);
    }
    // Unlike OnError, this event has no code argument; the code is read from the session.
    HRESULT OnFail(IDispatch* call)
    {
        IZophCTDSessionPtr session(call);
        return Note("Fail " + std::to_string(session->GeterrorCode()), call);
    }
    std::vector<std::string> seen;

private:
    // A pointer that is no session is recorded as a failure and logged under ID 0, so the list
    // still shows that the event came.
    HRESULT Note(const std::string& event, IDispatch* call)
    {
        IZophCTDSessionPtr session(call);
        EXPECT_TRUE(session);
        seen.push_back(std::to_string(session ? session->GetID() : 0) + " " + event);
        return S_OK;
    }
    IZophCTDModule* m_module;
};

}  // namespace

// Ports go up in steps of two, and both audio channels draw on one pool while video has its own.
// Session 1 gets 20000, session 2 gets 20002, and asking again for session 1 gives 20000 once
// more.
TEST(Media, PortsComeFromThePoolsLowestFreeFirstAndStayWithTheirSession)
{
    EngineHost host;
    IZophAudioPtr audio = host.Make<IZophAudio>(CLSID_ZophAudio);
    IZophAudioPtr other = host.Make<IZophAudio>(CLSID_ZophAudio);
    IZophVideoPtr video = host.Make<IZophVideo>(CLSID_ZophVideo);
    EXPECT_EQ(audio->AllocatePort(1), 20000);
    EXPECT_EQ(other->AllocatePort(2), 20002);
    EXPECT_EQ(audio->AllocatePort(1), 20000);
    EXPECT_EQ(video->AllocatePort(1), 30000);
    EXPECT_EQ(video->AllocatePort(2), 30002);
    // Frees 20000, which the other channel's session 3 takes as the lowest. Session 1 has lost its
    // claim, and with 20000 and 20002 in use it now gets 20004.
    audio->ReleasePort(1);
    EXPECT_EQ(other->AllocatePort(3), 20000);
    EXPECT_EQ(audio->AllocatePort(1), 20004);
    EXPECT_EQ(std::wstring(audio->GetCodecList(3)), L"G722,G711A,G711U,G729");
    EXPECT_EQ(std::wstring(video->GetCodecList(0)), L"H263");
}

// Parameters that are not empty make the channel active; an empty string or the release of the
// port ends that. Recording on an inactive channel raises E_UNEXPECTED with a text, while a
// declined recording on an active one is merely answered with S_FALSE.
TEST(Media, AChannelIsActiveWhileItServesASessionAndRecordsOnlyThen)
{
    EngineHost host;
    IZophAudioPtr audio = host.Make<IZophAudio>(CLSID_ZophAudio);
    EXPECT_EQ(audio->IsActive(), VARIANT_FALSE);
    EXPECT_EQ(Raised([&] { audio->StartRecording("a.wav", 3); }),
              std::make_pair(E_UNEXPECTED, std::wstring(L"the channel is not active")));
    audio->ApplySessionParams(1, "<root><CallType>1</CallType></root>");
    EXPECT_NE(audio->IsActive(), VARIANT_FALSE);
    EXPECT_EQ(audio->StartRecording("a.wav", 3), S_OK);
    audio->ApplySessionParams(1, "");
    EXPECT_EQ(audio->IsActive(), VARIANT_FALSE);
    audio->ApplySessionParams(1, "<root/>");
    audio->AllocatePort(1);
    // No empty parameters are sent this time, so the release of the port has to end the activity
    // by itself.
    audio->ReleasePort(1);
    EXPECT_EQ(audio->IsActive(), VARIANT_FALSE);

    std::string problem;
    ASSERT_TRUE(zoph::script::ApplyLine("recording declined", problem)) << problem;
    // The channel must be active again, or StartRecording would raise for that reason and say
    // nothing about the declined recording.
    audio->ApplySessionParams(1, "<root/>");
    EXPECT_EQ(audio->StartRecording("a.wav", 3), S_FALSE);
    EXPECT_EQ(audio->StopRecording(3), S_FALSE);
    EXPECT_FALSE(std::filesystem::exists(host.Folder() + "a.wav"));
}

// Each row goes just past one bound, and each step has to raise E_INVALIDARG. The calls after the
// loop take the bounds themselves, such as volume 100, key 11 and an area of size zero, and have
// to pass without raising.
TEST(Media, ValuesOutsideTheirRangeAreRefused)
{
    EngineHost host;
    IZophAudioPtr audio = host.Make<IZophAudio>(CLSID_ZophAudio);
    IZophVideoPtr video = host.Make<IZophVideo>(CLSID_ZophVideo);
    const struct {
        const char* name;
        std::function<void()> step;
    } rows[] = {
        {"a volume over 100", [&] { audio->PutInVolume(101); }},
        {"a volume under 0", [&] { audio->PutOutVolume(-1); }},
        {"a key past #", [&] { audio->SendDtmf(12); }},
        {"an audio bandwidth class past 3", [&] { audio->GetCodecList(4); }},
        {"a video bandwidth class under 0", [&] { video->GetCodecList(-1); }},
        {"an area of negative width", [&] { video->LocalArea(0, 0, -1, 10); }},
        {"an area of negative height", [&] { video->RemoteArea(0, 0, 10, -1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Raised(row.step).first, E_INVALIDARG);
    }
    audio->PutInVolume(100);
    audio->SendDtmf(11);
    video->LocalArea(0, 0, 0, 0);
    // 2 to the power of 40 is 1099511627776. Its low 32 bits are all zero, so a handle cut to 32
    // bits on the way would be recorded as 0.
    video->PutLocalWindow(intptr_t{1} << 40);
    const std::vector<zoph::script::Call> calls = zoph::script::Calls();
    // The record names a property's setter with the prefix put_, and the window was the last thing
    // set.
    EXPECT_EQ(calls.back().method, L"put_LocalWindow");
    EXPECT_EQ(calls.back().args, std::vector<std::wstring>{L"1099511627776"});
}

// Drives the volume in two ways, by a script line and by a direct call whose false stands for the
// output side. Both are posted, so the list stays empty until the pump and then holds them in the
// order they were reported.
TEST(Media, TheDevicesVolumeReachesEveryAudioChannel)
{
    EngineHost host;
    IZophAudioPtr audio = host.Make<IZophAudio>(CLSID_ZophAudio);
    AudioEvents events(audio);
    std::string problem;
    ASSERT_TRUE(zoph::script::ApplyLine("volume in 40", problem)) << problem;
    ASSERT_TRUE(zoph::script::ReportVolume(false, 70));
    EXPECT_TRUE(events.seen.empty());
    PumpAll();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"in 40", "out 70"}));
}

// Takes the handset through absent, present but closed, open, and pulled out. Keys are refused in
// every stage but the open one.
TEST(Handset, IsAbsentUnlessScriptedAndItsKeysComeOnlyOnceOpen)
{
    EngineHost host;
    IZophUSBPhonePtr phone = host.Make<IZophUSBPhone>(CLSID_ZophUSBHandset);
    PhoneEvents events(phone);
    VARIANT_BOOL present = VARIANT_TRUE;
    EXPECT_EQ(phone->IsPresent(&present), S_OK);
    EXPECT_EQ(present, VARIANT_FALSE);
    EXPECT_EQ(phone->Open(), E_FAIL);  // its wrappers never raise
    EXPECT_FALSE(zoph::script::HandsetKey(ZOPH_KEYVALUE_0));

    std::string problem;
    ASSERT_TRUE(zoph::script::ApplyLine("handset present", problem)) << problem;
    EXPECT_EQ(phone->IsPresent(&present), S_OK);
    EXPECT_EQ(present, VARIANT_TRUE);
    EXPECT_FALSE(zoph::script::ApplyLine("handset key 10", problem));  // not opened yet
    EXPECT_EQ(phone->Open(), S_OK);
    ASSERT_TRUE(zoph::script::ApplyLine("handset key 10", problem)) << problem;
    ASSERT_TRUE(zoph::script::HandsetChar(ZOPH_CHARVALUE_HANGUP));
    // The three setters succeed and raise nothing: the expected list has no "state 2", only the
    // states from opening and from pulling the handset out.
    EXPECT_EQ(phone->PutNumber("1002"), S_OK);
    EXPECT_EQ(phone->PutState(2), S_OK);
    EXPECT_EQ(phone->PutCallName(L"张三"), S_OK);
    ASSERT_TRUE(zoph::script::SetHandsetPresent(false));
    EXPECT_FALSE(zoph::script::HandsetKey(ZOPH_KEYVALUE_1));  // pulled out: closed
    PumpAll();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"state 1", "key 10", "char 2", "state 0"}));
}

// Two calls run at once. The setup has a fixed order, stack, Start, CreateSession, and a step
// taken too early raises E_UNEXPECTED.
TEST(ClickToDial, ACallIsReportedLegByLegAndIsActiveUntilItEnds)
{
    EngineHost host;
    IZophSMSPtr sms = host.Make<IZophSMS>(CLSID_ZophSMS);
    IZophCTDModulePtr module = host.Make<IZophCTDModule>(CLSID_ZophCTDModule);
    CtdEvents events(module);
    EXPECT_EQ(Raised([&] { module->Start(); }),
              std::make_pair(E_UNEXPECTED, std::wstring(L"the click-to-dial module has no SIP stack")));
    module->PutSipStack(sms->GetSipStack());
    EXPECT_EQ(Raised([&] { module->CreateSession("1001", "1002", "", ""); }).first, E_UNEXPECTED);
    module->Start();
    // With no active session the result is a null pointer, not an empty list, so it has to be
    // tested before its count is read.
    EXPECT_FALSE(module->GetActiveSessions());

    std::string problem;
    ASSERT_TRUE(zoph::script::ApplyLine("ctd 1002 caller callee dnd pwd dnd error -18", problem)) << problem;
    // The second peer connects the caller's leg and then fails with -20, so its call ends while
    // the first is still going on.
    zoph::script::SetCtdPeer(L"1003", {{CtdAct::CallerConnect}, {CtdAct::Fail, -20}});
    IZophCTDSessionPtr first = module->CreateSession("1001", "1002", "pw1", "");
    IZophCTDSessionPtr second = module->CreateSession("1001", "1003", "", "");
    // These IDs are the module's own numbering and only look like the phone numbers: session 1002
    // is the call to 1003.
    EXPECT_EQ(first->GetID(), 1001);
    EXPECT_EQ(second->GetID(), 1002);
    EXPECT_TRUE(events.seen.empty());
    PumpAll();
    // The steps of the two calls alternate, one event of each per turn, until session 1002 fails;
    // the rest belongs to session 1001 alone.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"1001 CreateSuccess", "1002 CreateSuccess", "1001 CallerConnect",
                                                     "1002 CallerConnect", "1001 CalleeConnect", "1002 Fail -20",
                                                     "1001 DND 2/1", "1001 Error -18"}));
    // An error leaves a call active while a failure ends it, so only session 1001 is left here,
    // with -18 kept as its code.
    IZophSessionListPtr active = module->GetActiveSessions();
    ASSERT_TRUE(active);
    ASSERT_EQ(active->GetCount(), 1);
    EXPECT_EQ(IZophCTDSessionPtr(active->GetItem(0))->GetID(), 1001);
    EXPECT_GT(first->GetCalleeStartTime(), 0.0);
    EXPECT_EQ(first->GeterrorCode(), -18);

    events.seen.clear();
    first->Terminate();
    // The second Terminate is refused before the event of the first has been handled, so the
    // session has ended by the time the first call returns.
    EXPECT_EQ(Raised([&] { first->Terminate(); }).first, E_UNEXPECTED);
    PumpAll();
    EXPECT_EQ(events.seen, std::vector<std::string>{"1001 Terminate"});
    EXPECT_FALSE(module->GetActiveSessions());
    // The full list keeps sessions that have ended, which is why both are still there and 1002 can
    // be found by its ID. An unknown ID gives null instead of an error.
    EXPECT_EQ(module->GetSessions()->GetCount(), 2);
    EXPECT_EQ(module->GetSessions()->Find(_variant_t(1002L))->GetCallee(), _bstr_t("1003"));
    EXPECT_FALSE(module->GetSessions()->Find(_variant_t(7L)));
}

// The running call has to be scripted before Start. It brings a single query event and no event of
// its own, so the program has to fetch it from the active sessions.
TEST(ClickToDial, CallsThatRunWhenTheModuleStartsAreReportedByOneQuery)
{
    EngineHost host;
    std::string problem;
    ASSERT_TRUE(zoph::script::ApplyLine("ctd-running 13800000001 1002", problem)) << problem;
    IZophSMSPtr sms = host.Make<IZophSMS>(CLSID_ZophSMS);
    IZophCTDModulePtr module = host.Make<IZophCTDModule>(CLSID_ZophCTDModule);
    CtdEvents events(module);
    module->PutSipStack(sms->GetSipStack());
    module->Start();
    PumpAll();
    EXPECT_EQ(events.seen, std::vector<std::string>{"QuerySuccess"});
    IZophSessionListPtr active = module->GetActiveSessions();
    ASSERT_TRUE(active);
    IZophCTDSessionPtr running(active->GetItem(0));
    EXPECT_EQ(running->GetID(), 1001);
    EXPECT_EQ(running->GetCaller(), _bstr_t("13800000001"));
}

TEST(DataSet, ValuesKeepTheirTypeAndTheXmlHasOneEscapedChildPerNameInOrder)
{
    EngineHost host;
    IZophCallModulePtr module = host.Make<IZophCallModule>(CLSID_ZophCallModule);
    module->Start();
    IZophCallSessionPtr call = module->MakeCall("1002", ZOPH_MAKE_CALL_AUDIO);
    IZophDataSetPtr params = call->GetParams();
    // Reading a name that was not set gives an empty variant and does not raise.
    EXPECT_EQ(params->GetValue("audioState").vt, VT_EMPTY);
    params->PutValue("videoState", _variant_t(2L));
    params->PutValue("audioState", _variant_t(3L));
    params->PutValue("Note", _variant_t(L"a<b & \"c\""));
    // Writes a name that is already there. The value is replaced in its old place, so videoState
    // stays ahead of audioState in the XML and appears once, as 1.
    params->PutValue("videoState", _variant_t(1L));
    const _variant_t state = params->GetValue("videoState");
    EXPECT_EQ(state.vt, VT_I4);
    EXPECT_EQ(state.lVal, 1);
    EXPECT_EQ(std::wstring(params->ToXml("root")),
              L"<root><videoState>1</videoState><audioState>3</audioState>"
              L"<Note>a&lt;b &amp; &quot;c&quot;</Note></root>");
    // Names become XML elements, so one with a space is refused when it is put, and a root that
    // begins with a digit when the XML is asked for.
    EXPECT_EQ(Raised([&] { params->PutValue("no name", _variant_t(1L)); }).first, E_INVALIDARG);
    EXPECT_EQ(Raised([&] { params->ToXml("1root"); }).first, E_INVALIDARG);
}

TEST(Media, TheScriptMayRefuseToMakeAChannelOrToRunIt)
{
    EngineHost host;
    std::string problem;
    ASSERT_TRUE(zoph::script::ApplyLine("fail-create ZophVideo 0x80004005", problem)) << problem;
    ASSERT_TRUE(zoph::script::ApplyLine("fail-run ZophUSBHandset 0x80004005", problem)) << problem;
    // Starts as an address that is not null and is only compared, so the null checks prove that a
    // failed creation clears the pointer.
    IUnknown* object = reinterpret_cast<IUnknown*>(&host);
    // The code 0x80004005 in the script is E_FAIL. The first failure is met when the object is
    // made directly, the second when the class loader is asked for the handset.
    EXPECT_EQ(host.createEngineObject(CLSID_ZophVideo, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(host.create(CLSID_ZophUSBHandset, __uuidof(IZophUSBPhone), CLSCTX_ALL, reinterpret_cast<void**>(&object)),
              E_FAIL);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(host.createEngineObject(CLSID_ZophAudio, &object), S_OK);
    // A raw pointer holds the reference here, so it has to be given back by hand.
    object->Release();
}
