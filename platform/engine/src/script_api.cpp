// The scripting API over the engine's state.
#include "zoph/script.h"

#include "engine_state.h"
#include "sip_stack.h"

#include <cwctype>

namespace zoph::script {

namespace {

struct ClassName {
    const wchar_t* name;
    const CLSID* clsid;
};

const ClassName kClassNames[] = {
    {L"ZophAttrList", &CLSID_ZophAttrList},   {L"ZophRowSet", &CLSID_ZophRowSet},
    {L"ZophCallModule", &CLSID_ZophCallModule}, {L"ZophUserCfg", &CLSID_ZophUserCfg},
    {L"ZophCallLog", &CLSID_ZophCallLog},     {L"ZophCmd", &CLSID_ZophCmd},
    {L"ZophLogin", &CLSID_ZophLogin},         {L"ZophConfLog", &CLSID_ZophConfLog},
    {L"ZophCTCModule", &CLSID_ZophCTCModule}, {L"ZophCTDModule", &CLSID_ZophCTDModule},
    {L"ZophErrMsg", &CLSID_ZophErrMsg},       {L"ZophSMS", &CLSID_ZophSMS},
    {L"ZophVCH", &CLSID_ZophVCH},             {L"ZophAudio", &CLSID_ZophAudio},
    {L"ZophVideo", &CLSID_ZophVideo},         {L"ZophUSBHandset", &CLSID_ZophUSBHandset},
};

}  // namespace

void Reset()
{
    Engine::Instance().Reset();
}

void FailCreation(REFCLSID clsid, HRESULT hr)
{
    Script script;
    script.creationFailures.push_back({clsid, hr});
    Engine::Instance().Apply(script);
}

void FailRun(REFCLSID clsid, HRESULT hr)
{
    Script script;
    script.runFailures.push_back({clsid, hr});
    Engine::Instance().Apply(script);
}

void FailCall(const std::wstring& objectClass, const std::wstring& method, HRESULT hr,
              const std::wstring& description)
{
    if (SUCCEEDED(hr))
        return;  // only errors are scripted per call
    Script script;
    script.callErrors.push_back({objectClass, method, hr, description});
    Engine::Instance().Apply(script);
}

void AddLoginAnswer(const std::wstring& number, const LoginAnswer& answer)
{
    Engine::Instance().AddLoginAnswer(number, answer);
}

void DeliverLoginAnswersNested(bool nested)
{
    Engine::Instance().SetNestedLoginAnswers(nested);
}

int ReleaseHeldLogins()
{
    return Engine::Instance().ReleaseHeld();
}

void SetRegistration(const std::wstring& user, const Registration& registration)
{
    Engine::Instance().SetRegistration(user, registration);
}

void SetNoSipStack(bool none)
{
    Engine::Instance().SetNoSipStack(none);
}

void Kick()
{
    Engine::Instance().Kick();
}

void ReportNetState(bool ok)
{
    if (SipStack* stack = Engine::Instance().ExistingStack()) {
        stack->ReportNetState(ok);
        stack->Release();
    }
}

void SetErrorText(LONG category, LONG code, const std::wstring& text)
{
    Script script;
    script.errorTexts.push_back({category, code, text});
    Engine::Instance().Apply(script);
}

void SetCommandAnswer(const std::wstring& name, const CommandAnswer& answer)
{
    Script script;
    script.commands.emplace_back(name, answer);
    Engine::Instance().Apply(script);
}

void RecordCalls(bool on)
{
    Engine::Instance().RecordCalls(on);
}

std::vector<Call> Calls()
{
    return Engine::Instance().Calls();
}

void ClearCalls()
{
    Engine::Instance().ClearCalls();
}

bool ClassIdFromName(std::wstring_view name, CLSID& clsid)
{
    for (const ClassName& entry : kClassNames) {
        if (name == entry.name) {
            clsid = *entry.clsid;
            return true;
        }
    }
    return false;
}

void Apply(const Script& script)
{
    Engine::Instance().Apply(script);
}

}  // namespace zoph::script
