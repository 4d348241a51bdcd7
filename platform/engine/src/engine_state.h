// The engine's state for the whole process: the script, the call record
// (when asked for), the one SIP stack, the live objects that instructions
// acting at once reach, what script events reach (kick-out sources, held
// login answers), the media ports, the call records waiting for a store and
// the conference server's conferences.
#pragma once

#include "engine_object.h"
#include "event_thread.h"
#include "zoph/script.h"

#include "com/event_source.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zoph {

class SipStack;
struct IncomingSipCall;

class Engine {
public:
    // Lives as long as the process.
    static Engine& Instance();

    void Reset();

    unsigned NewObjectId();
    // The record keeps calls only while it is on; off at first.
    void RecordCalls(bool on);
    void Record(script::Call call);
    std::vector<script::Call> Calls();
    void ClearCalls();

    // Script: lookups.
    HRESULT CreationResult(REFCLSID clsid);
    HRESULT RunResult(REFCLSID clsid);
    bool TakeCallError(const wchar_t* objectClass, const wchar_t* method, HRESULT& hr,
                       std::wstring& description);
    // The real-time milliseconds a scripted stall holds the call; 0 for none.
    int64_t TakeCallStall(const wchar_t* objectClass, const wchar_t* method);
    // The engine objects alive, the process's SIP stack and its parameters
    // aside.
    size_t LiveObjects();
    // A scripted refusal (S_FALSE) or NULL result (S_OK) of the call.
    std::optional<HRESULT> TakeCallAnswer(const wchar_t* objectClass, const wchar_t* method);
    // The answer given to that password, else the number's next, else any
    // number's.
    std::optional<script::LoginAnswer> NextLoginAnswer(const std::wstring& number, const std::wstring& password);
    bool NestedLoginAnswers();
    std::optional<script::Registration> RegistrationOf(const std::wstring& user);
    bool NoSipStack();
    std::wstring ErrorText(LONG category, LONG code);
    std::optional<script::CommandAnswer> CommandAnswerOf(const std::wstring& name);
    // What a settings store made afresh is given (UTF-8 texts).
    struct StoreSeed {
        std::vector<std::pair<std::string, std::string>> values;
        std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    };
    StoreSeed StoreSeedOf();

    // Script: changes.
    void Apply(const script::Script& script);
    void AddLoginAnswer(const std::wstring& number, const script::LoginAnswer& answer);
    void SetNestedLoginAnswers(bool nested);
    void SetNoSipStack(bool none);
    void SetRegistration(const std::wstring& user, const script::Registration& registration);

    // Held login answers, posted to their threads when released.
    void Hold(const EventThread& thread, std::function<void()> deliver);
    int ReleaseHeld();

    // Sources of script-raised events, by object number: `raise` posts
    // the event to the source's thread.
    void AddKickSource(unsigned object, std::function<void()> raise);
    void RemoveKickSource(unsigned object);
    void Kick();

    // The SIP backend the script chose (none: ZOPH_SIP_BACKEND's), and
    // the real backend's settings.
    std::optional<script::SipBackendKind> ScriptedSipBackend();
    script::SipSettings SipSettingsOf();
    void SetSipBackend(script::SipBackendKind kind);
    void SetSipSettings(const script::SipSettings& settings);
    // A call that arrived from the SIP network: the newest running call
    // module that takes it makes its session; false when none does.
    using CallTaker = std::function<bool(const IncomingSipCall&)>;
    void AddCallTaker(unsigned object, CallTaker taker);
    void RemoveCallTaker(unsigned object);
    bool TakeIncomingCall(const IncomingSipCall& call);

    // The process's one SIP stack, made on the calling thread when first
    // asked for; AddRef'd for the caller.
    SipStack* Stack();
    // The stack when it exists, AddRef'd; NULL otherwise.
    SipStack* ExistingStack();

    // Live objects, by number: their class, the sinks advised on each of
    // their event interfaces, and what an instruction acting at once does
    // to them (true when it acted). The functions hold nothing that dies
    // with the object; they may be called on any thread.
    using Action = script::Script::Action;
    struct LiveObject {
        std::wstring objectClass;
        std::function<std::vector<std::pair<std::wstring, size_t>>()> sinks;
        std::function<bool(const Action&)> act;
    };
    void AddLiveObject(unsigned object, LiveObject live);
    void RemoveLiveObject(unsigned object);
    // Runs the action on the live objects, newest first, until one acts,
    // or on all of them when `everyone`; whether any acted.
    bool Act(const Action& action, bool everyone);
    std::vector<script::SinkCount> Sinks(const std::wstring& objectClass);

    // Calls.
    std::vector<script::PeerStep> PeerOf(const std::wstring& number);
    void SetPeer(const std::wstring& number, const std::vector<script::PeerStep>& steps);
    // The callers who ring the account (script's ring lines).
    std::vector<script::Ring> Rings();
    ZOPH_MODULE_STATE ModuleStartState();
    std::vector<script::CtdStep> CtdPeerOf(const std::wstring& callee);
    std::vector<std::pair<std::wstring, std::wstring>> RunningCtds();
    bool HandsetPresent();
    void SetHandsetPresent(bool present);
    bool RecordingDeclined();

    // Media ports, per session: the one the session has, or the lowest free
    // one of the pool (from `first`, in steps of 2).
    LONG AllocatePort(bool video, LONG session);
    void ReleasePort(bool video, LONG session);
    size_t AllocatedPorts();

    // Call records waiting for their store.
    void AddCallRecord(const script::CallRecord& record);
    std::vector<script::CallRecord> PendingCallRecords(const std::wstring& account);
    std::vector<script::CallRecord> TakeCallRecords(const std::wstring& account);

    // Conferences: the server and what it holds.
    bool ConfServerOn();
    std::optional<LONG> ConfCapacity();
    script::ConfMember ConfMemberOf(const std::wstring& number);
    std::optional<script::ServerConf> ServerConfOf(const std::wstring& sessionId);
    // The next number the server gives a conference, as text: from 1001,
    // passing those of its scripted conferences.
    std::wstring NewConfSessionId();
    ZOPH_MODULE_STATE ConfModuleStartState();
    void SetConfModuleStartState(ZOPH_MODULE_STATE state);
    std::vector<Ref<IDispatch>> StraySessions();
    void AddStraySession(IDispatch* item);
    // Ended conferences waiting for a store of their caller's account.
    void AddConfRecord(const script::ConfRecord& record);
    std::vector<script::ConfRecord> PendingConfRecords(const std::wstring& account);
    std::vector<script::ConfRecord> TakeConfRecords(const std::wstring& account);
    std::vector<script::ConfRecord> ConfRecordSeeds();

private:
    Engine();
    void AddLoginAnswerLocked(const std::wstring& number, const script::LoginAnswer& answer);
    struct State;
    State* m_state;
};

// Reads the ZOPH_SCRIPT file once per process.
void LoadEnvironmentScript();

// Registers an object with the engine's live objects for as long as it
// lives (a member of the object).
class LiveRegistration {
public:
    LiveRegistration(unsigned object, Engine::LiveObject live);
    ~LiveRegistration();
    LiveRegistration(const LiveRegistration&) = delete;
    LiveRegistration& operator=(const LiveRegistration&) = delete;

private:
    unsigned m_object;
};

// A live object with one event interface: the sinks advised there, and
// what it does for an instruction acting at once (nothing without `act`).
template <typename Events>
Engine::LiveObject LiveSource(const wchar_t* objectClass, const wchar_t* eventInterface,
                              com::EventSource<Events>& point, std::function<bool(const Engine::Action&)> act = nullptr)
{
    return Engine::LiveObject{objectClass,
                              [point = Ref<com::EventSource<Events>>(&point), eventInterface] {
                                  return std::vector<std::pair<std::wstring, size_t>>{
                                      {eventInterface, point->SinkCount()}};
                              },
                              std::move(act)};
}

}  // namespace zoph
