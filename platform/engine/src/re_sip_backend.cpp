// The real SIP backend: libre on a thread of its own (its main loop's state
// is the process's, so one such thread runs at a time), a UDP transport,
// digest registrations refreshed by libre, and the calls of re_sip_calls.cpp.
// Other threads never call libre: they push commands on the loop's queue.
// libre's timers run in real time; the layer's clock does not reach them.
#include "re_loop.h"

#include "engine_state.h"
#include "sip_text.h"

#include "win32/text.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <set>
#include <thread>

#include <netdb.h>

namespace zoph {

namespace re {

namespace {

// A registrar that has not answered by then has failed, with 408.
constexpr uint64_t kRegistrationTimeoutMs = 10000;
// What Shutdown gives the transport to finish what it sent.
constexpr uint64_t kCloseGraceMs = 3000;
constexpr LONG kDefaultExpires = 300;
// The shortest binding worth holding: libre refreshes at nine tenths of what
// the registrar grants, so a registrar granting less (0 above all) would have
// it register again and again. Less is not asked, and a grant of less ends
// the registration.
constexpr uint32_t kMinGrantSeconds = 5;
// What a registration that ended on a useless grant reports.
constexpr LONG kUselessGrant = 500;
constexpr uint16_t kRequestTimeout = 408;

// The loop that runs on this thread, for libre's handlers that carry no
// argument of ours.
thread_local Loop* t_loop = nullptr;

std::string Utf8(const std::wstring& text)
{
    return win32::Utf8FromWide(text);
}

void DestroyCredentials(void* data)
{
    auto* credentials = static_cast<Credentials*>(data);
    if (credentials->password != nullptr)
        std::fill(credentials->password, credentials->password + std::strlen(credentials->password), '\0');
    mem_deref(credentials->user);
    mem_deref(credentials->password);
}

void Trace(bool tx, enum sip_transp, const struct sa*, const struct sa*, const uint8_t* packet, size_t length, void*)
{
    if (t_loop != nullptr)
        t_loop->Log(SipLogLine(tx, std::string_view(reinterpret_cast<const char*>(packet), length)));
}

void Report(Registration& registration, ZOPH_SIP_REG_STATE state, LONG code)
{
    SipReport report;
    report.state = report.eventState = state;
    report.errorCode = code;
    registration.report(report);
}

// A 200 that grants less than kMinGrantSeconds: the registration ends as
// failed. libre calls the answer's handler last, so its registration may go
// from inside it.
void GrantTooShort(Registration& registration, uint32_t granted)
{
    registration.failed = true;
    registration.registered = false;
    registration.reg = static_cast<struct sipreg*>(mem_deref(registration.reg));
    registration.loop->Log(L"Registration of " + registration.account.user + L" granted " +
                           std::to_wstring(granted) + L" s, less than " + std::to_wstring(kMinGrantSeconds) +
                           L": ended as failed");
    Report(registration, ZOPH_REG_STATE_ERROR, kUselessGrant);
}

void RegistrationAnswered(int err, const struct sip_msg* msg, void* arg)
{
    auto* registration = static_cast<Registration*>(arg);
    const uint16_t status = err != 0 || msg == nullptr ? kRequestTimeout : msg->scode;
    if (status < 200 || registration->failed)
        return;
    registration->answered = true;
    tmr_cancel(&registration->timeout);
    if (status < 300) {
        const uint32_t granted = sipreg_proxy_expires(registration->reg);
        if (granted < kMinGrantSeconds) {
            GrantTooShort(*registration, granted);
            return;
        }
        if (!registration->registered) {
            registration->registered = true;
            Report(*registration, ZOPH_REG_STATE_REGISTERED, 0);
        }
        return;
    }
    // A refusal (401 once libre's digest gave up) ends the registration;
    // libre would try again later, which the account's owner decides.
    registration->failed = true;
    registration->registered = false;
    registration->loop->Log(L"Registration of " + registration->account.user + L" failed with " +
                            std::to_wstring(status));
    Report(*registration, ZOPH_REG_STATE_ERROR, status);
}

void RegistrationTimedOut(void* arg)
{
    auto* registration = static_cast<Registration*>(arg);
    if (registration->answered || registration->failed)
        return;
    registration->failed = true;
    registration->reg = static_cast<struct sipreg*>(mem_deref(registration->reg));
    registration->loop->Log(L"Registration of " + registration->account.user + L" not answered");
    Report(*registration, ZOPH_REG_STATE_ERROR, kRequestTimeout);
}

void CloseTimedOut(void*)
{
    re_cancel();
}

void TransportClosed(void* arg)
{
    static_cast<Loop*>(arg)->Closed();
    re_cancel();
}

void Incoming(const struct sip_msg* msg, void* arg)
{
    static_cast<Loop*>(arg)->Arrived(msg);
}

// Requests outside a dialog that nobody else takes (an OPTIONS, a stray
// NOTIFY) get an answer rather than silence.
bool Unhandled(const struct sip_msg* msg, void* arg)
{
    auto* loop = static_cast<Loop*>(arg);
    if (pl_strcmp(&msg->met, "ACK") == 0)
        return true;
    // A CANCEL that reaches here matches no transaction (RFC 3261 9.2).
    if (pl_strcmp(&msg->met, "CANCEL") == 0)
        (void)sip_treply(nullptr, loop->Sip(), msg, 481, "Call/Transaction Does Not Exist");
    else
        (void)sip_treply(nullptr, loop->Sip(), msg, 501, "Not Implemented");
    return true;
}

// libre's name client over the system's name servers.
int OpenNameClient(struct dnsc*& client)
{
    struct sa servers[4];
    uint32_t count = 4;
    char domain[64] = "";
    if (dns_srv_get(domain, sizeof(domain), servers, &count) != 0 || count == 0) {
        sa_set_str(&servers[0], "127.0.0.1", 53);
        count = 1;
    }
    return dnsc_alloc(&client, nullptr, servers, count);
}

// A registrar's address as libre sends to it without a name client: an
// address as it is, a host name as the system's resolver gives it in the
// transport's family (as it was when that knows none).
std::string NumericHost(const std::string& host, int family)
{
    struct sa numeric;
    if (sa_set_str(&numeric, host.c_str(), 0) == 0)
        return host;
    struct addrinfo hints {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_DGRAM;
    struct addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return host;
    struct sa address;
    sa_set_sa(&address, found->ai_addr);
    ::freeaddrinfo(found);
    char text[INET6_ADDRSTRLEN] = "";
    if (sa_ntop(&address, text, sizeof(text)) != 0)
        return host;
    return family == AF_INET6 ? "[" + std::string(text) + "]" : std::string(text);
}

}  // namespace

Credentials* NewCredentials(const std::string& user, const std::string& password)
{
    auto* credentials = static_cast<Credentials*>(mem_zalloc(sizeof(Credentials), DestroyCredentials));
    if (credentials == nullptr)
        return nullptr;
    if (str_dup(&credentials->user, user.c_str()) != 0 || str_dup(&credentials->password, password.c_str()) != 0)
        return static_cast<Credentials*>(mem_deref(credentials));
    return credentials;
}

int AnswerChallenge(char** user, char** password, const char*, void* arg)
{
    const auto* credentials = static_cast<const Credentials*>(arg);
    const int err = str_dup(user, credentials->user);
    return err != 0 ? err : str_dup(password, credentials->password);
}

Registration::~Registration()
{
    tmr_cancel(&timeout);
    // Dropping a registration that holds sends its REGISTER with Expires 0.
    mem_deref(reg);
    mem_deref(credentials);
}

Loop::Loop(std::shared_ptr<SipLog> log, script::SipSettings settings)
    : m_log(std::move(log)), m_settings(std::move(settings))
{
    tmr_init(&m_closeTimer);
    tmr_init(&m_reapTimer);
    t_loop = this;
}

Loop::~Loop()
{
    tmr_cancel(&m_closeTimer);
    tmr_cancel(&m_reapTimer);
    m_calls.clear();
    m_registrations.clear();
    mem_deref(m_eventSock);
    mem_deref(m_sessSock);
    if (m_closing && !m_closed)
        sip_close(m_sip, true);  // gives up what is still under way
    // A closing transport gave its reference back to the transactions and
    // takes one again once they are done.
    if (!m_closing || m_closed)
        mem_deref(m_sip);
    mem_deref(m_dnsc);
    mem_deref(m_queue);
    t_loop = nullptr;
}

int Loop::OpenQueue(mqueue_h* handler)
{
    return mqueue_alloc(&m_queue, handler, this);
}

int Loop::Open(std::string& bound)
{
    struct sa local;
    int err = sa_set_str(&local, m_settings.localAddr.c_str(), m_settings.localPort);
    // A stack on the loopback talks to this machine only: libre's name
    // client, which listens on every interface, is not made, and a
    // registrar's host name ("localhost") goes to the system's resolver.
    if (err == 0 && !sa_is_loopback(&local))
        err = OpenNameClient(m_dnsc);
    if (err == 0)
        err = sip_alloc(&m_sip, m_dnsc, 32, 32, 32, "zoph", TransportClosed, this);
    if (err != 0)
        return err;
    sip_set_trace_handler(m_sip, Trace);
    err = sip_transp_add(m_sip, SIP_TRANSP_UDP, &local);
    if (err == 0)
        err = sipsess_listen(&m_sessSock, m_sip, 32, Incoming, this);
    if (err == 0)
        err = sipevent_listen(&m_eventSock, m_sip, 32, 32, nullptr, nullptr);
    if (err == 0) {
        struct sip_lsnr* unhandled = nullptr;
        // Owned by the transport, closed with it.
        err = sip_listen(&unhandled, m_sip, true, Unhandled, this);
    }
    if (err != 0)
        return err;
    struct sa laddr;
    err = sip_transp_laddr(m_sip, &laddr, SIP_TRANSP_UDP, nullptr);
    if (err != 0)
        return err;
    char text[64] = "";
    sa_ntop(&laddr, text, sizeof(text));
    bound = std::string(text) + ":" + std::to_string(sa_port(&laddr));
    return 0;
}

void Loop::Shutdown()
{
    m_calls.clear();
    m_registrations.clear();
    tmr_start(&m_closeTimer, kCloseGraceMs, CloseTimedOut, nullptr);
    m_closing = true;
    sip_close(m_sip, false);
}

void Loop::Register(const SipAccount& account, const std::string& password, const Params& params,
                    SipBackend::ReportFn report)
{
    // The account's binding from before goes first: its REGISTER with
    // Expires 0 precedes the new one.
    m_registrations.erase(account);
    auto registration = std::make_unique<Registration>();
    registration->loop = this;
    registration->account = account;
    registration->user = Utf8(account.user);
    const std::string host = Utf8(account.addr);
    struct sa local;
    const int family = sa_set_str(&local, m_settings.localAddr.c_str(), 0) == 0 ? sa_af(&local) : AF_INET;
    registration->server =
        (m_dnsc != nullptr ? host : NumericHost(host, family)) + ":" + std::to_string(account.port);
    registration->credentials = NewCredentials(registration->user, password);
    registration->report = std::move(report);
    tmr_init(&registration->timeout);
    const LONG expires = ParamNumber(params, L"Expires", kDefaultExpires);
    const uint32_t asked =
        expires > 0 ? std::max(static_cast<uint32_t>(expires), kMinGrantSeconds) : static_cast<uint32_t>(kDefaultExpires);
    const std::string registrar = "sip:" + registration->server;
    const std::string aor = "sip:" + registration->user + "@" + host;
    Log(L"Register " + account.user + L" at " + account.addr + L":" + std::to_wstring(account.port) +
        L" expires " + std::to_wstring(asked) +
        (ParamNumber(params, L"ForceDeregister", 0) != 0 ? L", old binding removed" : L""));
    const int err =
        registration->credentials == nullptr
            ? ENOMEM
            : sipreg_register(&registration->reg, m_sip, registrar.c_str(), aor.c_str(), nullptr, aor.c_str(),
                              asked, registration->user.c_str(), nullptr, 0, 0, AnswerChallenge, registration->credentials,
                              true, RegistrationAnswered, registration.get(), nullptr, nullptr);
    if (err != 0) {
        Log(L"Registration of " + account.user + L" not sent (error " + std::to_wstring(err) + L")");
        registration->failed = true;
        Report(*registration, ZOPH_REG_STATE_ERROR, 503);
    } else {
        tmr_start(&registration->timeout, kRegistrationTimeoutMs, RegistrationTimedOut, registration.get());
        m_lastAccount = account;
    }
    m_registrations[account] = std::move(registration);
}

void Loop::Unregister(const SipAccount& account)
{
    m_registrations.erase(account);
}

const Registration* Loop::Account() const
{
    auto it = m_registrations.find(m_lastAccount);
    if (it != m_registrations.end() && it->second->registered)
        return it->second.get();
    for (const auto& [account, registration] : m_registrations) {
        if (registration->registered)
            return registration.get();
    }
    return nullptr;
}

CallLeg* Loop::Leg(uint64_t key)
{
    auto it = m_calls.find(key);
    return it == m_calls.end() ? nullptr : it->second.get();
}

void Loop::Dial(uint64_t key, const std::wstring& number, LONG session, uint16_t port, PeerFn peer)
{
    const Registration* from = Account();
    if (from == nullptr) {
        Log(L"Call to " + number + L" not placed: no account is registered");
        peer(PeerReport{PeerEvent::Failed, 503});
        return;
    }
    std::unique_ptr<CallLeg> leg = PlaceCall(*this, *from, number, session, port, std::move(peer), key);
    if (leg)
        m_calls[key] = std::move(leg);
}

void Loop::Answer(uint64_t key)
{
    if (CallLeg* leg = Leg(key))
        AnswerCall(*leg);
}

void Loop::Reject(uint64_t key)
{
    if (CallLeg* leg = Leg(key))
        RejectCall(*leg);
    m_calls.erase(key);
}

void Loop::Hangup(uint64_t key)
{
    m_calls.erase(key);
}

void Loop::Hold(uint64_t key, bool hold)
{
    if (CallLeg* leg = Leg(key))
        HoldCall(*leg, hold);
}

void Loop::Transfer(uint64_t key, const std::wstring& number)
{
    CallLeg* leg = Leg(key);
    const Registration* from = Account();
    if (leg != nullptr && from != nullptr)
        TransferCall(*leg, *from, number);
}

void Loop::SendDtmf(LONG session, LONG key)
{
    for (auto& [callKey, leg] : m_calls) {
        if (SessionOf(*leg) == session)
            re::SendDtmf(*leg, key);
    }
}

void Loop::Reap(uint64_t key)
{
    // Not inside libre's handler of the call: the call's objects may not
    // go while libre is still in them.
    m_reaped.push_back(key);
    if (!tmr_isrunning(&m_reapTimer))
        tmr_start(&m_reapTimer, 0, Reaped, this);
}

void Loop::Reaped(void* arg)
{
    auto* loop = static_cast<Loop*>(arg);
    std::vector<uint64_t> keys;
    keys.swap(loop->m_reaped);
    for (uint64_t key : keys)
        loop->m_calls.erase(key);
}

}  // namespace re

namespace {

// The queue to the loop, shared by the backend and the calls it gave out,
// which may outlive it. Empty while no loop runs.
class Channel {
public:
    using Command = std::function<void(re::Loop&)>;

    // False when no loop runs: the command is dropped.
    bool Push(Command command)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_queue == nullptr)
            return false;
        auto* held = new Command(std::move(command));
        if (mqueue_push(m_queue, 0, held) != 0) {
            delete held;
            return false;
        }
        return true;
    }
    // The last command: nothing is pushed after it.
    void PushLast(Command command)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_queue == nullptr)
            return;
        auto* held = new Command(std::move(command));
        if (mqueue_push(m_queue, 0, held) != 0)
            delete held;
        m_queue = nullptr;
    }
    void Open(struct mqueue* queue)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue = queue;
    }
    bool Running()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_queue != nullptr;
    }

    static void Run(int, void* data, void* arg)
    {
        std::unique_ptr<Command> command(static_cast<Command*>(data));
        (*command)(*static_cast<re::Loop*>(arg));
    }

private:
    std::mutex m_lock;
    struct mqueue* m_queue = nullptr;
};

class ReCall final : public SipCall {
public:
    ReCall(std::shared_ptr<Channel> channel, uint64_t key) : m_channel(std::move(channel)), m_key(key) {}

    void Answer() override
    {
        m_channel->Push([key = m_key](re::Loop& loop) { loop.Answer(key); });
    }
    void Reject() override
    {
        m_channel->Push([key = m_key](re::Loop& loop) { loop.Reject(key); });
    }
    void Hangup() override
    {
        m_channel->Push([key = m_key](re::Loop& loop) { loop.Hangup(key); });
    }
    void Hold(bool hold) override
    {
        m_channel->Push([key = m_key, hold](re::Loop& loop) { loop.Hold(key, hold); });
    }
    void Transfer(const std::wstring& number) override
    {
        m_channel->Push([key = m_key, number](re::Loop& loop) { loop.Transfer(key, number); });
    }

private:
    const std::shared_ptr<Channel> m_channel;
    const uint64_t m_key;
};

class ReSipBackend;

// The backends whose loop may still run when the process ends (the stack
// that holds one lives as long as the process): each is told to stop and
// waited for, so that what it sent last, a BYE or a REGISTER with Expires
// 0, goes out. The loop's grace for its transport bounds the wait.
class RunningBackends {
public:
    static RunningBackends& Get()
    {
        static RunningBackends backends;
        return backends;
    }
    void Add(ReSipBackend* backend)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_backends.insert(backend);
    }
    void Remove(ReSipBackend* backend)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_backends.erase(backend);
    }
    ~RunningBackends();

private:
    std::mutex m_lock;
    std::set<ReSipBackend*> m_backends;
};

class ReSipBackend final : public SipBackend {
public:
    explicit ReSipBackend(std::shared_ptr<SipLog> log) : m_log(std::move(log)) { RunningBackends::Get().Add(this); }
    ~ReSipBackend() override
    {
        RunningBackends::Get().Remove(this);
        Finish();
    }

    // Stops the loop and waits for it to end.
    void Finish()
    {
        Stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    script::SipBackendKind Kind() const override { return script::SipBackendKind::Re; }

    void Start(const Params&) override
    {
        if (m_channel->Running())
            return;
        if (m_thread.joinable())
            m_thread.join();  // the loop before has ended or is ending
        std::promise<std::string> ready;
        std::future<std::string> bound = ready.get_future();
        m_thread = std::thread(&ReSipBackend::Run, m_log, m_channel, Engine::Instance().SipSettingsOf(),
                               std::move(ready));
        m_log->Write(L"SIP transport " + win32::WideFromUtf8(bound.get()));
    }

    void Stop() override
    {
        m_channel->PushLast([](re::Loop& loop) { loop.Shutdown(); });
    }

    void Register(const SipAccount& account, const std::wstring& password, const Params& params,
                  ReportFn report) override
    {
        const bool pushed = m_channel->Push(
            [account, password = win32::Utf8FromWide(password), params, report](re::Loop& loop) {
                loop.Register(account, password, params, report);
            });
        if (!pushed) {
            SipReport failed;
            failed.state = failed.eventState = ZOPH_REG_STATE_ERROR;
            failed.errorCode = 503;
            report(failed);
        }
    }

    void Unregister(const SipAccount& account) override
    {
        m_channel->Push([account](re::Loop& loop) { loop.Unregister(account); });
    }

    std::shared_ptr<SipCall> Dial(const OutgoingSipCall& call) override
    {
        const uint64_t key = ++m_lastKey;
        const uint16_t port = static_cast<uint16_t>(Engine::Instance().AllocatePort(false, call.session));
        const bool pushed = m_channel->Push([key, call, port](re::Loop& loop) {
            loop.Dial(key, call.number, call.session, port, call.peer);
        });
        if (!pushed)
            call.thread.Post([peer = call.peer] { peer(PeerReport{PeerEvent::Failed, 503}); });
        return std::make_shared<ReCall>(m_channel, key);
    }

    void SendDtmf(LONG session, LONG key) override
    {
        m_channel->Push([session, key](re::Loop& loop) { loop.SendDtmf(session, key); });
    }

    // Calls that arrive get calls of this kind.
    static std::shared_ptr<SipCall> CallOf(const std::shared_ptr<Channel>& channel, uint64_t key)
    {
        return std::make_shared<ReCall>(channel, key);
    }

private:
    static void Run(std::shared_ptr<SipLog> log, std::shared_ptr<Channel> channel, script::SipSettings settings,
                    std::promise<std::string> ready)
    {
        int err = libre_init();
        if (err != 0) {
            ready.set_value("not started (error " + std::to_string(err) + ")");
            return;
        }
        {
            re::Loop loop(log, std::move(settings));
            std::string bound;
            err = loop.OpenQueue(Channel::Run);
            if (err == 0)
                err = loop.Open(bound);
            if (err != 0) {
                ready.set_value("not started (error " + std::to_string(err) + ")");
            } else {
                t_channel = channel;
                channel->Open(loop.Queue());
                ready.set_value("udp " + bound);
                re_main(nullptr);
                t_channel.reset();
            }
        }
        libre_close();
    }

public:
    static thread_local std::shared_ptr<Channel> t_channel;

private:
    const std::shared_ptr<SipLog> m_log;
    const std::shared_ptr<Channel> m_channel = std::make_shared<Channel>();
    std::thread m_thread;
    std::atomic<uint64_t> m_lastKey{0};
};

thread_local std::shared_ptr<Channel> ReSipBackend::t_channel;

RunningBackends::~RunningBackends()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (ReSipBackend* backend : m_backends)
        backend->Finish();
}

}  // namespace

namespace re {

std::shared_ptr<SipCall> CallHandle(uint64_t key)
{
    return ReSipBackend::CallOf(ReSipBackend::t_channel, key);
}

}  // namespace re

std::unique_ptr<SipBackend> MakeReSipBackend(std::shared_ptr<SipLog> log)
{
    return std::make_unique<ReSipBackend>(std::move(log));
}

}  // namespace zoph
