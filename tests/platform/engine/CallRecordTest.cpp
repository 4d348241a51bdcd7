// The record of the engine's calls holds every argument, passwords included:
// the engine keeps it only when a test or the script asks for it.
#include "EngineHost.h"

#include "zoph/module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

constexpr wchar_t kPassword[] = L"s3cret-login-password";
constexpr wchar_t kSipPassword[] = L"s3cret-sip-password";

void ApplyScript(const char* text)
{
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript(text, script, problems)) << problems.front();
    zoph::script::Apply(script);
}

// Whether any recorded call carries `text` as an argument or a parameter.
bool RecordHolds(const std::wstring& text)
{
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        for (const std::wstring& arg : call.args) {
            if (arg.find(text) != std::wstring::npos)
                return true;
        }
        for (const auto& [name, value] : call.params) {
            if (value.find(text) != std::wstring::npos)
                return true;
        }
    }
    return false;
}

// An object from the engine's own class factory.
template <typename Ptr>
Ptr Made(REFCLSID clsid)
{
    using Itf = typename Ptr::Interface;
    IClassFactory* factory = nullptr;
    Itf* object = nullptr;
    if (SUCCEEDED(zoph::GetClassObject(L"ZophUC", clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        factory->CreateInstance(nullptr, __uuidof(Itf), reinterpret_cast<void**>(&object));
        factory->Release();
    }
    return Ptr(object, false);
}

// Logins and registrations, each with its password, as a client's session
// makes them; false when the engine's objects could not be made.
bool Session(int logins)
{
    zoph::script::AddLoginAnswer(L"*", zoph::script::LoginAnswer::Success({}));
    IZophLoginPtr login = Made<IZophLoginPtr>(CLSID_ZophLogin);
    IZophSMSPtr sms = Made<IZophSMSPtr>(CLSID_ZophSMS);
    IZophSipStackPtr stack = sms ? sms->GetSipStack() : nullptr;
    if (!login || !stack)
        return false;
    login->GetParams()->PutValue("IsKicker", _variant_t(0, VT_INT));
    for (int i = 0; i < logins; ++i) {
        login->LoginAsync("13800000001", kPassword);
        stack->AddReg("sip1001", "10.0.0.5", 5060, 3000, kSipPassword);
        stack->DelReg("sip1001", "10.0.0.5", 5060, 3000);
        PumpAll();
    }
    return true;
}

}  // namespace

// In a process of its own, as dashboard-host runs: nothing there asks.
TEST(CallRecord, NoneIsKeptWhereNobodyAsked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool none = Session(50) && zoph::script::Calls().empty() && !RecordHolds(kPassword) &&
                              !RecordHolds(kSipPassword);
            std::exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CallRecord, IsKeptOnlyWhileAskedFor)
{
    EngineHost host;
    const struct {
        const char* how;
        std::function<void()> ask;
        bool recorded;
    } rows[] = {
        {"asked", [] { zoph::script::RecordCalls(true); }, true},
        {"asked, then stopped", [] {
             zoph::script::RecordCalls(true);
             zoph::script::RecordCalls(false);
         },
         false},
        {"asked, then the script reset", [] {
             zoph::script::RecordCalls(true);
             zoph::script::Reset();
         },
         true},
        {"asked by the script", [] { ApplyScript("record-calls on\n"); }, true},
        {"stopped by the script", [] { ApplyScript("record-calls on\nrecord-calls off\n"); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        zoph::script::RecordCalls(false);
        zoph::script::ClearCalls();
        row.ask();
        ASSERT_TRUE(Session(20));
        EXPECT_EQ(row.recorded, !zoph::script::Calls().empty());
        EXPECT_EQ(row.recorded, RecordHolds(kPassword));
        EXPECT_EQ(row.recorded, RecordHolds(kSipPassword));
    }
}
