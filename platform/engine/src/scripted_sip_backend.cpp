/*
 * Stands in for the SIP network by playing back what the script holds for a user or a number.
 * Registrations are answered during Register itself, with delays left for the receiver to apply. A
 * call's far end runs as a chain of delayed messages on the module's thread, where the taker's
 * answer decides whether the chain goes on. Apart from that chain, a transfer is the one request
 * on a call that brings a report.
 */
#include "engine_state.h"
#include "sip_backend.h"

namespace zoph {

namespace {

// An error code goes with these states alone; a registration in progress or done reports 0.
bool IsFailure(ZOPH_SIP_REG_STATE state)
{
    return state != ZOPH_REG_STATE_REGISTERING && state != ZOPH_REG_STATE_REGISTERED;
}

// What a refused transfer reports as its error, by how the target refuses.
LONG TransferRefusal(const std::vector<script::PeerStep>& peer)
{
    // The first decisive step settles it: RingBack followed by Busy gives 486, while RingBack or
    // HangUp alone decide nothing.
    for (const script::PeerStep& step : peer) {
        switch (step.act) {
        case script::PeerAct::Answer:
            return 0;
        case script::PeerAct::Refuse:
            return 603;
        case script::PeerAct::Busy:
            return 486;
        case script::PeerAct::NoAnswer:
            return 480;
        case script::PeerAct::Fail:
            return 500;
        default:
            break;
        }
    }
    return 0;  // no far end of its own: the server takes it
}

PeerReport ReportOf(const script::PeerStep& step)
{
    switch (step.act) {
    case script::PeerAct::RingBack:
        return {PeerEvent::RingBack};
    case script::PeerAct::Answer:
        return {PeerEvent::Answered, 200, step.callType};
    case script::PeerAct::Refuse:
        return {PeerEvent::Refused, 603};
    case script::PeerAct::Busy:
        return {PeerEvent::Busy, 486};
    case script::PeerAct::NoAnswer:
        return {PeerEvent::NoAnswer, 480};
    case script::PeerAct::Fail:
        return {PeerEvent::Failed, 500};
    case script::PeerAct::HangUp:
        return {PeerEvent::HungUp};
    }
    // Reached by a step whose act has no case above, which then counts as a failed call.
    return {PeerEvent::Failed, 500};
}

// Plays the far end's steps one after another on the module's thread; a
// step the call no longer allows ends the play.
void PlayStep(EventThread thread, PeerFn peer, std::shared_ptr<std::vector<script::PeerStep>> steps, size_t index)
{
    // Ends the recursion, and covers an empty list, where nothing is posted.
    if (index >= steps->size())
        return;
    // A delay counts from the step before, as the next one is posted after this one has played.
    // The captured pointer keeps the steps alive between messages.
    thread.PostAfter((*steps)[index].delayMs, [thread, peer, steps, index] {
        if (peer(ReportOf((*steps)[index])))
            PlayStep(thread, peer, steps, index + 1);
    });
}

class ScriptedCall final : public SipCall {
public:
    ScriptedCall(EventThread thread, PeerFn peer) : m_thread(thread), m_peer(std::move(peer)) {}

    void Answer() override {}
    void Reject() override {}
    void Hangup() override {}
    void Hold(bool) override {}
    void Transfer(const std::wstring& number) override
    {
        // Copies are captured instead of this, so the message can still run after the call object
        // is gone.
        m_thread.Post([peer = m_peer, number] {
            const LONG refusal = TransferRefusal(Engine::Instance().PeerOf(number));
            peer(refusal == 0 ? PeerReport{PeerEvent::TransferSucceeded}
                              : PeerReport{PeerEvent::TransferFailed, refusal});
        });
    }

private:
    const EventThread m_thread;
    const PeerFn m_peer;
};

class ScriptedSipBackend final : public SipBackend {
public:
    script::SipBackendKind Kind() const override { return script::SipBackendKind::Script; }
    void Start(const Params&) override {}
    void Stop() override {}
    void Register(const SipAccount& account, const std::wstring&, const Params&, ReportFn report) override
    {
        const std::optional<script::Registration> scripted = Engine::Instance().RegistrationOf(account.user);
        if (!scripted)
            return;  // the network never answers
        // The script gives delays between reports, a SipReport the delay since the registration
        // began: 100 and 200 become 100 and 300.
        int64_t delayMs = 0;
        for (const script::RegReport& scriptedReport : scripted->reports) {
            delayMs += scriptedReport.delayMs;
            SipReport next;
            next.delayMs = delayMs;
            next.state = scriptedReport.state;
            // Without a state of its own the event carries the one GetRegState will answer.
            next.eventState = scriptedReport.eventState.value_or(scriptedReport.state);
            next.errorCode = IsFailure(scriptedReport.state) ? scripted->errorCode : 0;
            report(next);
        }
    }
    void Unregister(const SipAccount&) override {}
    std::shared_ptr<SipCall> Dial(const OutgoingSipCall& call) override
    {
        return MakeScriptedCall(call.thread, call.peer, Engine::Instance().PeerOf(call.number));
    }
    void SendDtmf(LONG, LONG) override {}
};

}  // namespace

std::shared_ptr<SipCall> MakeScriptedCall(const EventThread& thread, PeerFn peer, std::vector<script::PeerStep> steps)
{
    // The player gets its own copy of the peer here; the move below must stay after it.
    PlayStep(thread, peer, std::make_shared<std::vector<script::PeerStep>>(std::move(steps)), 0);
    return std::make_shared<ScriptedCall>(thread, std::move(peer));
}

std::unique_ptr<SipBackend> MakeScriptedSipBackend()
{
    return std::make_unique<ScriptedSipBackend>();
}

}  // namespace zoph
