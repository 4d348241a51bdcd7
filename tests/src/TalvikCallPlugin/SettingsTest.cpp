// The user's call settings in the per-account settings store, what the
// operations answer without a store, the password change, and the store
// that is never opened without its secret or outside its folder.
#include "CallFixture.h"

#include "StoreFile.h"

#include <gtest/gtest.h>

using namespace calltest;

namespace {

const std::string kSettingsStore = "userdata/13800000001-ZophCall.db";

class CallSettings : public CallTest
{
protected:
    void Start()
    {
        StartOnline();
        NotifyCall(NOTIFY_LOGIN_SUCCESS);
        ASSERT_NE(Call(), nullptr);
    }

    // The store as the test opens it, with the account's secret.
    std::string StoredValue(const std::string& name)
    {
        clienttest::StoreFile store(Path(kSettingsStore), (std::string(kNumber) + kDefaultStorePassword).c_str());
        EXPECT_TRUE(store.IsOpen());
        return store.Value(name);
    }
};

}  // namespace

TEST_F(CallSettings, TheCallTypeIsStoredAsTextAndReadAsANumberAfterReopening)
{
    Start();
    IUIPCall* call = Call();
    EXPECT_EQ(call->LoadDefaultCallType(), 0);
    EXPECT_EQ(call->IsConnectOnOpenVideo(), 0);
    struct Row
    {
        int type;
        const char* stored;
        int read;
    };
    const Row rows[] = {{2, "1", 1}, {0, "0", 0}, {-7, "1", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(call->SetDefaultCallType(row.type), 0);
        EXPECT_EQ(StoredValue("CallType"), row.stored);
        EXPECT_EQ(call->LoadDefaultCallType(), row.read);
    }
    EXPECT_EQ(call->SetConnectOnOpenVideo(3), 0);
    EXPECT_EQ(StoredValue("ConnectOnOpen"), "1");
    EXPECT_EQ(call->IsConnectOnOpenVideo(), 1);

    // Closed by the teardown, opened again by the next login's component.
    NotifyCall(NOTIFY_TEARDOWN);
    NotifyCall(NOTIFY_LOGIN_SUCCESS);
    EXPECT_EQ(Call()->LoadDefaultCallType(), 1);
    EXPECT_EQ(Call()->IsConnectOnOpenVideo(), 1);
}

TEST_F(CallSettings, WithoutAStoreTheReadsAnswerTheirDefaultsAndTheWritesFail)
{
    Load(logintest::kAllPlugins);
    IUIPCall* call = Call();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->LoadDefaultCallType(), 0);
    EXPECT_EQ(call->IsConnectOnOpenVideo(), -1);
    EXPECT_EQ(call->SetDefaultCallType(1), -1);
    EXPECT_EQ(call->SetConnectOnOpenVideo(1), -1);
    EXPECT_EQ(call->IsLoadCallEquipment(), 1);
    EXPECT_EQ(call->LoadCallSettingInfo(nullptr), -1);
    EXPECT_EQ(call->SaveCallSettingInfo(nullptr), -1);
    EXPECT_EQ(call->Reserved31(1, 2, 3), 0);
    EXPECT_EQ(call->Reserved51(4), 0);
    EXPECT_EQ(call->UpdateCompPwd("new-Pw-1"), -1);
}

TEST_F(CallSettings, NoStoreOpensBeforeTheStartUpHasItsSecret)
{
    StartOnline();
    // The start-up ends before the secret: the store object exists, its
    // password does not.
    zoph::script::FailCall(L"ZophCallModule", L"Start", E_FAIL, L"no start");
    EXPECT_EQ(Call()->InitializeCallCOM(), -1);
    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->SetDefaultCallType(1), -1);
    EXPECT_EQ(Call()->LoadDefaultCallType(), -1);
    EXPECT_TRUE(EngineCalls(L"ZophUserCfg", L"Open").empty());
    EXPECT_FALSE(Exists(kSettingsStore));
}

TEST_F(CallSettings, AnAccountThatIsNoPlainFileNameHasNoStores)
{
    Load(logintest::kAllPlugins);
    const std::string account = "../evil";
    zoph::script::AddLoginAnswer(L"*", zoph::script::LoginAnswer::Success(CallReply()));
    zoph::script::SetRegistration(L"sip1001", {{{ZOPH_REG_STATE_REGISTERED}}, 0});
    GiveDocuments();
    ASSERT_EQ(StartLogin(0, account), 0);
    Settle();
    ASSERT_EQ(Login()->GetLoginState(), LOGIN_STATE_ONLINE);
    std::string number;
    std::string password;
    Login()->GetUserAndPassWord(number, password);
    ASSERT_EQ(number, account);

    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->InitializeCallCOM(), -1);
    EXPECT_TRUE(EngineCalls(L"ZophCallLog", L"Open").empty());
    EXPECT_TRUE(EngineCalls(L"ZophUserCfg", L"Open").empty());
    EXPECT_EQ(Call()->SetDefaultCallType(1), -1);
    EXPECT_FALSE(Exists("evil-CallRecord.db"));
    EXPECT_FALSE(Exists("evil-ZophCall.db"));
}

TEST_F(CallSettings, ANewPasswordReachesEachModuleUntilOneIsMissing)
{
    Start();
    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->UpdateCompPwd("new-Pw-1"), 0);
    // The two modules share the start-up's parameter list: it is written
    // for each before it takes its parameters again.
    const std::string value = "AccountPassword=bstr:new-Pw-1";
    EXPECT_EQ(PutValues(L"ZophAttrList"), (std::vector<std::string>{value, value}));
    EXPECT_EQ(PutValues(L"ZophCallLog.Params"), std::vector<std::string>{value});
    EXPECT_EQ(EngineCalls(L"ZophCallModule", L"UpdateParams").size(), 1u);
    EXPECT_EQ(EngineCalls(L"ZophCTDModule", L"UpdateParams").size(), 1u);

    // Without click-to-dial the call module has its new password already.
    zoph::script::FailCreation(CLSID_ZophCTDModule, E_FAIL);
    EXPECT_EQ(Call()->InitializeCallCOM(), -1);
    zoph::script::ClearCalls();
    clienttest::EmptyTrace();
    EXPECT_EQ(Call()->UpdateCompPwd("new-Pw-2"), -1);
    EXPECT_EQ(PutValues(L"ZophAttrList"), std::vector<std::string>{"AccountPassword=bstr:new-Pw-2"});
    EXPECT_TRUE(PutValues(L"ZophCallLog.Params").empty());
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::UpdateCompPwd"), std::vector<std::string>{"UpdateCompPwd error!"});
    EXPECT_EQ(clienttest::TraceBytes().find("new-Pw-2"), std::string::npos);
}
