// What stands behind the SIP stack object: the part that talks to the SIP
// network. The stand-in's backend plays the script; a real SIP stack would
// take its place here, with the stack object's states, events and log
// unchanged.
#pragma once

#include "engine_object.h"

#include <cstdint>
#include <functional>
#include <memory>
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

class SipBackend {
public:
    // Takes a report of a registration; callable from any thread, any
    // number of times. The stack raises each on its own thread, in order.
    using ReportFn = std::function<void(const SipReport&)>;

    virtual ~SipBackend() = default;
    virtual void Start(const Params& params) = 0;
    // Every registration ends with it.
    virtual void Stop() = 0;
    virtual void Register(const SipAccount& account, const std::wstring& password, const Params& params,
                          ReportFn report) = 0;
    virtual void Unregister(const SipAccount& account) = 0;
};

// Answers each registration with the reports scripted for its user.
std::unique_ptr<SipBackend> MakeScriptedSipBackend();

}  // namespace zoph
