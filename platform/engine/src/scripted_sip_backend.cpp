#include "engine_state.h"
#include "sip_backend.h"

namespace zoph {

namespace {

bool IsFailure(ZOPH_SIP_REG_STATE state)
{
    return state != ZOPH_REG_STATE_REGISTERING && state != ZOPH_REG_STATE_REGISTERED;
}

class ScriptedSipBackend final : public SipBackend {
public:
    void Start(const Params&) override {}
    void Stop() override {}
    void Register(const SipAccount& account, const std::wstring&, const Params&, ReportFn report) override
    {
        const std::optional<script::Registration> scripted = Engine::Instance().RegistrationOf(account.user);
        if (!scripted)
            return;  // the network never answers
        int64_t delayMs = 0;
        for (const script::RegReport& scriptedReport : scripted->reports) {
            delayMs += scriptedReport.delayMs;
            SipReport next;
            next.delayMs = delayMs;
            next.state = scriptedReport.state;
            next.eventState = scriptedReport.eventState.value_or(scriptedReport.state);
            next.errorCode = IsFailure(scriptedReport.state) ? scripted->errorCode : 0;
            report(next);
        }
    }
    void Unregister(const SipAccount&) override {}
};

}  // namespace

std::unique_ptr<SipBackend> MakeScriptedSipBackend()
{
    return std::make_unique<ScriptedSipBackend>();
}

}  // namespace zoph
