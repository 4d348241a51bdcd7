/*
 * Implements the SIP stack object: it keeps the stack's state and its registrations, writes the
 * log and hands the network work to a backend chosen by the script or the environment. Reports of
 * a registration come back through the callback given to Register, are posted to the thread the
 * object was made on and end in Deliver, which updates the registration and then fires the event.
 * A generation number ties a report to the AddReg it answers. State and registrations are guarded
 * by m_lock, which methods ending in Locked expect to be held already.
 */
#include "sip_stack.h"

#include "sip_text.h"

#include "win32/path.h"
#include "win32/regular_file.h"
#include "win32/text.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoph {

namespace {

const wchar_t* StateName(SIP_STACK_STATE state)
{
    switch (state) {
    case ZOPH_STACK_STATE_READY:
        return L"READY";
    case ZOPH_STACK_STATE_RUNNING:
        return L"RUNNING";
    // Covers SHUTDOWN and also values the enumeration does not name.
    default:
        return L"SHUTDOWN";
    }
}

script::SipBackendKind EnvironmentKind()
{
    const char* chosen = std::getenv("ZOPH_SIP_BACKEND");
    // The match is exact: "re" picks the real backend, while an unset variable or other text gives
    // the scripted one. The null test comes first because a string_view must not be built from a
    // null pointer.
    return chosen != nullptr && std::string_view(chosen) == "re" ? script::SipBackendKind::Re
                                                                  : script::SipBackendKind::Script;
}

std::unique_ptr<SipBackend> MakeBackend(script::SipBackendKind kind, const std::shared_ptr<SipLog>& log)
{
    return kind == script::SipBackendKind::Re ? MakeReSipBackend(log) : MakeScriptedSipBackend();
}

SipAccount AccountOf(BSTR user, BSTR addr, LONG port, LONG servType)
{
    return SipAccount{ArgText(user), ArgText(addr), port, servType};
}

// The order matters to raw_AddReg, which inserts the password at index 4, right after these four.
std::vector<std::wstring> AccountArgs(const SipAccount& account)
{
    return {account.user, account.addr, ArgText(account.port), ArgText(account.servType)};
}

}  // namespace

// The backend is built from the environment's kind and the log, so both members must be declared
// before it in the class: C++ initializes members in the order of declaration, not of this list.
SipStack::SipStack()
    : ParamsOwner(L"ZophSipStack", L"ZophSipStack.Params", CLSID_ZophSMS, __uuidof(IZophSipStack)),
      m_thread(EventThread::Current()),
      m_environmentKind(EnvironmentKind()),
      m_log(std::make_shared<SipLog>()),
      m_backend(MakeBackend(m_environmentKind, m_log)),
      m_live(ObjectId(), LiveSource(L"ZophSipStack", L"IZophStackEvents", Source<IZophStackEvents>()))
{
}

SipStack::~SipStack() = default;

// Takes no lock: the log is held by shared pointers, so this runs when its last owner has let go.
SipLog::~SipLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SipLog::Use(int fd)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
    struct stat status {};
    // Counting starts at the size the file already has, since lines are appended: a 3 MiB log has
    // room for 1 MiB more. If the size cannot be read, it starts at 0.
    m_bytes = fd >= 0 && ::fstat(fd, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    m_full = false;
}

void SipLog::Write(const std::wstring& line)
{
    // Filtered and converted before the lock is taken, so other writers wait for the file write
    // alone.
    std::string bytes = win32::Utf8FromWide(LogSafe(line)) + "\n";
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_fd < 0 || m_full)
        return;
    // With 4194300 bytes written, a line of 10 would pass 4194304, so the notice takes its place.
    // The notice itself may go slightly past the limit. The flag is set even if writing it fails.
    if (m_bytes + bytes.size() > kMaxBytes) {
        bytes = "Log full at " + std::to_string(kMaxBytes / (1024 * 1024)) + " MiB: later lines are dropped\n";
        m_full = true;
    }
    const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
    // Counts the bytes that reached the file, which after a short write are fewer than the line
    // has.
    if (written > 0)
        m_bytes += static_cast<uint64_t>(written);
    // A log that cannot be written loses its line, nothing else.
}

std::wstring SipStack::AccountText(const SipAccount& account)
{
    return L"user=" + account.user + L" addr=" + account.addr + L" port=" + std::to_wstring(account.port) +
           L" servType=" + std::to_wstring(account.servType);
}

void SipStack::Log(const std::wstring& line)
{
    // Usable with m_lock held: the log has a lock of its own and never takes the stack's.
    m_log->Write(line);
}

// Runs before a start, so a script can name its backend after the stack was made. A backend of the
// right kind is kept; a different one replaces it.
void SipStack::ChooseBackendLocked()
{
    const script::SipBackendKind kind = Engine::Instance().ScriptedSipBackend().value_or(m_environmentKind);
    if (m_backend->Kind() != kind)
        m_backend = MakeBackend(kind, m_log);
}

HRESULT SipStack::get_Params(IZophAttrList** params)
{
    return Guarded([&] { return ParamsOut(params); });
}

HRESULT SipStack::raw_GetState(SIP_STACK_STATE* state)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(state, L"GetState");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        return GetOut(state, m_state);
    });
}

HRESULT SipStack::raw_Start()
{
    return Guarded([&] {
        const Params params = ParamList().Snapshot();
        const HRESULT hr = Enter(L"Start", {}, params);
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        StartLocked(params);
        return S_OK;
    });
}

void SipStack::StartLocked(const Params& params)
{
    // Starting a running stack changes nothing, and raw_Start still returns S_OK.
    if (m_state == ZOPH_STACK_STATE_RUNNING)
        return;
    // The backend may be exchanged here, so the choice has to come before the start.
    ChooseBackendLocked();
    m_backend->Start(params);
    m_state = ZOPH_STACK_STATE_RUNNING;
    Log(L"Start");
}

HRESULT SipStack::raw_Stop()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Stop");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        StopLocked();
        return S_OK;
    });
}

// Stops as raw_Stop does, without passing through Enter.
void SipStack::ShutDown()
{
    std::lock_guard<std::mutex> lock(m_lock);
    StopLocked();
}

void SipStack::Restart()
{
    ParamList().ClearAll();
    std::lock_guard<std::mutex> lock(m_lock);
    m_backend->Stop();
    // A new script starts with the backend ZOPH_SIP_BACKEND names, afresh.
    m_environmentKind = EnvironmentKind();
    m_backend = MakeBackend(m_environmentKind, m_log);
    // Reports already posted find no registration afterwards and are dropped. m_lastGeneration is
    // not reset, so a late report cannot match an account added again under the new script.
    m_registrations.clear();
    m_state = ZOPH_STACK_STATE_READY;
    // Closes the log; lines are dropped until the next StartLog.
    m_log->Use(-1);
}

// Drives the stack to a state from inside the engine. READY is a full restart that also clears the
// parameters, not just a change of m_state.
void SipStack::SetState(SIP_STACK_STATE state)
{
    switch (state) {
    case ZOPH_STACK_STATE_READY:
        Restart();
        return;
    case ZOPH_STACK_STATE_RUNNING: {
        const Params params = ParamList().Snapshot();
        std::lock_guard<std::mutex> lock(m_lock);
        StartLocked(params);
        return;
    }
    case ZOPH_STACK_STATE_SHUTDOWN:
        ShutDown();
        return;
    }
}

void SipStack::StopLocked()
{
    m_backend->Stop();
    // Registrations vanish without an event, and reports still on their way are ignored in
    // Deliver. The log stays open across a stop.
    m_registrations.clear();
    m_state = ZOPH_STACK_STATE_SHUTDOWN;
    Log(L"Stop");
}

HRESULT SipStack::raw_StartLog(BSTR path)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"StartLog", {ArgText(path)});
        if (FAILED(hr))
            return hr;
        const std::string file = win32::NativePath(std::wstring_view(ArgText(path)));
        win32::FileKind kind = win32::FileKind::Missing;
        // An empty path is not tried and fails with the kind preset above. Mode 0600 lets the
        // owner alone read and write a file created here. On failure the log in use until now goes
        // on.
        const int fd = file.empty() ? -1 : win32::OpenRegularForAppend(file, 0600, kind);
        if (fd < 0)
            return Fail(E_FAIL, L"the SIP stack's log cannot be opened (" +
                                    win32::WideFromUtf8(win32::FileKindText(kind)) + L")");
        std::lock_guard<std::mutex> lock(m_lock);
        m_log->Use(fd);
        Log(std::wstring(L"Log started, stack ") + StateName(m_state));
        return S_OK;
    });
}

HRESULT SipStack::raw_AddReg(BSTR user, BSTR addr, LONG port, LONG servType, BSTR pswd)
{
    return Guarded([&] {
        const SipAccount account = AccountOf(user, addr, port, servType);
        const Params params = ParamList().Snapshot();
        std::vector<std::wstring> args = AccountArgs(account);
        args.insert(args.begin() + 4, ArgText(pswd));
        const HRESULT hr = Enter(L"AddReg", std::move(args), params);
        if (FAILED(hr))
            return hr;
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // A repeated AddReg of the same account replaces its entry under a new number: if the
            // first had 1 and the second has 2, a late report carrying 1 no longer counts.
            generation = ++m_lastGeneration;
            // Entered before the backend is asked, because a report that found no entry would be
            // dropped.
            m_registrations[account] = Registration{ZOPH_REG_STATE_REGISTERING, 0, generation};
            Log(L"AddReg " + AccountText(account));
        }
        // Reports are posted one message each, so that the registration's
        // state moves with the event that tells of it.
        Ref<SipStack> self(this);
        const EventThread thread = m_thread;
        // The callback may run on any thread, so it does nothing but post. It holds a reference to
        // the stack, which keeps the object alive until the callback and its posted messages are
        // gone.
        m_backend->Register(account, ArgText(pswd), params, [self, thread, account, generation](const SipReport& report) {
            thread.PostAfter(report.delayMs,
                             [self, account, generation, report] { self->Deliver(account, generation, report); });
        });
        return S_OK;
    });
}

void SipStack::Deliver(const SipAccount& account, uint64_t generation, const SipReport& report)
{
    {
        // The lock covers the update and ends before the event is fired. A handler may well ask
        // GetRegState, which takes the same lock; std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_registrations.find(account);
        if (it == m_registrations.end() || it->second.generation != generation)
            return;  // withdrawn, or replaced by a later AddReg
        it->second.state = report.state;
        it->second.errorCode = report.errorCode;
        Log(L"Report " + AccountText(account) + L" state=" + std::to_wstring(report.state) +
            L" errorCode=" + std::to_wstring(report.errorCode));
    }
    const _bstr_t from(account.user.c_str());
    const _bstr_t proxy((account.addr + L":" + std::to_wstring(account.port)).c_str());
    // The event's state can differ from the one stored above, as a report carries both.
    Fire(&IZophStackEvents::OnRegChange, from, proxy, account.servType, report.eventState);
}

HRESULT SipStack::raw_DelReg(BSTR user, BSTR addr, LONG port, LONG servType)
{
    return Guarded([&] {
        const SipAccount account = AccountOf(user, addr, port, servType);
        const HRESULT hr = Enter(L"DelReg", AccountArgs(account));
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        // An unknown account is no error: the backend is not asked, nothing is logged and the
        // result is S_OK.
        if (m_registrations.erase(account) > 0) {
            m_backend->Unregister(account);
            Log(L"DelReg " + AccountText(account));
        }
        return S_OK;
    });
}

HRESULT SipStack::raw_GetRegState(BSTR user, BSTR addr, LONG port, LONG servType, ZOPH_SIP_REG_STATE* state)
{
    return Guarded([&] {
        const SipAccount account = AccountOf(user, addr, port, servType);
        const HRESULT hr = EnterGetter(state, L"GetRegState", AccountArgs(account));
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_registrations.find(account);
        // For an account not registered the call succeeds and the output stays as EnterGetter left
        // it.
        return it == m_registrations.end() ? S_OK : GetOut(state, it->second.state);
    });
}

HRESULT SipStack::raw_GetRegErrorCode(BSTR user, BSTR addr, LONG port, LONG servType, LONG* code)
{
    return Guarded([&] {
        const SipAccount account = AccountOf(user, addr, port, servType);
        const HRESULT hr = EnterGetter(code, L"GetRegErrorCode", AccountArgs(account));
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_registrations.find(account);
        return it == m_registrations.end() ? S_OK : GetOut(code, it->second.errorCode);
    });
}

std::shared_ptr<SipCall> SipStack::Dial(const OutgoingSipCall& call)
{
    // Held through the call, so a start or restart cannot replace the backend meanwhile.
    std::lock_guard<std::mutex> lock(m_lock);
    return m_backend->Dial(call);
}

void SipStack::SendDtmf(LONG session, LONG key)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_backend->SendDtmf(session, key);
}

void SipStack::ReportNetState(bool ok)
{
    Ref<SipStack> self(this);
    // Posted so that the event is raised on the stack's own thread, whichever thread calls; the
    // reference keeps the stack alive until then.
    m_thread.Post([self, ok] { self->Fire(&IZophStackEvents::OnNetStateChange, ok ? VARIANT_TRUE : VARIANT_FALSE); });
}

bool SipStack::ReportRegistration(const std::wstring& user, ZOPH_SIP_REG_STATE state)
{
    // One user may have several registrations, differing in server, port or service type, and all
    // of them are reached. Their generations are noted under the lock, so one deleted or replaced
    // before its message runs gets no event.
    std::vector<std::pair<SipAccount, uint64_t>> reached;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& [account, registration] : m_registrations) {
            if (account.user == user)
                reached.emplace_back(account, registration.generation);
        }
    }
    Ref<SipStack> self(this);
    for (const auto& [account, generation] : reached) {
        SipReport report;
        // The error code keeps its default 0, whatever the state, and Deliver stores that.
        report.state = report.eventState = state;
        // The names are captured by copy under themselves because a C++17 lambda cannot capture a
        // structured binding directly.
        m_thread.Post([self, account = account, generation = generation, report] {
            self->Deliver(account, generation, report);
        });
    }
    // True means that messages were posted, not that the events have been fired.
    return !reached.empty();
}

}  // namespace zoph
