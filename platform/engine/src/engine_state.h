// The engine's state for the whole process: the script, the call record
// (when asked for), the one SIP stack, and what script events reach (kick-out sources, held
// login answers).
#pragma once

#include "event_thread.h"
#include "zoph/script.h"

#include <functional>
#include <optional>
#include <string>

namespace zoph {

class SipStack;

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

    // The process's one SIP stack, made on the calling thread when first
    // asked for; AddRef'd for the caller.
    SipStack* Stack();
    // The stack when it exists, AddRef'd; NULL otherwise.
    SipStack* ExistingStack();

private:
    Engine();
    void AddLoginAnswerLocked(const std::wstring& number, const script::LoginAnswer& answer);
    struct State;
    State* m_state;
};

// Reads the ZOPH_SCRIPT file once per process.
void LoadEnvironmentScript();

}  // namespace zoph
