// The engine stand-in's scripting API: what the engine answers, in place of
// the servers, the SIP network and the other terminals behind it, and the
// record of the calls it took, kept only when asked for. Tests use it
// directly; the host program and the demo load a script file named by
// ZOPH_SCRIPT, read once when the engine serves its first class.
//
// Every function may be called from any thread. What is not scripted gets
// the engine's plain answer: a login without an answer is never answered, a
// registration without reports stays REGISTERING, a command without an
// answer fails with error code 0, an error code without a text has none.
#pragma once

#include "zoph/zoph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// Whether the engine records the calls it takes from now on. It records
// none until asked: the record holds every argument, passwords included,
// and grows with every call for as long as it is kept.
void RecordCalls(bool on);
std::vector<Call> Calls();
void ClearCalls();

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
    // What a settings store holds when the engine makes it afresh (a store
    // file that does not exist yet or is empty): values, then lists.
    std::vector<std::pair<std::string, std::string>> storeValues;
    std::vector<std::pair<std::string, std::vector<std::string>>> storeLists;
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
//   store-value <name> [text]            a new settings store's value
//   store-list <name> [item]...          a new settings store's list
// Numbers are decimal, HRESULTs decimal or 0x hexadecimal. A line that
// does not read is left out and described in `problems` ("line N: ...").
// Returns whether every line read.
bool ParseScript(std::string_view text, Script& script, std::vector<std::string>& problems);
void Apply(const Script& script);
// Parses and applies a file; false, with the problems, when it cannot be
// read (it is not a regular file of at most kMaxScriptBytes) or has lines
// that do not read (the others are applied).
inline constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
bool LoadScriptFile(const std::string& path, std::vector<std::string>& problems);

}  // namespace zoph::script
