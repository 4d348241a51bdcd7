// The engine's process-wide state, under one lock. Nothing runs user code
// (posting included) while the lock is held.
#include "engine_state.h"

#include "sip_backend.h"
#include "sip_stack.h"

#include "win32/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace zoph {

namespace {

// Gives GUIDs the strict order that std::map needs: the three integer fields decide first, and the
// eight bytes of Data4 only when those are equal.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::tie(a.Data1, a.Data2, a.Data3) < std::tie(b.Data1, b.Data2, b.Data3) ||
               (std::tie(a.Data1, a.Data2, a.Data3) == std::tie(b.Data1, b.Data2, b.Data3) &&
                std::lexicographical_compare(a.Data4, a.Data4 + 8, b.Data4, b.Data4 + 8));
    }
};

// One queued failure; TakeCallError gives it to a single call and drops it.
struct ScriptedError {
    HRESULT hr;
    std::wstring description;
};

}  // namespace

// The fields are read and written only under `lock`. Methods copy, move or swap values out while
// they hold it, so that callbacks and destructors can run after it is released. The mutex is not
// recursive: code that holds it must not call an Engine method that takes it again.
struct Engine::State {
    std::mutex lock;
    // Raised before use, so the first object is number 1. Reset leaves it alone, so numbers do not
    // start over while older objects still exist.
    unsigned lastObjectId = 0;
    bool recordCalls = false;
    std::vector<script::Call> calls;

    // A class without an entry here or in runResults answers S_OK.
    std::map<GUID, HRESULT, GuidLess> creationResults;
    std::map<GUID, HRESULT, GuidLess> runResults;
    // Keyed by object class and method. A queue is used up from the front, one entry a call, and
    // stays in the map when it is empty.
    std::map<std::pair<std::wstring, std::wstring>, std::deque<ScriptedError>> callErrors;
    std::map<std::pair<std::wstring, std::wstring>, std::deque<int64_t>> callStalls;
    // By number, with `*` standing for numbers that have no queue of their own.
    std::map<std::wstring, std::deque<script::LoginAnswer>> loginAnswers;
    std::map<std::pair<std::wstring, std::wstring>, script::LoginAnswer> passwordAnswers;  // by number, password
    bool nestedLogin = false;
    std::map<std::wstring, script::Registration> registrations;
    bool noSipStack = false;
    std::map<std::pair<LONG, LONG>, std::wstring> errorTexts;
    std::map<std::wstring, script::CommandAnswer> commands;
    StoreSeed storeSeed;

    std::map<std::wstring, std::vector<script::PeerStep>> peers;
    std::vector<script::Ring> rings;
    ZOPH_MODULE_STATE moduleStartState = ZOPH_MODULE_STATE_RUNNING;
    std::map<std::wstring, std::vector<script::CtdStep>> ctdPeers;
    std::vector<std::pair<std::wstring, std::wstring>> runningCtds;
    bool handsetPresent = false;
    bool recordingDeclined = false;
    std::map<LONG, LONG> audioPorts;  // session -> port
    // Kept apart from audioPorts, so one session can hold a port of each kind.
    std::map<LONG, LONG> videoPorts;
    std::vector<script::CallRecord> callRecords;
    std::map<std::pair<std::wstring, std::wstring>, std::deque<HRESULT>> callAnswers;
    bool confServer = true;
    std::optional<LONG> confCapacity;
    std::map<std::wstring, script::ConfMember> confMembers;
    std::vector<script::ServerConf> serverConfs;
    LONG lastConfSessionId = 1000;
    ZOPH_MODULE_STATE confModuleStartState = ZOPH_MODULE_STATE_RUNNING;
    std::vector<Ref<IDispatch>> straySessions;
    std::vector<script::ConfRecord> confRecords;  // ended, waiting for a store
    std::vector<script::ConfRecord> confRecordSeeds;

    // Deliveries waiting with the thread they are meant for: ReleaseHeld posts them, Reset drops
    // them unposted.
    std::vector<std::pair<EventThread, std::function<void()>>> held;
    std::map<unsigned, std::function<void()>> kickSources;
    // Keyed by object number. Numbers grow as objects are made, so walking the map backwards meets
    // the newest object first.
    std::map<unsigned, LiveObject> live;
    SipStack* stack = nullptr;  // AddRef'd, kept for the process
    std::optional<script::SipBackendKind> sipBackend;
    script::SipSettings sipSettings;
    std::map<unsigned, CallTaker> callTakers;
};

Engine& Engine::Instance()
{
    // Allocated once and never deleted, so objects destroyed late in the process's exit can still
    // reach the engine. The static local also makes the first call from several threads build only
    // one.
    static Engine* engine = new Engine;
    return *engine;
}

Engine::Engine() : m_state(new State) {}

// Puts the scripted state back to its defaults. The recording switch, the object counter, the kick
// sources, the live objects, the call takers and the stack itself stay as they are.
void Engine::Reset()
{
    // Both vectors live outside the locked block, because destroying their contents can run
    // destructors that come back to the engine. A LiveRegistration, for one, takes the same lock
    // to remove its object, and under the lock that would deadlock.
    std::vector<std::pair<EventThread, std::function<void()>>> held;
    std::vector<Ref<IDispatch>> strays;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->calls.clear();
        m_state->creationResults.clear();
        m_state->runResults.clear();
        m_state->callErrors.clear();
        m_state->callStalls.clear();
        m_state->loginAnswers.clear();
        m_state->passwordAnswers.clear();
        m_state->nestedLogin = false;
        m_state->registrations.clear();
        m_state->noSipStack = false;
        m_state->errorTexts.clear();
        m_state->commands.clear();
        m_state->storeSeed = StoreSeed();
        m_state->peers.clear();
        m_state->rings.clear();
        m_state->moduleStartState = ZOPH_MODULE_STATE_RUNNING;
        m_state->ctdPeers.clear();
        m_state->runningCtds.clear();
        m_state->handsetPresent = false;
        m_state->recordingDeclined = false;
        m_state->audioPorts.clear();
        m_state->videoPorts.clear();
        m_state->callRecords.clear();
        m_state->callAnswers.clear();
        m_state->confServer = true;
        m_state->confCapacity.reset();
        m_state->confMembers.clear();
        m_state->serverConfs.clear();
        // The conferences are cleared as well, so the next new session id is 1001 again.
        m_state->lastConfSessionId = 1000;
        m_state->confModuleStartState = ZOPH_MODULE_STATE_RUNNING;
        strays.swap(m_state->straySessions);
        m_state->confRecords.clear();
        m_state->confRecordSeeds.clear();
        held.swap(m_state->held);
        m_state->sipBackend.reset();
        m_state->sipSettings = script::SipSettings();
    }
    // Held answers go with the script; what they hold is released here,
    // outside the lock.
    if (SipStack* stack = ExistingStack()) {
        // Called without the lock, so the stack can use the engine while it restarts.
        // ExistingStack added a reference for this call, and the Release gives it back.
        stack->Restart();
        stack->Release();
    }
}

unsigned Engine::NewObjectId()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return ++m_state->lastObjectId;
}

void Engine::RecordCalls(bool on)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->recordCalls = on;
}

void Engine::Record(script::Call call)
{
    // Stamped before the wait for the lock, so contention does not shift the recorded time. When
    // threads race, the order in the list can therefore differ slightly from the order of the
    // times.
    call.atMs = win32::NowMs();
    std::lock_guard<std::mutex> lock(m_state->lock);
    if (m_state->recordCalls)
        m_state->calls.push_back(std::move(call));
}

std::vector<script::Call> Engine::Calls()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->calls;
}

void Engine::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->calls.clear();
}

HRESULT Engine::CreationResult(REFCLSID clsid)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->creationResults.find(clsid);
    return it == m_state->creationResults.end() ? S_OK : it->second;
}

HRESULT Engine::RunResult(REFCLSID clsid)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->runResults.find(clsid);
    return it == m_state->runResults.end() ? S_OK : it->second;
}

bool Engine::TakeCallError(const wchar_t* objectClass, const wchar_t* method, HRESULT& hr,
                           std::wstring& description)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->callErrors.find({objectClass, method});
    // A used-up queue remains in the map as an empty deque, so finding the key is not enough and
    // front() needs the second test.
    if (it == m_state->callErrors.end() || it->second.empty())
        return false;
    hr = it->second.front().hr;
    // The text can be moved out because the entry is popped straight after.
    description = std::move(it->second.front().description);
    it->second.pop_front();
    return true;
}

// Takes one stall from the queue and answers 0 when there is none. The sleeping is left to Enter,
// after the lock is released, so a stalled call does not hold up other threads.
int64_t Engine::TakeCallStall(const wchar_t* objectClass, const wchar_t* method)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->callStalls.find({objectClass, method});
    if (it == m_state->callStalls.end() || it->second.empty())
        return 0;
    const int64_t ms = it->second.front();
    it->second.pop_front();
    return ms;
}

size_t Engine::LiveObjects()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    // The stack and the parameter list it carries.
    const size_t stackObjects = m_state->stack != nullptr ? 2 : 0;
    const size_t alive = EngineObject::Alive();
    // With a stack, 5 objects alive give 3. The test keeps the unsigned subtraction from wrapping:
    // 1 alive less 2 would be a huge number, and 0 is answered instead.
    return alive > stackObjects ? alive - stackObjects : 0;
}

// Having no answer differs from having S_OK: nullopt lets the method do its work, while a queued
// S_OK or S_FALSE ends it at once.
std::optional<HRESULT> Engine::TakeCallAnswer(const wchar_t* objectClass, const wchar_t* method)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->callAnswers.find({objectClass, method});
    if (it == m_state->callAnswers.end() || it->second.empty())
        return std::nullopt;
    const HRESULT hr = it->second.front();
    it->second.pop_front();
    return hr;
}

std::optional<script::LoginAnswer> Engine::NextLoginAnswer(const std::wstring& number, const std::wstring& password)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    // The exact pair of number and password goes before both queues. Its answer is copied and not
    // used up, so it is given for each such login until it is replaced or reset.
    if (const auto given = m_state->passwordAnswers.find({number, password}); given != m_state->passwordAnswers.end())
        return given->second;
    auto it = m_state->loginAnswers.find(number);
    // The `*` queue is asked only when the number has no queue of its own; the two are not mixed.
    if (it == m_state->loginAnswers.end())
        it = m_state->loginAnswers.find(L"*");
    if (it == m_state->loginAnswers.end() || it->second.empty())
        return std::nullopt;
    script::LoginAnswer answer = it->second.front();
    // With answers A and B queued, the first login gets A, and the second and later ones get B.
    if (it->second.size() > 1)
        it->second.pop_front();  // the last one stays
    return answer;
}

bool Engine::NestedLoginAnswers()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->nestedLogin;
}

std::optional<script::Registration> Engine::RegistrationOf(const std::wstring& user)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->registrations.find(user);
    if (it == m_state->registrations.end())
        return std::nullopt;
    // Handed out as a copy, since a reference into the map would outlive the lock.
    return it->second;
}

Engine::StoreSeed Engine::StoreSeedOf()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->storeSeed;
}

bool Engine::NoSipStack()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->noSipStack;
}

std::wstring Engine::ErrorText(LONG category, LONG code)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    // A pair without a text gives an empty string, not an error.
    auto it = m_state->errorTexts.find({category, code});
    return it == m_state->errorTexts.end() ? std::wstring() : it->second;
}

std::optional<script::CommandAnswer> Engine::CommandAnswerOf(const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->commands.find(name);
    if (it == m_state->commands.end())
        return std::nullopt;
    return it->second;
}

// Lays a script over what is already set, without clearing first. Single settings change only when
// the script gives them, entries with a key replace those with the same key, and lists and queues
// grow at the end. One lock covers it all, so another thread does not see half a script.
void Engine::Apply(const script::Script& script)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    if (script.recordCalls)
        m_state->recordCalls = *script.recordCalls;
    // The variant without locking, because AddLoginAnswer would try to take the mutex already held
    // here.
    for (const auto& [number, answer] : script.loginAnswers)
        AddLoginAnswerLocked(number, answer);
    if (script.nestedLogin)
        m_state->nestedLogin = *script.nestedLogin;
    for (const auto& [user, registration] : script.registrations)
        m_state->registrations[user] = registration;
    if (script.noSipStack)
        m_state->noSipStack = *script.noSipStack;
    for (const auto& text : script.errorTexts)
        m_state->errorTexts[{text.category, text.code}] = text.text;
    for (const auto& [name, answer] : script.commands)
        m_state->commands[name] = answer;
    for (const auto& failure : script.creationFailures)
        m_state->creationResults[failure.clsid] = failure.hr;
    for (const auto& failure : script.runFailures)
        m_state->runResults[failure.clsid] = failure.hr;
    // Queued, not replaced: two errors for the same class and method fail its next two calls, in
    // that order.
    for (const auto& error : script.callErrors)
        m_state->callErrors[{error.objectClass, error.method}].push_back({error.hr, error.description});
    // The cap is applied here, on the way in, so TakeCallStall can hand the value on as it is.
    for (const auto& stall : script.callStalls)
        m_state->callStalls[{stall.objectClass, stall.method}].push_back(std::min(stall.ms, script::kMaxStallMs));
    m_state->storeSeed.values.insert(m_state->storeSeed.values.end(), script.storeValues.begin(),
                                     script.storeValues.end());
    m_state->storeSeed.lists.insert(m_state->storeSeed.lists.end(), script.storeLists.begin(),
                                    script.storeLists.end());
    // Replaces the number's whole list of steps, where the rings below are added to those already
    // there.
    for (const auto& [number, steps] : script.peers)
        m_state->peers[number] = steps;
    m_state->rings.insert(m_state->rings.end(), script.rings.begin(), script.rings.end());
    if (script.moduleStartState)
        m_state->moduleStartState = *script.moduleStartState;
    for (const auto& [callee, steps] : script.ctdPeers)
        m_state->ctdPeers[callee] = steps;
    m_state->runningCtds.insert(m_state->runningCtds.end(), script.runningCtds.begin(), script.runningCtds.end());
    if (script.recordingDeclined)
        m_state->recordingDeclined = *script.recordingDeclined;
    m_state->callRecords.insert(m_state->callRecords.end(), script.callRecords.begin(), script.callRecords.end());
    for (const auto& answer : script.callAnswers)
        m_state->callAnswers[{answer.objectClass, answer.method}].push_back(answer.hr);
    if (script.confServer)
        m_state->confServer = *script.confServer;
    if (script.confCapacity)
        m_state->confCapacity = *script.confCapacity;
    for (const auto& [number, member] : script.confMembers)
        m_state->confMembers[number] = member;
    // A conference with a known session id is overwritten where it stands and a new one goes to
    // the end, so an id occurs at most once and ServerConfOf can stop at the first match.
    for (const script::ServerConf& conf : script.serverConfs) {
        auto& confs = m_state->serverConfs;
        auto same = std::find_if(confs.begin(), confs.end(),
                                 [&](const script::ServerConf& held) { return held.sessionId == conf.sessionId; });
        if (same != confs.end())
            *same = conf;
        else
            confs.push_back(conf);
    }
    m_state->confRecordSeeds.insert(m_state->confRecordSeeds.end(), script.confRecords.begin(),
                                    script.confRecords.end());
    if (script.sipBackend)
        m_state->sipBackend = *script.sipBackend;
    // Address and port come as a pair and change together. The audio settings below are separate,
    // so one left out of the script keeps its earlier value.
    if (script.sipLocal) {
        m_state->sipSettings.localAddr = script.sipLocal->first;
        m_state->sipSettings.localPort = script.sipLocal->second;
    }
    if (script.sipAudioIn)
        m_state->sipSettings.audioIn = *script.sipAudioIn;
    if (script.sipAudioOut)
        m_state->sipSettings.audioOut = *script.sipAudioOut;
}

std::optional<script::SipBackendKind> Engine::ScriptedSipBackend()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->sipBackend;
}

script::SipSettings Engine::SipSettingsOf()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->sipSettings;
}

void Engine::SetSipBackend(script::SipBackendKind kind)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->sipBackend = kind;
}

void Engine::SetSipSettings(const script::SipSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->sipSettings = settings;
}

void Engine::AddCallTaker(unsigned object, CallTaker taker)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    // One taker per object: adding again replaces the earlier one.
    m_state->callTakers[object] = std::move(taker);
}

void Engine::RemoveCallTaker(unsigned object)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->callTakers.erase(object);
}

bool Engine::TakeIncomingCall(const IncomingSipCall& call)
{
    // Takers are copied and then called without the lock, so they may use the engine themselves. A
    // taker removed after the copy was made can still be asked once.
    std::vector<CallTaker> takers;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        // Backwards through the object numbers, so the object made last is asked first.
        for (auto it = m_state->callTakers.rbegin(); it != m_state->callTakers.rend(); ++it)
            takers.push_back(it->second);
    }
    // The first taker that answers true has the call and the rest are not asked; false at the end
    // means that nobody took it.
    for (const CallTaker& taker : takers) {
        if (taker(call))
            return true;
    }
    return false;
}

void Engine::AddLoginAnswer(const std::wstring& number, const script::LoginAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    AddLoginAnswerLocked(number, answer);
}

// The caller must hold the lock; AddLoginAnswer and Apply both do.
void Engine::AddLoginAnswerLocked(const std::wstring& number, const script::LoginAnswer& answer)
{
    // An answer with a password replaces the earlier one for the same number and password. One
    // without a password joins the number's queue.
    if (answer.password)
        m_state->passwordAnswers[{number, *answer.password}] = answer;
    else
        m_state->loginAnswers[number].push_back(answer);
}

void Engine::SetNestedLoginAnswers(bool nested)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->nestedLogin = nested;
}

void Engine::SetNoSipStack(bool none)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->noSipStack = none;
}

void Engine::SetRegistration(const std::wstring& user, const script::Registration& registration)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->registrations[user] = registration;
}

// Keeps a delivery instead of posting it. It goes to its thread when ReleaseHeld is called, after
// those held before it.
void Engine::Hold(const EventThread& thread, std::function<void()> deliver)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->held.emplace_back(thread, std::move(deliver));
}

int Engine::ReleaseHeld()
{
    std::vector<std::pair<EventThread, std::function<void()>>> held;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        // The swap empties the list in one step, so two threads that release at the same time do
        // not post a delivery twice.
        held.swap(m_state->held);
        m_state->sipBackend.reset();
        m_state->sipSettings = script::SipSettings();
    }
    // Posted after the lock is released and in the order held, each to the thread it was held for.
    for (auto& [thread, deliver] : held)
        thread.Post(std::move(deliver));
    // Moving the callbacks out does not shorten the vector, so its size is still the number
    // posted.
    return static_cast<int>(held.size());
}

void Engine::AddKickSource(unsigned object, std::function<void()> raise)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->kickSources[object] = std::move(raise);
}

void Engine::RemoveKickSource(unsigned object)
{
    // Declared before the guard, because locals are destroyed in reverse order: the lock is
    // released first, and only then goes the callback with whatever it holds.
    std::function<void()> removed;
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->kickSources.find(object);
    if (it != m_state->kickSources.end()) {
        removed = std::move(it->second);
        m_state->kickSources.erase(it);
    }
}

void Engine::Kick()
{
    // Copied so that the callbacks run without the lock and can call the engine, for instance to
    // remove their own source, without disturbing the loop.
    std::vector<std::function<void()>> sources;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        for (const auto& [object, raise] : m_state->kickSources)
            sources.push_back(raise);
    }
    for (const auto& raise : sources)
        raise();
}

// Gives the process's one stack, made on first use. The caller gets a reference of its own and
// must release it.
SipStack* Engine::Stack()
{
    if (SipStack* existing = ExistingStack())
        return existing;
    // Made outside the lock: a new object asks the engine for its number.
    SipStack* made = new SipStack;
    // This reference is for the caller; the one that the state keeps is added separately when the
    // stack is stored.
    made->AddRef();
    SipStack* spare = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        // Asked again, because another thread may have stored a stack since ExistingStack looked.
        // In that case the stored one is returned and the one made here becomes the spare.
        if (m_state->stack == nullptr) {
            m_state->stack = made;
            made->AddRef();
        } else {
            spare = made;
            made = m_state->stack;
            made->AddRef();
        }
    }
    // Released after the lock, since this may be the last reference and so run the destructor.
    if (spare != nullptr)
        spare->Release();
    return made;
}

SipStack* Engine::ExistingStack()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    // The reference is added under the lock, before the pointer leaves it. The result is null
    // while no stack has been made, and then there is nothing to release.
    if (m_state->stack != nullptr)
        m_state->stack->AddRef();
    return m_state->stack;
}

void Engine::AddLiveObject(unsigned object, LiveObject live)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->live[object] = std::move(live);
}

void Engine::RemoveLiveObject(unsigned object)
{
    LiveObject removed;  // let go of outside the lock
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->live.find(object);
    if (it != m_state->live.end()) {
        // Moved out before the erase, so that only an emptied entry is destroyed under the lock.
        removed = std::move(it->second);
        m_state->live.erase(it);
    }
}

// Offers an action to the live objects, newest first. Without `everyone` it stops at the first one
// that acts; with it, all are asked. The result tells whether at least one acted.
bool Engine::Act(const Action& action, bool everyone)
{
    std::vector<std::function<bool(const Action&)>> acts;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        for (auto it = m_state->live.rbegin(); it != m_state->live.rend(); ++it) {
            // An object may register without an act function, and calling an empty std::function
            // would throw.
            if (it->second.act)
                acts.push_back(it->second.act);
        }
    }
    bool acted = false;
    for (const auto& act : acts) {
        if (act(action)) {
            acted = true;
            if (!everyone)
                break;
        }
    }
    return acted;
}

std::vector<script::SinkCount> Engine::Sinks(const std::wstring& objectClass)
{
    // The object number is copied with each function, so the counting can run without the lock and
    // still say whose sinks they are. An object adds one entry for each event interface it
    // reports.
    std::vector<std::pair<unsigned, std::function<std::vector<std::pair<std::wstring, size_t>>()>>> sources;
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        for (const auto& [object, live] : m_state->live) {
            if (live.objectClass == objectClass && live.sinks)
                sources.emplace_back(object, live.sinks);
        }
    }
    std::vector<script::SinkCount> counts;
    for (const auto& [object, sinks] : sources) {
        for (const auto& [eventInterface, count] : sinks())
            counts.push_back(script::SinkCount{object, eventInterface, count});
    }
    return counts;
}

std::vector<script::PeerStep> Engine::PeerOf(const std::wstring& number)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->peers.find(number);
    // A number without a script and one scripted with no steps both give an empty list, so the
    // caller cannot tell them apart.
    return it == m_state->peers.end() ? std::vector<script::PeerStep>() : it->second;
}

std::vector<script::Ring> Engine::Rings()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->rings;
}

void Engine::SetPeer(const std::wstring& number, const std::vector<script::PeerStep>& steps)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->peers[number] = steps;
}

ZOPH_MODULE_STATE Engine::ModuleStartState()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->moduleStartState;
}

std::vector<script::CtdStep> Engine::CtdPeerOf(const std::wstring& callee)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->ctdPeers.find(callee);
    return it == m_state->ctdPeers.end() ? std::vector<script::CtdStep>() : it->second;
}

std::vector<std::pair<std::wstring, std::wstring>> Engine::RunningCtds()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->runningCtds;
}

bool Engine::HandsetPresent()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->handsetPresent;
}

void Engine::SetHandsetPresent(bool present)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->handsetPresent = present;
}

bool Engine::RecordingDeclined()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->recordingDeclined;
}

// Gives a session its port for audio or video. Asking again returns the same port until
// ReleasePort is called for it.
LONG Engine::AllocatePort(bool video, LONG session)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    std::map<LONG, LONG>& ports = video ? m_state->videoPorts : m_state->audioPorts;
    if (auto it = ports.find(session); it != ports.end())
        return it->second;
    // The map is keyed by session, so the ports in use are gathered into a set for the search
    // below.
    std::set<LONG> used;
    for (const auto& [owner, port] : ports)
        used.insert(port);
    // The lowest free port is taken, in steps of 2. With audio ports 20000 and 20004 in use, the
    // next session gets 20002.
    LONG port = video ? 30000 : 20000;
    while (used.count(port) != 0)
        port += 2;
    ports[session] = port;
    return port;
}

void Engine::ReleasePort(bool video, LONG session)
{
    // Erasing a session that has no port does nothing, so a second release has no effect. The
    // freed port can go to another session.
    std::lock_guard<std::mutex> lock(m_state->lock);
    (video ? m_state->videoPorts : m_state->audioPorts).erase(session);
}

size_t Engine::AllocatedPorts()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->audioPorts.size() + m_state->videoPorts.size();
}

void Engine::AddCallRecord(const script::CallRecord& record)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->callRecords.push_back(record);
}

// Copies the account's records and leaves them waiting; TakeCallRecords is the one that removes
// them.
std::vector<script::CallRecord> Engine::PendingCallRecords(const std::wstring& account)
{
    std::vector<script::CallRecord> records;
    std::lock_guard<std::mutex> lock(m_state->lock);
    for (const script::CallRecord& record : m_state->callRecords) {
        if (record.account == account)
            records.push_back(record);
    }
    return records;
}

std::vector<script::CallRecord> Engine::TakeCallRecords(const std::wstring& account)
{
    std::vector<script::CallRecord> taken;
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto& records = m_state->callRecords;
    // The loop head does not advance the iterator: erase already returns the next record, and one
    // more step would skip it.
    for (auto it = records.begin(); it != records.end();) {
        if (it->account == account) {
            taken.push_back(std::move(*it));
            it = records.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool Engine::ConfServerOn()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->confServer;
}

std::optional<LONG> Engine::ConfCapacity()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->confCapacity;
}

script::ConfMember Engine::ConfMemberOf(const std::wstring& number)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto it = m_state->confMembers.find(number);
    // A number that the script does not name gets a default-built member, so callers need no test
    // for a missing one.
    return it == m_state->confMembers.end() ? script::ConfMember() : it->second;
}

std::optional<script::ServerConf> Engine::ServerConfOf(const std::wstring& sessionId)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    for (const script::ServerConf& conf : m_state->serverConfs) {
        if (conf.sessionId == sessionId)
            return conf;
    }
    return std::nullopt;
}

std::wstring Engine::NewConfSessionId()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    // Scripts choose the session ids of their conferences freely, so the counter's next number may
    // already be in use.
    const auto taken = [&](const std::wstring& id) {
        return std::any_of(m_state->serverConfs.begin(), m_state->serverConfs.end(),
                           [&](const script::ServerConf& conf) { return conf.sessionId == id; });
    };
    std::wstring id;
    // With the counter at 1000 and a scripted conference 1001, the result is 1002. The counter
    // does not go back until Reset, so an id handed out here is not handed out twice before then.
    do
        id = std::to_wstring(++m_state->lastConfSessionId);
    while (taken(id));
    return id;
}

ZOPH_MODULE_STATE Engine::ConfModuleStartState()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->confModuleStartState;
}

void Engine::SetConfModuleStartState(ZOPH_MODULE_STATE state)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->confModuleStartState = state;
}

std::vector<Ref<IDispatch>> Engine::StraySessions()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    // Copying the list adds a reference for each session, so the caller's copy stays valid after a
    // Reset empties the engine's own.
    return m_state->straySessions;
}

void Engine::AddStraySession(IDispatch* item)
{
    // The reference is taken before the lock, so the object's AddRef does not run under it; the
    // move then adds no further one.
    Ref<IDispatch> held(item);
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->straySessions.push_back(std::move(held));
}

void Engine::AddConfRecord(const script::ConfRecord& record)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->confRecords.push_back(record);
}

std::vector<script::ConfRecord> Engine::PendingConfRecords(const std::wstring& account)
{
    std::vector<script::ConfRecord> records;
    std::lock_guard<std::mutex> lock(m_state->lock);
    for (const script::ConfRecord& record : m_state->confRecords) {
        // A conference record counts as the account's when the account was its caller.
        if (record.caller == account)
            records.push_back(record);
    }
    return records;
}

std::vector<script::ConfRecord> Engine::TakeConfRecords(const std::wstring& account)
{
    // Records leave the engine as they are handed out, in their order, so a second call returns
    // only those added since.
    std::vector<script::ConfRecord> taken;
    std::lock_guard<std::mutex> lock(m_state->lock);
    auto& records = m_state->confRecords;
    for (auto it = records.begin(); it != records.end();) {
        if (it->caller == account) {
            taken.push_back(std::move(*it));
            it = records.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

// Seeds come from scripts and are kept apart from the ended conferences: they are returned for all
// accounts together, and reading them does not use them up.
std::vector<script::ConfRecord> Engine::ConfRecordSeeds()
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    return m_state->confRecordSeeds;
}

// Ties an entry in the engine's list to the lifetime of this object, which its owner holds as a
// member.
LiveRegistration::LiveRegistration(unsigned object, Engine::LiveObject live) : m_object(object)
{
    Engine::Instance().AddLiveObject(object, std::move(live));
}

// CtdModule declares its registration last, so it is destroyed first: the module is off the list
// before the members its functions may use are gone.
LiveRegistration::~LiveRegistration()
{
    Engine::Instance().RemoveLiveObject(m_object);
}

void LoadEnvironmentScript()
{
    static std::once_flag once;
    // Once the first call has finished, later ones do nothing; threads that arrive during it wait
    // until the script is loaded.
    std::call_once(once, [] {
        const char* path = std::getenv("ZOPH_SCRIPT");
        // A variable that is unset and one that is empty both mean no script, and nothing is
        // printed.
        if (path == nullptr || *path == '\0')
            return;
        std::vector<std::string> problems;
        // A script that fails to load does not stop the process; its problems are written to
        // stderr, one to a line.
        if (!script::LoadScriptFile(path, problems)) {
            for (const std::string& problem : problems)
                std::fprintf(stderr, "ZOPH_SCRIPT %s: %s\n", path, problem.c_str());
        }
    });
}

}  // namespace zoph
