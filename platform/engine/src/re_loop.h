// The real SIP backend's side on its libre thread: the loop with its SIP
// transport, registrations and calls. Everything here runs on that thread;
// other threads reach it only through commands pushed on its queue.
// Partner files: re_sip_backend.cpp (thread, transport, registrations),
// re_sip_calls.cpp (calls and their media).
#pragma once

#include "sip_backend.h"

extern "C" {
#include <re.h>
#include <rem.h>
}

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zoph::re {

// The account a registration or call speaks for, and the credentials
// libre's digest answers with (a libre object, held by libre while a
// request may still be challenged).
struct Credentials {
    char* user;
    char* password;
};
Credentials* NewCredentials(const std::string& user, const std::string& password);
int AnswerChallenge(char** user, char** password, const char* realm, void* arg);

struct Registration;
struct CallLeg;

class Loop {
public:
    Loop(std::shared_ptr<SipLog> log, script::SipSettings settings);
    ~Loop();

    // The transport and listeners; the address it listens on, or why not.
    int Open(std::string& bound);
    // Unregisters and ends every call, then lets the transport finish what
    // it sent (a bounded while) and ends the loop.
    void Shutdown();

    void Register(const SipAccount& account, const std::string& password, const Params& params,
                  SipBackend::ReportFn report);
    void Unregister(const SipAccount& account);

    void Dial(uint64_t key, const std::wstring& number, LONG session, uint16_t port, PeerFn peer);
    void Answer(uint64_t key);
    void Reject(uint64_t key);
    void Hangup(uint64_t key);
    void Hold(uint64_t key, bool hold);
    void Transfer(uint64_t key, const std::wstring& number);
    void SendDtmf(LONG session, LONG key);

    void Log(const std::wstring& line) const { m_log->Write(line); }
    struct sip* Sip() const { return m_sip; }
    struct sipevent_sock* EventSock() const { return m_eventSock; }
    struct sipsess_sock* SessionSock() const { return m_sessSock; }
    const script::SipSettings& Settings() const { return m_settings; }
    // A new call's key, for the calls that arrive.
    uint64_t NewKey() { return --m_lastIncomingKey; }
    // Drops a call once the handler that ended it has returned.
    void Reap(uint64_t key);
    // The account calls are placed from: the last one registered.
    const Registration* Account() const;
    // Handler of incoming INVITEs: each is checked, given its media and
    // rung (180) before the call logic hears of it.
    void Arrived(const struct sip_msg* msg);

    struct mqueue* Queue() const { return m_queue; }
    // The transport has finished what it sent.
    void Closed() { m_closed = true; }
    int OpenQueue(mqueue_h* handler);

private:
    CallLeg* Leg(uint64_t key);
    // The calls not ended, either way.
    size_t LiveCalls() const;
    // A rung call handed to the call logic, or refused when none takes it.
    void Announce(std::unique_ptr<CallLeg> leg);
    static void Reaped(void* arg);

    const std::shared_ptr<SipLog> m_log;
    const script::SipSettings m_settings;
    struct dnsc* m_dnsc = nullptr;
    struct sip* m_sip = nullptr;
    struct sipsess_sock* m_sessSock = nullptr;
    struct sipevent_sock* m_eventSock = nullptr;
    struct mqueue* m_queue = nullptr;
    struct tmr m_closeTimer;
    struct tmr m_reapTimer;
    std::vector<uint64_t> m_reaped;  // calls to drop when the reap timer fires
    std::map<SipAccount, std::unique_ptr<Registration>> m_registrations;
    std::map<uint64_t, std::unique_ptr<CallLeg>> m_calls;
    uint64_t m_lastIncomingKey = UINT64_MAX / 2;
    bool m_closing = false;
    bool m_closed = false;
    SipAccount m_lastAccount;
};

// Calls (re_sip_calls.cpp).
std::unique_ptr<CallLeg> PlaceCall(Loop& loop, const Registration& from, const std::wstring& number, LONG session,
                                   uint16_t port, PeerFn peer, uint64_t key);
void AnswerCall(CallLeg& leg);
void RejectCall(CallLeg& leg);
void HoldCall(CallLeg& leg, bool hold);
void TransferCall(CallLeg& leg, const Registration& from, const std::wstring& number);
void SendDtmf(CallLeg& leg, LONG key);
LONG SessionOf(const CallLeg& leg);

// The calls the call window can hold at once: two lines and one more
// ringing in its pop-up. An INVITE beyond them is busy at once.
inline constexpr size_t kMaxCalls = 3;

inline constexpr uint8_t kPcmu = 0;
inline constexpr uint8_t kPcma = 8;

class Speaker;

// One call on the network and its media.
struct CallLeg {
    Loop* loop = nullptr;
    uint64_t key = 0;
    LONG session = 0;
    PeerFn peer;
    bool incoming = false;
    std::string user;  // the account's, UTF-8
    Credentials* credentials = nullptr;
    std::wstring number;

    struct sipsess* sess = nullptr;
    struct sdp_session* sdp = nullptr;
    struct sdp_media* media = nullptr;
    struct sipsub* refer = nullptr;
    bool answered = false;  // 200 sent or received
    bool ringing = false;
    bool heldThere = false;
    bool heldHere = false;
    bool transferDone = false;
    bool ended = false;
    bool noCodec = false;

    // Media.
    struct rtp_sock* rtp = nullptr;
    struct sa remote;
    bool haveRemote = false;
    uint8_t payload = kPcmu;
    struct tmr sendTimer;
    struct telev* telev = nullptr;
    struct aufile* audioIn = nullptr;
    struct aufile* audioOut = nullptr;
    std::unique_ptr<Speaker> speaker;
    uint32_t timestamp = 0;
    bool firstPacket = true;

    ~CallLeg();
};

// One registration with its registrar.
struct Registration {
    Loop* loop = nullptr;
    SipAccount account;
    std::string user;  // UTF-8
    std::string server;  // "<addr>:<port>"
    Credentials* credentials = nullptr;
    SipBackend::ReportFn report;
    struct sipreg* reg = nullptr;
    struct tmr timeout;
    bool answered = false;
    bool registered = false;
    bool failed = false;

    ~Registration();
};

}  // namespace zoph::re
