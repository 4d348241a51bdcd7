// What stands behind the SIP stack object: the part that talks to the SIP
// network. The scripted backend plays the script; the real one (libre over
// UDP) talks to real registrars and far ends. Either way the stack object's
// states, events and log stay the same, and so do the call module's.
#pragma once

#include "engine_object.h"
#include "event_thread.h"
#include "zoph/script.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace zoph {

// One registration: account, server and service type.
struct SipAccount {
    std::wstring user;
    std::wstring addr;
    LONG port = 0;
    LONG servType = 0;

    bool operator<(const SipAccount& that) const
    {
        return std::tie(user, addr, port, servType) < std::tie(that.user, that.addr, that.port, that.servType);
    }
};

struct SipReport {
    ZOPH_SIP_REG_STATE state = ZOPH_REG_STATE_REGISTERING;  // what GetRegState answers from then on
    ZOPH_SIP_REG_STATE eventState = ZOPH_REG_STATE_REGISTERING;  // what the event carries
    LONG errorCode = 0;  // what GetRegErrorCode answers from then on
    int64_t delayMs = 0;  // after the registration began, on the layer's clock
};

// The stack's log file, shared with the backend's thread, which writes a
// line per SIP message into it. Every line is filtered (LogSafe), and the
// file stops growing at kMaxBytes: one line says so, later ones are
// dropped, so that a peer that floods the stack cannot fill the disk.
class SipLog {
public:
    static constexpr uint64_t kMaxBytes = 4 * 1024 * 1024;

    ~SipLog();
    // Takes the open file, closing the one before; -1 closes.
    void Use(int fd);
    void Write(const std::wstring& line);

private:
    std::mutex m_lock;
    int m_fd = -1;
    uint64_t m_bytes = 0;  // the file's size as written
    bool m_full = false;  // the line saying so is written
};

// What the far end of a call did, as its session takes it.
enum class PeerEvent {
    RingBack,  // 180, 183
    Answered,  // 200 to the INVITE
    Refused,  // declined (603)
    Busy,  // 486, 600
    NoAnswer,  // 408, 480
    Failed,  // any other final failure (488 among them)
    HungUp,  // BYE of an answered call
    Cancelled,  // CANCEL of a call not answered yet
    Held,  // a re-INVITE that holds the call
    Resumed,  // a re-INVITE that takes it back
    TransferSucceeded,
    TransferFailed,  // `status` says why
};
struct PeerReport {
    PeerEvent event = PeerEvent::RingBack;
    LONG status = 0;  // the SIP status, where there is one
    LONG callType = ZOPH_CALL_TYPE_ONLY_AUDIO;  // of an answer
};
// Takes a report of one call, from any thread; false when the call's state
// does not allow it (the call has ended, for one).
using PeerFn = std::function<bool(const PeerReport&)>;

// One call on the network as its session drives it. Each method only asks
// and returns; what comes of it arrives as reports.
class SipCall {
public:
    virtual ~SipCall() = default;
    virtual void Answer() = 0;
    virtual void Reject() = 0;
    // BYE, or CANCEL of a call not answered yet.
    virtual void Hangup() = 0;
    virtual void Hold(bool hold) = 0;
    virtual void Transfer(const std::wstring& number) = 0;
};

// A call the call module places.
struct OutgoingSipCall {
    std::wstring number;
    LONG session = 0;  // its id, which its media port belongs to
    EventThread thread;  // the module's
    PeerFn peer;
};

// A call that arrived from the network: the module that takes it makes its
// session and attaches it, which gives the call its id and its reports'
// taker.
struct IncomingSipCall {
    std::wstring number;  // the caller's user
    LONG offeredType = ZOPH_CALL_TYPE_ONLY_AUDIO;
    std::function<std::shared_ptr<SipCall>(LONG session, PeerFn peer)> attach;
};

class SipBackend {
public:
    // Takes a report of a registration; callable from any thread, any
    // number of times. The stack raises each on its own thread, in order.
    using ReportFn = std::function<void(const SipReport&)>;

    virtual ~SipBackend() = default;
    virtual script::SipBackendKind Kind() const = 0;
    virtual void Start(const Params& params) = 0;
    // Every registration and call ends with it.
    virtual void Stop() = 0;
    virtual void Register(const SipAccount& account, const std::wstring& password, const Params& params,
                          ReportFn report) = 0;
    virtual void Unregister(const SipAccount& account) = 0;
    virtual std::shared_ptr<SipCall> Dial(const OutgoingSipCall& call) = 0;
    // A key typed in the call of that session id (0 to 9, 10 "*", 11 "#").
    virtual void SendDtmf(LONG session, LONG key) = 0;
};

// Answers each registration with the reports scripted for its user; the far
// ends of its calls are the script's.
std::unique_ptr<SipBackend> MakeScriptedSipBackend();
// Registers and calls over UDP through libre, on a thread of its own.
std::unique_ptr<SipBackend> MakeReSipBackend(std::shared_ptr<SipLog> log);

// A call whose far end is the script's: it plays `steps` (none for a call
// that arrived by the script), and a transfer ends as the target's own far
// end would answer.
std::shared_ptr<SipCall> MakeScriptedCall(const EventThread& thread, PeerFn peer,
                                          std::vector<script::PeerStep> steps);

}  // namespace zoph
