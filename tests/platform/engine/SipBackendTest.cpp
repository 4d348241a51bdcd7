// The SIP stack over the real SIP backend, against SIPp on 127.0.0.1: each
// case a registrar or far end of its own on a port of its own. What the
// backend decides on its own (the log line of a message, what a status
// means for a call, a transfer's NOTIFY) is tested directly first.
#include "EngineHost.h"

#include "SippPeer.h"
#include "TestEnv.h"

#include "sip_text.h"

#include "win32/message_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using clienttest::FreeUdpPort;
using clienttest::SippPeer;
using clienttest::SipScenario;

constexpr LONG kServType = 3000;
constexpr char kUser[] = "1001";
constexpr char kPassword[] = "s3cret";

// Handles the thread's messages until `done` holds or `seconds` pass;
// whether it holds in the end.
bool PumpFor(const std::function<bool()>& done, int seconds = 30)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        win32::PumpPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SipText, TheLogLineOfAMessageIsItsMethodOrStatusAndItsCallId)
{
    const struct {
        bool sent;
        std::string packet;
        std::wstring line;
    } rows[] = {
        {true,
         "REGISTER sip:127.0.0.1:5060 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1\r\nCall-ID: abc@host\r\n"
         "Authorization: Digest username=\"1001\", response=\"deadbeef\"\r\n\r\n",
         L"SIP sent REGISTER Call-ID: abc@host"},
        {false, "SIP/2.0 401 Unauthorized\r\ni: short-form\r\nWWW-Authenticate: Digest realm=\"x\"\r\n\r\n",
         L"SIP received 401 Call-ID: short-form"},
        {false, "INVITE sip:1001@127.0.0.1 SIP/2.0\r\nCALL-ID:   spaced  \r\n\r\nCall-ID: body\r\n",
         L"SIP received INVITE Call-ID: spaced"},
        {false, "SIP/2.0 180 Ringing\r\n\r\n", L"SIP received 180 Call-ID: "},
        {false, "garbage", L"SIP received unreadable message"},
        {true, "SIP/2.0 99 Odd\r\n\r\n", L"SIP sent unreadable message"},
        {false, "", L"SIP received unreadable message"},
        {false, "BYE sip:x SIP/2.0\r\nCall-ID: " + std::string(300, 'a') + "\r\n",
         L"SIP received BYE Call-ID: " + std::wstring(128, L'a')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.packet);
        EXPECT_EQ(zoph::SipLogLine(row.sent, row.packet), row.line);
    }
}

TEST(SipText, AResponseStatusSaysHowTheCallGoesOn)
{
    using zoph::PeerEvent;
    const struct {
        uint16_t status;
        PeerEvent event;
    } rows[] = {
        {180, PeerEvent::RingBack}, {183, PeerEvent::RingBack}, {200, PeerEvent::Answered},
        {486, PeerEvent::Busy},     {600, PeerEvent::Busy},     {603, PeerEvent::Refused},
        {408, PeerEvent::NoAnswer}, {480, PeerEvent::NoAnswer}, {488, PeerEvent::Failed},
        {500, PeerEvent::Failed},   {404, PeerEvent::Failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        const zoph::PeerReport report = zoph::ReportOfResponse(row.status);
        EXPECT_EQ(report.event, row.event);
        EXPECT_EQ(report.status, row.status);
    }
}

TEST(SipText, ATransfersNotifyCarriesTheStatusOfTheTargetsAnswer)
{
    EXPECT_EQ(zoph::SipFragStatus("SIP/2.0 200 OK\r\n"), 200);
    EXPECT_EQ(zoph::SipFragStatus("SIP/2.0 100 Trying"), 100);
    EXPECT_EQ(zoph::SipFragStatus("SIP/2.0 486 Busy Here\r\n"), 486);
    EXPECT_EQ(zoph::SipFragStatus(""), std::nullopt);
    EXPECT_EQ(zoph::SipFragStatus("HTTP/1.1 200 OK"), std::nullopt);
    EXPECT_EQ(zoph::SipFragStatus("SIP/2.0 2000 Long"), std::nullopt);
}

TEST(SipText, TheStacksNumbersAreReadFromTheirTypedText)
{
    const zoph::Params params = {{L"Expires", L"int:120"}, {L"ForceDeregister", L"i4:1"}, {L"Bad", L"bstr:x"}};
    EXPECT_EQ(zoph::ParamNumber(params, L"Expires", 300), 120);
    EXPECT_EQ(zoph::ParamNumber(params, L"ForceDeregister", 0), 1);
    EXPECT_EQ(zoph::ParamNumber(params, L"Bad", 7), 7);
    EXPECT_EQ(zoph::ParamNumber(params, L"Missing", 9), 9);
}

// The call events that tell how a call went, in order.
class CallEvents : public com::EventReceiver {
public:
    explicit CallEvents(IZophCallModule* module)
    {
        EXPECT_EQ(Hook(module, &IZophCallEvents::OnRingBack, this, &CallEvents::OnRingBack), S_OK);
        EXPECT_EQ(Hook(module, &IZophCallEvents::OnBegin, this, &CallEvents::OnBegin), S_OK);
        EXPECT_EQ(Hook(module, &IZophCallEvents::OnEnd, this, &CallEvents::OnEnd), S_OK);
    }

    HRESULT OnRingBack(IDispatch*)
    {
        seen.push_back("ring back");
        return S_OK;
    }
    HRESULT OnBegin(IDispatch*)
    {
        seen.push_back("begin");
        return S_OK;
    }
    HRESULT OnEnd(IDispatch*, VARIANT_BOOL byRemote)
    {
        seen.push_back(byRemote != VARIANT_FALSE ? "end by the far end" : "end");
        return S_OK;
    }

    std::vector<std::string> seen;
};

class ReSipStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        zoph::script::SetSipBackend(zoph::script::SipBackendKind::Re);
        zoph::script::SipSettings settings;
        settings.localPort = FreeUdpPort();
        zoph::script::SetSipSettings(settings);
        sms = host.Make<IZophSMS>(CLSID_ZophSMS);
        ASSERT_TRUE(sms);
        stack = sms->GetSipStack();
        ASSERT_TRUE(stack);
        logPath = host.Folder() + "sipstack_log.txt";
        stack->StartLog(logPath.c_str());
        stack->GetParams()->PutValue("Expires", _variant_t(300, VT_INT));
        stack->Start();
    }
    void TearDown() override
    {
        if (stack)
            stack->Stop();
        zoph::script::Reset();
    }

    void AddReg(uint16_t port, const char* password = kPassword)
    {
        stack->GetParams()->PutValue("ForceDeregister", _variant_t(1, VT_INT));
        stack->AddReg(kUser, "127.0.0.1", port, kServType, password);
    }
    ZOPH_SIP_REG_STATE RegState(uint16_t port) { return stack->GetRegState(kUser, "127.0.0.1", port, kServType); }
    LONG RegError(uint16_t port) { return stack->GetRegErrorCode(kUser, "127.0.0.1", port, kServType); }
    // The registration's state once it is no longer REGISTERING.
    ZOPH_SIP_REG_STATE Outcome(uint16_t port, int seconds = 30)
    {
        PumpFor([&] { return RegState(port) != ZOPH_REG_STATE_REGISTERING; }, seconds);
        return RegState(port);
    }

    EngineHost host;
    IZophSMSPtr sms;
    IZophSipStackPtr stack;
    std::string logPath;
};

TEST_F(ReSipStack, RegistersWithARealRegistrarAndWithdrawsWithExpiresZero)
{
    const struct {
        const char* name;
        const char* scenario;
        const char* password;
        ZOPH_SIP_REG_STATE state;
        LONG error;
    } rows[] = {
        {"taken at once", "registrar_plain.xml", kPassword, ZOPH_REG_STATE_REGISTERED, 0},
        {"challenged, digest right", "registrar.xml", kPassword, ZOPH_REG_STATE_REGISTERED, 0},
        {"challenged, digest wrong", "registrar_wrong_password.xml", "wrong", ZOPH_REG_STATE_ERROR, 401},
        {"refused", "registrar_refuse.xml", kPassword, ZOPH_REG_STATE_ERROR, 403},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SippPeer registrar({SipScenario(row.scenario), 1, {}, {}, host.Folder()});
        ASSERT_TRUE(registrar.Started());
        AddReg(registrar.Port(), row.password);
        EXPECT_EQ(Outcome(registrar.Port()), row.state);
        EXPECT_EQ(RegError(registrar.Port()), row.error) << FileText(logPath);
        stack->DelReg(kUser, "127.0.0.1", registrar.Port(), kServType);
        EXPECT_EQ(registrar.Wait(), 0) << registrar.Errors();
    }
}

TEST_F(ReSipStack, ARegistrarThatNeverAnswersFailsWith408After10Seconds)
{
    const uint16_t silent = FreeUdpPort();
    const auto started = std::chrono::steady_clock::now();
    AddReg(silent);
    EXPECT_EQ(Outcome(silent, 40), ZOPH_REG_STATE_ERROR);
    EXPECT_EQ(RegError(silent), 408);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(9));
}

TEST_F(ReSipStack, TheLogHasALinePerMessageAndNeverThePasswordOrItsDigest)
{
    SippPeer registrar({SipScenario("registrar.xml"), 1, {}, {}, host.Folder()});
    AddReg(registrar.Port());
    ASSERT_EQ(Outcome(registrar.Port()), ZOPH_REG_STATE_REGISTERED);
    stack->DelReg(kUser, "127.0.0.1", registrar.Port(), kServType);
    EXPECT_EQ(registrar.Wait(), 0) << registrar.Errors();
    stack->Stop();
    const std::string log = FileText(logPath);
    EXPECT_NE(log.find("SIP transport udp 127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("SIP sent REGISTER Call-ID: "), std::string::npos) << log;
    EXPECT_NE(log.find("SIP received 401 Call-ID: "), std::string::npos) << log;
    EXPECT_NE(log.find("SIP received 200 Call-ID: "), std::string::npos) << log;
    EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
    EXPECT_EQ(log.find("Authorization"), std::string::npos) << log;
    EXPECT_EQ(log.find("response="), std::string::npos) << log;
}

TEST_F(ReSipStack, AnOutgoingCallRingsIsAnsweredAndEndsWithTheFarEndsBye)
{
    SippPeer server({SipScenario("call_answer_bye.xml"), 2, {}, {}, host.Folder()});
    AddReg(server.Port());
    ASSERT_EQ(Outcome(server.Port()), ZOPH_REG_STATE_REGISTERED) << FileText(logPath);
    IZophCallModulePtr module = host.Make<IZophCallModule>(CLSID_ZophCallModule);
    ASSERT_TRUE(module);
    module->PutSipStack(stack);
    module->Start();
    CallEvents events(module);
    IZophCallSessionPtr call = module->MakeCall("2001", ZOPH_MAKE_CALL_AUDIO);
    PumpFor([&] { return events.seen.size() >= 3; });
    EXPECT_EQ(events.seen, (std::vector<std::string>{"ring back", "begin", "end by the far end"})) << FileText(logPath);
    EXPECT_EQ(call->GetState(), ZOPH_CALL_STATE_CLOSED);
    stack->DelReg(kUser, "127.0.0.1", server.Port(), kServType);
    EXPECT_EQ(server.Wait(), 0) << server.Errors();
}

}  // namespace
