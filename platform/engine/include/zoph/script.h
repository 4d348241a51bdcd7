// The engine stand-in's scripting API: what the engine answers, in place of
// the servers, the SIP network and the other terminals behind it, and the
// record of the calls it took, kept only when asked for. Tests use it
// directly; the host program and the demo load a script file named by
// ZOPH_SCRIPT, read once when the engine serves its first class.
//
// Every function may be called from any thread. What is not scripted gets
// the engine's plain answer: a login without an answer is never answered, a
// registration without reports stays REGISTERING, a command without an
// answer fails with error code 0, an error code without a text has none, a
// call to a number without a far end of its own rings nowhere (it stays
// CALLING), a click-to-dial call without steps is only created, no handset
// is plugged in, a call module runs once started, and so does a conference
// module, whose conference server is on and whose members answer.
//
// Some instructions act at once on what runs (a call arriving, the far end
// of a running call, a report of the network): they raise their events on
// the thread of the object they reach, never inside the caller, and answer
// false when nothing runs that they could act on.
#pragma once

#include "zoph/zoph.h"

#include "com/event_source.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zoph::script {

// One element of a login reply, under the root that ToXml names.
struct ReplyElement {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::wstring text;
    std::vector<ReplyElement> children;
};

// The answer to one LoginAsync: OnSuccess with the reply, or OnFail.
struct LoginAnswer {
    bool success = true;
    std::vector<ReplyElement> reply;
    LONG statusCode = 0;
    LONG errorCode = 0;
    // Held until ReleaseHeldLogins, instead of answered at once.
    bool held = false;
    // Answers only the requests with this password, every time; the
    // number's other answers serve the other passwords.
    std::optional<std::wstring> password;

    static LoginAnswer Success(std::vector<ReplyElement> reply)
    {
        LoginAnswer answer;
        answer.reply = std::move(reply);
        return answer;
    }
    static LoginAnswer Failure(LONG statusCode, LONG errorCode)
    {
        LoginAnswer answer;
        answer.success = false;
        answer.statusCode = statusCode;
        answer.errorCode = errorCode;
        return answer;
    }
    LoginAnswer Held() const
    {
        LoginAnswer answer = *this;
        answer.held = true;
        return answer;
    }
};

// One report of a registration: the state GetRegState answers from then
// on, and the state the event itself carries (the same unless given).
struct RegReport {
    RegReport() = default;
    RegReport(ZOPH_SIP_REG_STATE state, std::optional<ZOPH_SIP_REG_STATE> eventState = std::nullopt)
        : state(state), eventState(eventState)
    {
    }

    ZOPH_SIP_REG_STATE state = ZOPH_REG_STATE_REGISTERED;
    std::optional<ZOPH_SIP_REG_STATE> eventState;
    // How long after the report before it (or the AddReg, for the first)
    // the network sends it, on the layer's clock.
    int64_t delayMs = 0;
};

// What the network answers an AddReg of one account: the reports, raised
// one event each in order, and the error code that GetRegErrorCode gives
// once a report of a failed state has been raised.
struct Registration {
    std::vector<RegReport> reports;
    LONG errorCode = 0;
};

// The answer of the login server to one command by name.
struct CommandAnswer {
    bool ok = true;
    LONG errorCode = 0;
    std::vector<std::pair<std::wstring, std::wstring>> results;  // as texts
};

// One call the engine took, arguments as text (numbers in decimal, values
// as "type:value", e.g. "int:1", "bstr:abc"). Kept in memory only, while
// the record is asked for (RecordCalls), and never written anywhere,
// passwords included, so that tests can see what was passed.
struct Call {
    unsigned object = 0;  // one number per engine object, from 1
    std::wstring objectClass;  // "ZophLogin", "ZophSipStack", ...
    // The raw name ("LoginAsync", "get_Params", "put_Value"), or "Create"
    // for an object a class factory made.
    std::wstring method;
    std::vector<std::wstring> args;
    // The object's parameters when the call came, for the calls that use
    // them (LoginAsync, AddReg, Start, Execute).
    std::vector<std::pair<std::wstring, std::wstring>> params;
    // When the call came, on the layer's clock (win32::NowMs): under the
    // virtual clock, tests see where in a sequence of sleeps it fell.
    int64_t atMs = 0;
};

// What the far end of an outgoing call to one number does, step by step,
// each `delayMs` after the step before it (or the MakeCall, for the first),
// on the layer's clock. A step that the call's state no longer allows (the
// call was hung up meanwhile) is dropped with the steps after it.
enum class PeerAct {
    RingBack,  // RING_BACK: OnStateChange, OnRingBack
    Answer,  // TALKING: OnMediaChange (negotiated `callType`), OnStateChange, OnBegin
    Refuse,  // REJECT: OnFail, OnClose
    Busy,  // FAIL: OnFail, OnClose
    NoAnswer,  // NOANSWER: OnNoAnswer, OnClose
    Fail,  // FAIL: OnFail, OnClose
    HangUp,  // CLOSED: OnStateChange, OnEnd(true), OnClose; only once answered
};
struct PeerStep {
    PeerAct act = PeerAct::RingBack;
    LONG callType = ZOPH_CALL_TYPE_ONLY_AUDIO;  // of an answer
    int64_t delayMs = 0;
};

// A caller who rings the account: `delayMs` on the layer's clock after a
// call module starts running, and again that long after each call of that
// number to the account has ended.
struct Ring {
    std::wstring number;
    LONG callType = ZOPH_CALL_TYPE_ONLY_AUDIO;
    int64_t delayMs = 0;
};

// What the far end does to a call that runs; each reaches the newest call
// with that remote number whose state allows it.
enum class RemoteAct {
    Hold,  // talking -> HOLDED: OnStateChange, OnMediaChange
    Resume,  // HOLDED -> TALKING: OnStateChange, OnMediaChange
    HangUp,  // answered -> CLOSED: OnStateChange, OnEnd(true), OnClose
    Cancel,  // an incoming call not answered -> CANCELED: OnCancel, OnClose
    AddVideo,  // talking without video: OnMediaChange(ADD_VIDEO), OnAddVideo
    RemoveVideo,  // talking with video: OnMediaChange(REMOVE_VIDEO), OnRemoveVideo
};

// The steps of a click-to-dial call to one callee, as the server reports
// them after OnCreateSuccess, each `delayMs` after the one before.
enum class CtdAct {
    CallerConnect,  // OnCallerConnect
    CalleeConnect,  // OnCalleeConnect: both legs talk
    Terminate,  // OnTerminate: the call ends
    Fail,  // errorCode = code, OnFail: the call ends
    Error,  // errorCode = code, OnError(call, code)
    Dnd,  // the two legs' do-not-disturb states, OnDND
};
struct CtdStep {
    CtdAct act = CtdAct::CallerConnect;
    LONG code = 0;
    ZOPH_DND_STATE callerDnd = ZOPH_DND_STATE_NORMAL;
    ZOPH_DND_STATE calleeDnd = ZOPH_DND_STATE_NORMAL;
    int64_t delayMs = 0;
};

// One record of a call, as a call-record store takes it in.
struct CallRecord {
    std::wstring account;
    ZOPH_CALL_LOG_KIND kind = ZOPH_CALL_LOG_DIALLED;
    std::wstring number;
    DATE start = 0;
    DATE talkTime = 0;  // the length, as a time of day
    LONG read = 0;  // the read mark: 0 while unread, 1 once marked, or as seeded
};

// What the member of one number does when a conference invites it: after
// INVITING, `delayMs` on the layer's clock, it meets or ends in a state.
enum class ConfAnswer {
    Answer,  // MEETING: OnMemberJoin, OnSessionUpdate
    Busy,  // BUSY
    NoAnswer,  // NO_ANSWER
    Reject,  // REJECT
    Error,  // JOIN_FAIL
};
struct ConfMember {
    ConfAnswer answer = ConfAnswer::Answer;
    int64_t delayMs = 0;
};

// A conference the server holds, to be joined (JoinSession) or invited
// into (ConfInvite).
struct ServerConf {
    std::wstring sessionId;
    std::wstring password;
    std::wstring chairman;
    std::wstring subject;
};

// One past conference, as a conference-record store takes it in: one the
// server kept when it ended, or one a store made afresh is seeded with.
struct ConfRecordMember {
    std::wstring number;
    DATE join = 0;
    DATE depart = 0;
    std::wstring cause;  // a ZOPH_CTC_DEPART_CAUSE as text, or any text
};
struct ConfRecord {
    std::wstring caller;  // the account that created it
    DATE start = 0;
    DATE duration = 0;  // the length, in days
    std::wstring subject;
    std::vector<ConfRecordMember> members;  // those who met, the chairman not among them
    // Its times kept as texts that convert to no number and no date.
    bool unreadableDates = false;
};

// The sinks advised on one event interface of one live engine object.
struct SinkCount {
    unsigned object = 0;
    std::wstring eventInterface;  // "IZophCallEvents"
    size_t sinks = 0;

    bool operator==(const SinkCount&) const = default;
};

// Forgets everything scripted and recorded, and puts the SIP stack back to
// READY without parameters, registrations or log. Objects and their
// subscriptions stay, and so does whether calls are recorded.
void Reset();

// Creation of a class fails with hr; OleRun of its new objects answers hr.
void FailCreation(REFCLSID clsid, HRESULT hr);
void FailRun(REFCLSID clsid, HRESULT hr);
// The next call of `method` on an object of `objectClass` fails with hr
// (a failing HRESULT) and this description; each scripted error serves one
// call, in order.
void FailCall(const std::wstring& objectClass, const std::wstring& method, HRESULT hr,
              const std::wstring& description);
// The next call of `method` on an object of `objectClass` blocks its caller
// for `ms` of real time (never the layer's clock: a stalled engine holds
// the thread whatever the clock does) before it goes on; each scripted
// stall serves one call, in order, at most kMaxStallMs.
inline constexpr int64_t kMaxStallMs = 60'000;
void StallCall(const std::wstring& objectClass, const std::wstring& method, int64_t ms);

// The answers to LoginAsync for a user number ("*": any number without
// answers of its own), one per request in order; the last one stays for
// the requests after it.
void AddLoginAnswer(const std::wstring& number, const LoginAnswer& answer);
// Answers raised inside LoginAsync instead of posted to the login's thread.
void DeliverLoginAnswersNested(bool nested);
// Posts every held answer to its login's thread; returns how many.
int ReleaseHeldLogins();

void SetRegistration(const std::wstring& user, const Registration& registration);
// ZophSMS gives no SIP stack.
void SetNoSipStack(bool none);
// Another terminal takes the account: OnKick on every ZophVCH object.
void Kick();
// The network went away or came back: OnNetStateChange on the stack.
void ReportNetState(bool ok);

void SetErrorText(LONG category, LONG code, const std::wstring& text);
void SetCommandAnswer(const std::wstring& name, const CommandAnswer& answer);

// Calls. The far end of outgoing calls to `number` (replacing any before).
void SetPeer(const std::wstring& number, const std::vector<PeerStep>& steps);
// A call from `number` offering `callType` reaches the newest running call
// module: NEW, OnNew(session, {CallType}), OnStateChange.
bool Incoming(const std::wstring& number, LONG callType);
bool Remote(const std::wstring& number, RemoteAct act);
// The StartTime of the newest talking call with that remote number, and
// its Duration now, which goes on from there with the clock.
bool SetCallTimes(const std::wstring& number, DATE start, DATE duration);
// The state a call module takes at Start (RUNNING unless scripted).
void SetModuleStartState(ZOPH_MODULE_STATE state);
// A report of every registration of `user` now: GetRegState answers
// `state` from then on, and OnRegChange carries it.
bool ReportRegistration(const std::wstring& user, ZOPH_SIP_REG_STATE state);

// Click-to-dial. The steps of calls to `callee` (replacing any before).
void SetCtdPeer(const std::wstring& callee, const std::vector<CtdStep>& steps);
// A call between two numbers that the server reports running when a
// click-to-dial module starts (OnQuerySuccess then).
void AddRunningCtd(const std::wstring& caller, const std::wstring& callee);

// The USB handset: plugged in or pulled out (OnStateChange(1 or 0) on each
// handset object; pulling out closes them), and a key pressed on one that
// is open (OnKey or OnChar on each open one).
bool SetHandsetPresent(bool present);
bool HandsetKey(ZOPH_KEYVALUE key);
bool HandsetChar(ZOPH_CHARVALUE key);

// Media. StartRecording and StopRecording answer S_FALSE (declined without
// an error) while `declined`.
void DeclineRecording(bool declined);
// The media ports the channels have allocated and not released, audio and
// video together: what the calls that ended left behind.
size_t AllocatedPorts();
// The device's volume moved: OnInVolumeChange (microphone) or
// OnOutVolumeChange (loudspeaker) on every audio channel.
bool ReportVolume(bool microphone, LONG volume);

// Call records. A record waits for the Update of a store of its account;
// an ended call waits there too.
void AddCallRecord(const CallRecord& record);
std::vector<CallRecord> PendingCallRecords(const std::wstring& account);

// Conferences. The conference server answers (on unless scripted) or
// answers nothing, while only script-raised events come.
void SetConfServer(bool on);
// The most members a conference takes besides its chairman (no limit
// unless scripted); one added above it ends in ERROR.
void SetConfCapacity(LONG capacity);
// What the member of `number` does when invited (replacing any before);
// a number without a script of its own answers at once. The chairman's
// number too: one that does not answer leaves the conference waiting.
void SetConfMember(const std::wstring& number, const ConfMember& member);
void AddServerConf(const ServerConf& conf);
// A video invitation into the server's conference `sessionId` reaches the
// newest running conference module `delayMs` later: a new session
// (VIDEO), OnVideoInvite.
bool ConfInvite(const std::wstring& sessionId, int64_t delayMs);
// OnError(the newest running conference, or NULL, code) on the newest
// running conference module.
bool ConfError(LONG code);
// The server ends the newest running conference: TERMINATED, OnTerminate.
bool EndConfAtFarSide();
// What a conference-record store made afresh holds.
void SeedConfRecord(const ConfRecord& record);
// The ended conferences waiting for the Update of a store of the account.
std::vector<ConfRecord> PendingConfRecords(const std::wstring& account);
// The state a conference module takes at Start (RUNNING unless scripted).
void SetConfModuleStartState(ZOPH_MODULE_STATE state);
// Which backend the SIP stack talks through from its next Start: the
// script (the default, or ZOPH_SIP_BACKEND=script) or a real SIP stack over
// UDP (ZOPH_SIP_BACKEND=re), whose registrar and far ends are real SIP
// peers and whose timers run in real time, not on the layer's clock.
enum class SipBackendKind { Script, Re };
void SetSipBackend(SipBackendKind kind);
// What the real backend uses from its next Start: its own address and UDP
// port ("127.0.0.1" and 0, a port the system picks, unless given; the port
// is written to the stack's log), the WAV file whose audio it sends in
// calls (silence unless given) and the WAV file it writes the audio it
// receives into (none unless given).
struct SipSettings {
    std::string localAddr = "127.0.0.1";
    uint16_t localPort = 0;
    std::string audioIn;
    std::string audioOut;
};
void SetSipSettings(const SipSettings& settings);
// The SIP stack's state now, as Start, ZophSMS's Stop or Reset would leave
// it; false while there is no stack.
bool SetStackState(SIP_STACK_STATE state);
// Every conference module's Sessions holds `item` too, after its sessions,
// until Reset: an item that need not be a session.
void AddStraySession(IDispatch* item);

// The next call of `method` on an object of a conference class
// ("ZophCTCModule", "ZophCTCSession", "ZophCTCMembers", "ZophCTCMember",
// "ZophCTCSessionList", "ZophConfLog") answers S_FALSE without doing
// anything; false for a class that takes no refusals. In order with the
// other answers scripted for that call.
bool RefuseCall(const std::wstring& objectClass, const std::wstring& method);
// The next call of a method that hands out an object (ZophCTCModule's
// CreateSession, JoinSession, get_Sessions and get_SipStack,
// ZophCTCSession's get_Members, ZophConfLog's Query, GetRecord and
// GetMembers) answers S_OK with NULL; false for any other.
bool NullResult(const std::wstring& objectClass, const std::wstring& method);

namespace detail {
bool RaiseConfEvent(std::function<void(com::EventSource<IZophCTCEvents>&)> fire);
template <typename T>
T Held(T value)
{
    return value;
}
inline IDispatchPtr Held(IDispatch* object)
{
    return IDispatchPtr(object);
}
template <typename T>
T Passed(const T& value)
{
    return value;
}
inline IDispatch* Passed(const IDispatchPtr& object)
{
    return object.GetInterfacePtr();
}
}  // namespace detail

// Any event of the conference modules, with any arguments (a NULL session,
// an object without the interface), raised on every live conference module
// (posted to its thread); false when none lives. The objects given are
// held until it is raised.
template <typename... Args>
bool RaiseConfEvent(HRESULT (IZophCTCEvents::*event)(Args...), std::type_identity_t<Args>... args)
{
    return detail::RaiseConfEvent(
        [event, held = std::make_tuple(detail::Held(args)...)](com::EventSource<IZophCTCEvents>& events) {
            std::apply([&](const auto&... values) { events.Fire(event, detail::Passed(values)...); }, held);
        });
}

// The sinks advised on each live object of a class ("ZophCallModule"),
// per event interface, in the order the objects were made.
std::vector<SinkCount> Sinks(const std::wstring& objectClass);

// Whether the engine records the calls it takes from now on. It records
// none until asked: the record holds every argument, passwords included,
// and grows with every call for as long as it is kept.
void RecordCalls(bool on);
std::vector<Call> Calls();
void ClearCalls();

// How many engine objects are alive now, the process's one SIP stack and
// its parameters aside (once made, they live as long as the process): what
// a client that released everything it made leaves at its start.
size_t LiveObjects();

// The class id of an engine class name ("ZophLogin"); false for none.
bool ClassIdFromName(std::wstring_view name, CLSID& clsid);

// How deep a script file's reply may nest: a real reply is a few levels.
inline constexpr size_t kMaxReplyDepth = 64;

// A script, as a script file gives it.
struct Script {
    std::optional<bool> recordCalls;
    std::vector<std::pair<std::wstring, LoginAnswer>> loginAnswers;
    std::optional<bool> nestedLogin;
    std::vector<std::pair<std::wstring, Registration>> registrations;
    std::optional<bool> noSipStack;
    struct ErrorText {
        LONG category;
        LONG code;
        std::wstring text;
    };
    std::vector<ErrorText> errorTexts;
    std::vector<std::pair<std::wstring, CommandAnswer>> commands;
    struct ClassResult {
        CLSID clsid;
        HRESULT hr;
    };
    std::vector<ClassResult> creationFailures;
    std::vector<ClassResult> runFailures;
    struct CallError {
        std::wstring objectClass;
        std::wstring method;
        HRESULT hr;
        std::wstring description;
    };
    std::vector<CallError> callErrors;
    struct CallStall {
        std::wstring objectClass;
        std::wstring method;
        int64_t ms;
    };
    std::vector<CallStall> callStalls;
    // What a settings store holds when the engine makes it afresh (a store
    // file that does not exist yet or is empty): values, then lists.
    std::vector<std::pair<std::string, std::string>> storeValues;
    std::vector<std::pair<std::string, std::vector<std::string>>> storeLists;
    std::vector<std::pair<std::wstring, std::vector<PeerStep>>> peers;
    std::vector<Ring> rings;
    std::optional<ZOPH_MODULE_STATE> moduleStartState;
    std::vector<std::pair<std::wstring, std::vector<CtdStep>>> ctdPeers;
    std::vector<std::pair<std::wstring, std::wstring>> runningCtds;  // caller, callee
    std::optional<bool> recordingDeclined;
    std::vector<CallRecord> callRecords;
    std::optional<bool> confServer;
    std::optional<LONG> confCapacity;
    std::vector<std::pair<std::wstring, ConfMember>> confMembers;
    std::vector<ServerConf> serverConfs;
    std::vector<ConfRecord> confRecords;  // seeds
    // Refusals (S_FALSE) and NULL results of single calls, in order.
    struct CallAnswer {
        std::wstring objectClass;
        std::wstring method;
        HRESULT hr;  // S_FALSE, or S_OK with NULL
    };
    std::vector<CallAnswer> callAnswers;
    std::optional<SipBackendKind> sipBackend;
    std::optional<std::pair<std::string, uint16_t>> sipLocal;  // address, port
    std::optional<std::string> sipAudioIn;
    std::optional<std::string> sipAudioOut;

    // Instructions that act at once, in the order given.
    struct Incoming {
        std::wstring number;
        LONG callType;
    };
    struct Remote {
        std::wstring number;
        RemoteAct act;
    };
    struct CallTimes {
        std::wstring number;
        DATE start;
        DATE duration;
    };
    struct RegistrationReport {
        std::wstring user;
        ZOPH_SIP_REG_STATE state;
    };
    struct NetState {
        bool ok;
    };
    struct HandsetPresence {
        bool present;
    };
    struct HandsetKey {
        ZOPH_KEYVALUE key;
    };
    struct HandsetChar {
        ZOPH_CHARVALUE key;
    };
    struct Volume {
        bool microphone;
        LONG volume;
    };
    struct ConfInvite {
        std::wstring sessionId;
        int64_t delayMs;
    };
    struct ConfError {
        LONG code;
    };
    struct ConfEnd {};
    // C++ only (RaiseConfEvent).
    struct ConfEvent {
        std::function<void(com::EventSource<IZophCTCEvents>&)> fire;
    };
    using Action = std::variant<Incoming, Remote, CallTimes, RegistrationReport, NetState, HandsetPresence,
                                HandsetKey, HandsetChar, Volume, ConfInvite, ConfError, ConfEnd, ConfEvent>;
    std::vector<Action> actions;
};

// Reads a script file's text (UTF-8): one instruction per line, words
// separated by blanks, "#" starts a comment line.
//   record-calls on|off                  RecordCalls
//   login <number> success [held]        then its reply:
//   reply <path> [text]                  path "a/b": the last child named
//                                        b of the last a, made when
//                                        missing; "+b" always makes one;
//                                        at most kMaxReplyDepth names
//   attr <path> <name> [value]
//   login <number> fail <status> <error> [held]
//   login <number> password <password> success|fail ...
//                                        the answer to that password alone
//   login-nested on|off
//   register <user> [after <ms>] <state>[/<event state>]... [error <code>]
//                                        "after" delays the report after it
//   no-sip-stack
//   errmsg <category> <code> <text>
//   command <name> ok|fail [error <code>]   then its results:
//   result <name> [value]
//   fail-create <class> <hresult>
//   fail-run <class> <hresult>
//   fail-call <class> <method> <hresult> [description]
//   slow-call <class> <method> <ms>      StallCall
//   store-value <name> [text]            a new settings store's value
//   store-list <name> [item]...          a new settings store's list
//   peer <number> [after <ms>] <step>... the far end of calls to <number>;
//                                        steps: ring, answer [audio|video|
//                                        <call type>], refuse, busy,
//                                        no-answer, fail, hangup
//   ring <number> after <ms> [audio|video|<call type>]
//                                        a caller who rings the account
//                                        <ms> after its call module starts
//                                        (the sign-in) and again <ms> after
//                                        each of its calls has ended
//   module-state ready|running|stopped   a call module's state after Start
//   ctd <callee> [after <ms>] <step>...  click-to-dial steps: caller,
//                                        callee, terminate, fail <code>,
//                                        error <code>, dnd <caller> <callee>
//                                        (normal|dnd|pwd)
//   ctd-running <caller> <callee>        a call the server reports running
//   recording ok|declined
//   call-record <account> missed|received|dialled <number> <start> <talk>
//               [read [<mark>]]          <start> YYYY-MM-DDTHH:MM:SS,
//                                        <talk> HH:MM:SS, <mark> the read
//                                        mark (1 unless given, not 0)
//   conf-server on|off                   SetConfServer
//   conf-capacity <n>
//   conf-member <number> answer|busy|no-answer|reject|error [after <ms>]
//   conf-session <sessionid> <password> <chairman> [subject]
//                                        a conference the server holds
//   conf-record <caller> <start> <seconds> [subject]
//                                        a new conference-record store's
//                                        record, <start> as call-record's;
//                                        then its member rows:
//   conf-record-member <number> <join> <depart> <cause>
//   refuse-call <class> <method>         RefuseCall
//   null-result <class> <method>         NullResult
//   sip-backend re|script                SetSipBackend
//   sip-local <addr>:<port>              the real backend's own address
//   sip-audio-in <file>                  the WAV file its calls send
//   sip-audio-out <file>                 the WAV file it writes what calls
//                                        receive into
// and, acting at once:
//   incoming <number> [audio|video|<call type>]
//   remote <number> hold|resume|hangup|cancel|add-video|remove-video
//   remote <number> times <start> <duration>   as call-record's times
//   reg-report <user> <state>
//   net-state up|down                    ReportNetState
//   handset present|absent
//   handset key <ZOPH_KEYVALUE>
//   handset char <ZOPH_CHARVALUE>
//   volume in|out <0-100>                ReportVolume
//   conf-invite <sessionid> [after <ms>] ConfInvite
//   conf-error <code>                    ConfError
//   conf-end                             EndConfAtFarSide
// Numbers are decimal, HRESULTs decimal or 0x hexadecimal; a line's last
// text (a subject, a cause) takes the rest of the line. A line that
// does not read is left out and described in `problems` ("line N: ...").
// Returns whether every line read.
bool ParseScript(std::string_view text, Script& script, std::vector<std::string>& problems);
// Takes the script in, then runs its instructions that act at once, in
// order; those that find nothing to act on are passed over.
void Apply(const Script& script);
// Reads and applies one line now; false, with what is wrong ("line 1:
// ..."), when it does not read or finds nothing to act on.
bool ApplyLine(std::string_view line, std::string& problem);
// Parses and applies a file; false, with the problems, when it cannot be
// read (it is not a regular file of at most kMaxScriptBytes) or has lines
// that do not read (the others are applied).
inline constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
bool LoadScriptFile(const std::string& path, std::vector<std::string>& problems);

}  // namespace zoph::script
