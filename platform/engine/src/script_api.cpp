// The scripting API over the engine's state.
#include "zoph/script.h"

#include "engine_state.h"
#include "sip_stack.h"

#include <cwctype>

namespace zoph::script {

namespace {

struct ClassName {
    const wchar_t* name;
    const CLSID* clsid;
};

const ClassName kClassNames[] = {
    {L"ZophAttrList", &CLSID_ZophAttrList},   {L"ZophRowSet", &CLSID_ZophRowSet},
    {L"ZophCallModule", &CLSID_ZophCallModule}, {L"ZophUserCfg", &CLSID_ZophUserCfg},
    {L"ZophCallLog", &CLSID_ZophCallLog},     {L"ZophCmd", &CLSID_ZophCmd},
    {L"ZophLogin", &CLSID_ZophLogin},         {L"ZophConfLog", &CLSID_ZophConfLog},
    {L"ZophCTCModule", &CLSID_ZophCTCModule}, {L"ZophCTDModule", &CLSID_ZophCTDModule},
    {L"ZophErrMsg", &CLSID_ZophErrMsg},       {L"ZophSMS", &CLSID_ZophSMS},
    {L"ZophVCH", &CLSID_ZophVCH},             {L"ZophAudio", &CLSID_ZophAudio},
    {L"ZophVideo", &CLSID_ZophVideo},         {L"ZophUSBHandset", &CLSID_ZophUSBHandset},
};

}  // namespace

void Reset()
{
    Engine::Instance().Reset();
}

void FailCreation(REFCLSID clsid, HRESULT hr)
{
    Script script;
    script.creationFailures.push_back({clsid, hr});
    Engine::Instance().Apply(script);
}

void FailRun(REFCLSID clsid, HRESULT hr)
{
    Script script;
    script.runFailures.push_back({clsid, hr});
    Engine::Instance().Apply(script);
}

void FailCall(const std::wstring& objectClass, const std::wstring& method, HRESULT hr,
              const std::wstring& description)
{
    if (SUCCEEDED(hr))
        return;  // only errors are scripted per call
    Script script;
    script.callErrors.push_back({objectClass, method, hr, description});
    Engine::Instance().Apply(script);
}

void AddLoginAnswer(const std::wstring& number, const LoginAnswer& answer)
{
    Engine::Instance().AddLoginAnswer(number, answer);
}

void DeliverLoginAnswersNested(bool nested)
{
    Engine::Instance().SetNestedLoginAnswers(nested);
}

int ReleaseHeldLogins()
{
    return Engine::Instance().ReleaseHeld();
}

void SetRegistration(const std::wstring& user, const Registration& registration)
{
    Engine::Instance().SetRegistration(user, registration);
}

void SetNoSipStack(bool none)
{
    Engine::Instance().SetNoSipStack(none);
}

void Kick()
{
    Engine::Instance().Kick();
}

namespace {

// The SIP stack, when there is one, AddRef'd for the scope.
Ref<SipStack> ExistingStack()
{
    return Ref<SipStack>::Adopt(Engine::Instance().ExistingStack());
}

// Runs one instruction that acts at once; whether it found what to act on.
bool Run(const Script::Action& action)
{
    Engine& engine = Engine::Instance();
    if (const auto* report = std::get_if<Script::RegistrationReport>(&action)) {
        const Ref<SipStack> stack = ExistingStack();
        return stack && stack->ReportRegistration(report->user, report->state);
    }
    if (const auto* net = std::get_if<Script::NetState>(&action)) {
        const Ref<SipStack> stack = ExistingStack();
        if (stack)
            stack->ReportNetState(net->ok);
        return static_cast<bool>(stack);
    }
    if (const auto* presence = std::get_if<Script::HandsetPresence>(&action)) {
        engine.SetHandsetPresent(presence->present);
        engine.Act(action, true);
        return true;  // the handset changed, whether any object hears of it
    }
    const bool everyone = std::holds_alternative<Script::HandsetKey>(action) ||
                          std::holds_alternative<Script::HandsetChar>(action) ||
                          std::holds_alternative<Script::Volume>(action);
    return engine.Act(action, everyone);
}

}  // namespace

void ReportNetState(bool ok)
{
    Run(Script::NetState{ok});
}

void SetErrorText(LONG category, LONG code, const std::wstring& text)
{
    Script script;
    script.errorTexts.push_back({category, code, text});
    Engine::Instance().Apply(script);
}

void SetCommandAnswer(const std::wstring& name, const CommandAnswer& answer)
{
    Script script;
    script.commands.emplace_back(name, answer);
    Engine::Instance().Apply(script);
}

void RecordCalls(bool on)
{
    Engine::Instance().RecordCalls(on);
}

std::vector<Call> Calls()
{
    return Engine::Instance().Calls();
}

void ClearCalls()
{
    Engine::Instance().ClearCalls();
}

bool ClassIdFromName(std::wstring_view name, CLSID& clsid)
{
    for (const ClassName& entry : kClassNames) {
        if (name == entry.name) {
            clsid = *entry.clsid;
            return true;
        }
    }
    return false;
}

void SetPeer(const std::wstring& number, const std::vector<PeerStep>& steps)
{
    Engine::Instance().SetPeer(number, steps);
}

bool Incoming(const std::wstring& number, LONG callType)
{
    return Run(Script::Incoming{number, callType});
}

bool Remote(const std::wstring& number, RemoteAct act)
{
    return Run(Script::Remote{number, act});
}

bool SetCallTimes(const std::wstring& number, DATE start, DATE duration)
{
    return Run(Script::CallTimes{number, start, duration});
}

void SetModuleStartState(ZOPH_MODULE_STATE state)
{
    Script script;
    script.moduleStartState = state;
    Engine::Instance().Apply(script);
}

bool ReportRegistration(const std::wstring& user, ZOPH_SIP_REG_STATE state)
{
    return Run(Script::RegistrationReport{user, state});
}

void SetCtdPeer(const std::wstring& callee, const std::vector<CtdStep>& steps)
{
    Script script;
    script.ctdPeers.emplace_back(callee, steps);
    Engine::Instance().Apply(script);
}

void AddRunningCtd(const std::wstring& caller, const std::wstring& callee)
{
    Script script;
    script.runningCtds.emplace_back(caller, callee);
    Engine::Instance().Apply(script);
}

bool SetHandsetPresent(bool present)
{
    return Run(Script::HandsetPresence{present});
}

bool HandsetKey(ZOPH_KEYVALUE key)
{
    return Run(Script::HandsetKey{key});
}

bool HandsetChar(ZOPH_CHARVALUE key)
{
    return Run(Script::HandsetChar{key});
}

void DeclineRecording(bool declined)
{
    Script script;
    script.recordingDeclined = declined;
    Engine::Instance().Apply(script);
}

bool ReportVolume(bool microphone, LONG volume)
{
    return Run(Script::Volume{microphone, volume});
}

void AddCallRecord(const CallRecord& record)
{
    Engine::Instance().AddCallRecord(record);
}

std::vector<CallRecord> PendingCallRecords(const std::wstring& account)
{
    return Engine::Instance().PendingCallRecords(account);
}

std::vector<SinkCount> Sinks(const std::wstring& objectClass)
{
    return Engine::Instance().Sinks(objectClass);
}

void Apply(const Script& script)
{
    Engine::Instance().Apply(script);
    for (const Script::Action& action : script.actions)
        Run(action);
}

bool ApplyLine(std::string_view line, std::string& problem)
{
    if (line.find('\n') != std::string_view::npos) {
        problem = "line 1: one line only";
        return false;
    }
    Script script;
    std::vector<std::string> problems;
    if (!ParseScript(line, script, problems)) {
        problem = problems.front();
        return false;
    }
    Engine::Instance().Apply(script);
    for (const Script::Action& action : script.actions) {
        if (!Run(action)) {
            problem = "line 1: nothing runs that it could act on";
            return false;
        }
    }
    return true;
}

}  // namespace zoph::script
