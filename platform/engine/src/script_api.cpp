// The scripting API over the engine's state.
#include "zoph/script.h"

#include "engine_state.h"
#include "script_answers.h"
#include "sip_stack.h"

#include <cwctype>

namespace zoph::script {

namespace {

struct ClassName {
    const wchar_t* name;
    const CLSID* clsid;
};

// The classes a script can name for a failed creation or run. ClassIdFromName compares whole names
// with upper and lower case distinct. Classes such as ZophCTCSession, which the refusal table
// below knows, are not in this one.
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

struct NullResultMethod {
    const wchar_t* objectClass;
    const wchar_t* method;
};

// Class and method are matched as a pair. kNullResultMethods spells out the same pairs for the
// user, so a new entry has to go into both.
const NullResultMethod kNullResults[] = {
    {L"ZophCTCModule", L"CreateSession"}, {L"ZophCTCModule", L"JoinSession"}, {L"ZophCTCModule", L"get_Sessions"},
    {L"ZophCTCModule", L"get_SipStack"},  {L"ZophCTCSession", L"get_Members"}, {L"ZophConfLog", L"Query"},
    {L"ZophConfLog", L"GetRecord"},       {L"ZophConfLog", L"GetMembers"},
};

// A refusal is granted by class alone, whatever the method. Each class of the pairs above is
// listed here too.
const wchar_t* const kRefusing[] = {
    L"ZophCTCModule", L"ZophCTCSession", L"ZophCTCMembers", L"ZophCTCMember", L"ZophCTCSessionList", L"ZophConfLog",
};

}  // namespace

// Written by hand from kRefusing. The parser puts it after "refuse-call takes ", so it must read
// as the end of that sentence and change along with the table.
const char kRefusingClasses[] =
    "ZophCTCModule, ZophCTCSession, ZophCTCMembers, ZophCTCMember, ZophCTCSessionList or ZophConfLog";
const char kNullResultMethods[] =
    "ZophCTCModule CreateSession, JoinSession, get_Sessions or get_SipStack, ZophCTCSession get_Members, or "
    "ZophConfLog Query, GetRecord or GetMembers";

bool TakesRefusals(std::wstring_view objectClass)
{
    for (const wchar_t* refusing : kRefusing) {
        if (objectClass == refusing)
            return true;
    }
    return false;
}

bool TakesNullResult(std::wstring_view objectClass, std::wstring_view method)
{
    // Both halves must match: get_Members is accepted for ZophCTCSession but not for
    // ZophCTCModule.
    for (const NullResultMethod& entry : kNullResults) {
        if (objectClass == entry.objectClass && method == entry.method)
            return true;
    }
    return false;
}

void Reset()
{
    Engine::Instance().Reset();
}

void FailCreation(REFCLSID clsid, HRESULT hr)
{
    // Wraps the one instruction in a Script of its own and hands it to Engine::Apply, the same way
    // a parsed fail-create line gets there. The other setters that fill a local Script follow this
    // pattern. The parser admits only failing codes; here hr is passed on as given.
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

void StallCall(const std::wstring& objectClass, const std::wstring& method, int64_t ms)
{
    // A stall of no length is dropped without a word. The upper limit kMaxStallMs belongs to the
    // slow-call line and is not applied here.
    if (ms <= 0)
        return;
    Script script;
    script.callStalls.push_back({objectClass, method, ms});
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
    // Adopt takes over the reference that the engine hands out, so the Ref releases it at the end
    // of the scope. The result is null while no stack exists, and callers must test it.
    return Ref<SipStack>::Adopt(Engine::Instance().ExistingStack());
}

// Runs one instruction that acts at once; whether it found what to act on.
bool Run(const Script::Action& action)
{
    // Sorts the instructions by who carries them out: registration reports and net changes go to
    // the SIP stack, handset presence changes the engine's state and is then announced, and the
    // rest goes to Engine::Act.
    Engine& engine = Engine::Instance();
    if (const auto* report = std::get_if<Script::RegistrationReport>(&action)) {
        const Ref<SipStack> stack = ExistingStack();
        // False covers two cases: there is no stack, or the stack itself answered false for this
        // user and state.
        return stack && stack->ReportRegistration(report->user, report->state);
    }
    if (const auto* net = std::get_if<Script::NetState>(&action)) {
        const Ref<SipStack> stack = ExistingStack();
        if (stack)
            stack->ReportNetState(net->ok);
        // Tells only that a stack was there to be told, not what it did with the news.
        return static_cast<bool>(stack);
    }
    if (const auto* presence = std::get_if<Script::HandsetPresence>(&action)) {
        // The state is set before the event goes out, so an object that asks while handling the
        // event already finds the new presence.
        engine.SetHandsetPresent(presence->present);
        engine.Act(action, true);
        return true;  // the handset changed, whether any object hears of it
    }
    // Handset keys and characters, volume changes and raised conference events go to Act with this
    // flag set, as presence does above. Incoming calls, remote acts, call times and the scripted
    // conference invitations, errors and ends go without it.
    const bool everyone = std::holds_alternative<Script::HandsetKey>(action) ||
                          std::holds_alternative<Script::HandsetChar>(action) ||
                          std::holds_alternative<Script::Volume>(action) ||
                          std::holds_alternative<Script::ConfEvent>(action);
    return engine.Act(action, everyone);
}

}  // namespace

void ReportNetState(bool ok)
{
    // The result is dropped, so without a stack the call does nothing and the caller does not
    // learn of it.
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

size_t LiveObjects()
{
    return Engine::Instance().LiveObjects();
}

bool ClassIdFromName(std::wstring_view name, CLSID& clsid)
{
    // A linear search over a short table. clsid is written only on a match, so after false it
    // still holds what the caller put there.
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
    // True when Engine::Act found something to act on. The calls below that return Run's result
    // follow the same rule.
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

size_t AllocatedPorts()
{
    return Engine::Instance().AllocatedPorts();
}

void AddCallRecord(const CallRecord& record)
{
    Engine::Instance().AddCallRecord(record);
}

std::vector<CallRecord> PendingCallRecords(const std::wstring& account)
{
    return Engine::Instance().PendingCallRecords(account);
}

void SetConfServer(bool on)
{
    Script script;
    // confServer is an optional, so false here says "off", which is different from a script that
    // leaves it unset.
    script.confServer = on;
    Engine::Instance().Apply(script);
}

void SetConfCapacity(LONG capacity)
{
    Script script;
    script.confCapacity = capacity;
    Engine::Instance().Apply(script);
}

void SetConfMember(const std::wstring& number, const ConfMember& member)
{
    Script script;
    script.confMembers.emplace_back(number, member);
    Engine::Instance().Apply(script);
}

void AddServerConf(const ServerConf& conf)
{
    Script script;
    script.serverConfs.push_back(conf);
    Engine::Instance().Apply(script);
}

bool ConfInvite(const std::wstring& sessionId, int64_t delayMs)
{
    return Run(Script::ConfInvite{sessionId, delayMs});
}

bool ConfError(LONG code)
{
    return Run(Script::ConfError{code});
}

bool EndConfAtFarSide()
{
    return Run(Script::ConfEnd{});
}

void SeedConfRecord(const ConfRecord& record)
{
    Script script;
    script.confRecords.push_back(record);
    Engine::Instance().Apply(script);
}

std::vector<ConfRecord> PendingConfRecords(const std::wstring& account)
{
    return Engine::Instance().PendingConfRecords(account);
}

void SetConfModuleStartState(ZOPH_MODULE_STATE state)
{
    Engine::Instance().SetConfModuleStartState(state);
}

void SetSipBackend(SipBackendKind kind)
{
    Engine::Instance().SetSipBackend(kind);
}

void SetSipSettings(const SipSettings& settings)
{
    Engine::Instance().SetSipSettings(settings);
}

bool SetStackState(SIP_STACK_STATE state)
{
    const Ref<SipStack> stack = ExistingStack();
    // Only an existing stack is changed; none is created for the purpose, and false tells the
    // caller so.
    if (stack)
        stack->SetState(state);
    return static_cast<bool>(stack);
}

void AddStraySession(IDispatch* item)
{
    Engine::Instance().AddStraySession(item);
}

bool RefuseCall(const std::wstring& objectClass, const std::wstring& method)
{
    // Tested before anything is stored, so a false return leaves the engine as it was.
    if (!TakesRefusals(objectClass))
        return false;
    Script script;
    // Refusals and NULL results share one list and differ by their code: S_FALSE marks a refusal,
    // S_OK a NULL result. CallAnswerLine in the parser stores the same two codes.
    script.callAnswers.push_back({objectClass, method, S_FALSE});
    Engine::Instance().Apply(script);
    return true;
}

bool NullResult(const std::wstring& objectClass, const std::wstring& method)
{
    // Narrower than the test for a refusal: the class alone is not enough, the method has to be
    // one that hands out an object.
    if (!TakesNullResult(objectClass, method))
        return false;
    Script script;
    script.callAnswers.push_back({objectClass, method, S_OK});
    Engine::Instance().Apply(script);
    return true;
}

bool detail::RaiseConfEvent(std::function<void(com::EventSource<IZophCTCEvents>&)> fire)
{
    // The function travels inside the action and is moved there, not copied. Run passes this kind
    // on with everyone set.
    return Run(Script::ConfEvent{std::move(fire)});
}

std::vector<SinkCount> Sinks(const std::wstring& objectClass)
{
    return Engine::Instance().Sinks(objectClass);
}

void Apply(const Script& script)
{
    // All settings take hold before the first action runs, whatever the order of the lines: an
    // incoming line written above a peer line still meets that peer's steps. The actions then run
    // in script order, and one that finds nothing to act on does not stop those after it.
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
        // ParseScript adds a problem whenever it returns false, so front() has something to
        // return.
        problem = problems.front();
        return false;
    }
    Engine::Instance().Apply(script);
    for (const Script::Action& action : script.actions) {
        // Unlike Apply, this reports an action that found nothing. A line yields at most one
        // action, so no earlier action can have run by the time this fails.
        if (!Run(action)) {
            problem = "line 1: nothing runs that it could act on";
            return false;
        }
    }
    return true;
}

}  // namespace zoph::script
