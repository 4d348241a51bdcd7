// The server commands: their parameters on the engine's command object, the
// login server of the last login, what each gives and the codes it answers.
#include "LoginFixture.h"

#include "markup/MarkupSTL.h"
#include "win32/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace logintest;
using zoph::script::CommandAnswer;
using ::testing::ElementsAre;

namespace {

// The parameters the command object held when Execute came.
std::vector<std::string> ExecutedParams(size_t index = 0)
{
    // Each entry reads "name=type:value", for instance "user=bstr:139"; the type comes with the
    // recorded value and is not added here.
    const auto calls = EngineCalls(L"ZophCmd", L"Execute");
    std::vector<std::string> params;
    // An index past the recorded calls gives an empty list instead of a failure, so a command sent
    // with no parameters looks the same as one not sent. The password test therefore counts the
    // Execute calls as well.
    if (index >= calls.size())
        return params;
    for (const auto& [name, value] : calls[index].params)
        params.push_back(win32::Utf8FromWide(name + L"=" + value));
    return params;
}

// The tests run against the already started login of the base fixture. ChangePassword hands over a
// parsed document, and a text that does not parse simply leaves that document without the expected
// root.
class ServerCommands : public StartedLoginTest
{
protected:
    int ChangePassword(const std::string& document)
    {
        CMarkupSTL doc;
        doc.SetDoc(document);
        return login->FirstLoginChangePsw(doc);
    }
};

}  // namespace

TEST_F(ServerCommands, BeforeAnyLoginTheyGoToNoServerWithNoAccount)
{
    // The answer holds a success flag, a code and the results by name. It must be set before the
    // command runs.
    zoph::script::SetCommandAnswer(L"GetRandom", {true, 0, {{L"skey", L"k-1"}, {L"secInfo", L"s-1"}}});
    std::string skey, secInfo;
    ASSERT_EQ(login->GetKeyAndSecInfo(skey, secInfo), 0);
    EXPECT_EQ(skey, "k-1");
    EXPECT_EQ(secInfo, "s-1");
    // No login has run in this test, so the server is empty and the port 0, yet the command is
    // still executed, with an empty number and password.
    EXPECT_THAT(CallTexts(L"ZophCmd"),
                ::testing::Contains("ZophCmd.SetServer(, 0)"));
    EXPECT_THAT(ExecutedParams(), ElementsAre("user=bstr:", "pswd=bstr:", "secInfo=int:1"));
}

TEST_F(ServerCommands, EachCommandSetsItsParametersAndGivesItsResults)
{
    // A whole login comes first, because the commands take server, number and password from the
    // last one. The calls are cleared once it has settled, so that what is looked at below comes
    // from the commands alone.
    zoph::script::AddLoginAnswer(L"*", zoph::script::LoginAnswer::Success(SampleReply()));
    GiveDocuments();
    ASSERT_EQ(StartLogin(), 0);
    Settle();
    zoph::script::ClearCalls();

    struct Row
    {
        const char* name;
        const wchar_t* command;
        CommandAnswer answer;
        std::function<int(std::string&)> run;
        int result;
        std::string output;
        std::vector<std::string> params;
    };
    const std::string user = "user=bstr:" + std::string(kNumber);
    const std::string pswd = "pswd=bstr:" + std::string(kUserPassword);
    // Joins both outputs so that one column can check them: "k-1" and "s-1" give "k-1/s-1". On a
    // refusal the first keeps "unchanged" and the second its initial empty string, which gives
    // "unchanged/".
    const auto key = [&](std::string& out) {
        std::string secInfo;
        const int result = login->GetKeyAndSecInfo(out, secInfo);
        out += "/" + secInfo;
        return result;
    };
    const auto token = [&](std::string& out) { return login->GetToken(out); };
    // The entry secInfo=int:1 is not the token command's own: it is left on the shared command
    // object by the random rows. Those rows must therefore stay ahead of the token rows.
    const std::vector<std::string> tokenParams = {user,
                                                  pswd,
                                                  "secInfo=int:1",
                                                  "CorpAccount=bstr:corp-7",
                                                  "StaffID=bstr:1001",
                                                  "Mobile=bstr:13912345678",
                                                  "Language=bstr:en"};
    const std::vector<Row> rows = {
        {"random", L"GetRandom", {true, 0, {{L"skey", L"k-1"}, {L"secInfo", L"s-1"}}}, key, 0, "k-1/s-1",
         {user, pswd, "secInfo=int:1"}},
        {"random refused", L"GetRandom", {false, 9, {}}, key, -1, "unchanged/", {user, pswd, "secInfo=int:1"}},
        // Keeps what the commands before it set.
        {"token", L"applyToken", {true, 0, {{L"token", L"t-42"}}}, token, 0, "t-42", tokenParams},
        {"token refused", L"applyToken", {false, 0, {}}, token, -1, "unchanged", tokenParams},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Makes this row's Execute the first recorded one, which is what ExecutedParams() reads by
        // default.
        zoph::script::ClearCalls();
        zoph::script::SetCommandAnswer(row.command, row.answer);
        std::string output = "unchanged";
        EXPECT_EQ(row.run(output), row.result);
        EXPECT_EQ(output, row.output);
        EXPECT_THAT(CallTexts(L"ZophCmd"), ::testing::Contains("ZophCmd.SetServer(10.0.0.1, 8080)"));
        EXPECT_EQ(ExecutedParams(), row.params);
    }
    // Four rows ran, but just the refused token leaves a text under this origin; the granted one
    // adds none.
    EXPECT_THAT(TextsOf("CUIPSystemSettingComp::GetToken"),
                ElementsAre("获取单点认证的令牌(Execute执行失败)"));
}

TEST_F(ServerCommands, ChangingThePasswordStartsFromEmptyParametersAndAnswersTheServersCode)
{
    // Leaves user, pswd and secInfo on the command object. The lists expected below have no
    // secInfo, which shows that a password change clears the parameters first.
    std::string skey, secInfo;
    zoph::script::SetCommandAnswer(L"GetRandom", {true, 0, {}});
    login->GetKeyAndSecInfo(skey, secInfo);

    // Both passwords contain "Pw-", so the one search of the trace at the end covers the old and
    // the new.
    const std::string full =
        Document("PasswordInfo", {{"UCNum", "139"}, {"OldPsw", "old-Pw-1"}, {"NewPsw", "new-Pw-2"}});
    struct Row
    {
        const char* name;
        std::string document;
        CommandAnswer answer;
        int result;
        std::vector<std::string> params;  // empty: not executed
    };
    const std::vector<std::string> sent = {"user=bstr:139", "pswd=bstr:old-Pw-1", "newPin=bstr:new-Pw-2"};
    // A code other than 0 is answered as it is, whatever the success flag says (7 and 12). No
    // success with code 0 becomes -2, and a document without the right root gives -1 before
    // anything is sent. A missing NewPsw is no error here: it goes out as an empty newPin.
    const std::vector<Row> rows = {
        {"changed", full, {true, 0, {}}, 0, sent},
        {"refused with a code", full, {true, 7, {}}, 7, sent},
        {"refused with a code and no success", full, {false, 12, {}}, 12, sent},
        {"failed without a code", full, {false, 0, {}}, -2, sent},
        {"no new password", Document("PasswordInfo", {{"UCNum", "139"}, {"OldPsw", "old-Pw-1"}}), {true, 0, {}}, 0,
         {"user=bstr:139", "pswd=bstr:old-Pw-1", "newPin=bstr:"}},
        {"another root", Document("Password", {{"UCNum", "139"}}), {true, 0, {}}, -1, {}},
        {"empty", "", {true, 0, {}}, -1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zoph::script::ClearCalls();
        zoph::script::SetCommandAnswer(L"ChangePassword", row.answer);
        EXPECT_EQ(ChangePassword(row.document), row.result);
        EXPECT_EQ(ExecutedParams(), row.params);
        EXPECT_EQ(EngineCalls(L"ZophCmd", L"Execute").size(), row.params.empty() ? 0u : 1u);
    }
    const std::string origin = "CUIPSystemSettingComp::UpdateUserPasw";
    // In row order: codes 7 and 12 share one wording, the -2 row has the Execute text, and the
    // rows that were not sent add nothing.
    EXPECT_THAT(TextsOf(origin), ElementsAre("修改密码失败,错误码7", "修改密码失败,错误码12",
                                             "修改密码执行失败(Execute执行失败)"));
    // The passwords never reach the trace.
    EXPECT_EQ(TraceBytes().find("Pw-"), std::string::npos);
}

TEST_F(ServerCommands, AnEngineErrorIsAFailureAndTraced)
{
    // One prepared failure is used up by one call, so the three commands below need three of them.
    zoph::script::FailCall(L"ZophCmd", L"Execute", E_FAIL, L"server gone");
    zoph::script::FailCall(L"ZophCmd", L"Execute", E_FAIL, L"server gone");
    zoph::script::FailCall(L"ZophCmd", L"Execute", E_FAIL, L"server gone");
    std::string a = "unchanged", b = "unchanged";
    EXPECT_EQ(login->GetKeyAndSecInfo(a, b), -1);
    EXPECT_EQ(login->GetToken(a), -1);
    EXPECT_EQ(ChangePassword(Document("PasswordInfo", {{"UCNum", "1"}})), -1);
    EXPECT_EQ(a, "unchanged");
    // The error is traced under the method that was called. For the password this is
    // FirstLoginChangePsw, not the UpdateUserPasw origin that reports the server's refusals.
    EXPECT_THAT(TextsOf("CUIPLoginBasicComp::GetKeyAndSecInfo"), ElementsAre("catch com error."));
    EXPECT_THAT(TextsOf("CUIPLoginBasicComp::GetToken"), ElementsAre("catch com error."));
    EXPECT_THAT(TextsOf("CUIPLoginBasicComp::FirstLoginChangePsw"), ElementsAre("catch com error."));
}

TEST_F(ServerCommands, WithoutTheCommandObjectNothingIsSent)
{
    // The fixture has already loaded the component, so it is unloaded, the creation made to fail,
    // and the component loaded again. The login pointer has to be fetched anew, since the old one
    // belongs to the unloaded component.
    Unload();
    zoph::script::FailCreation(CLSID_ZophCmd, E_FAIL);
    Load();
    login = Login();
    zoph::script::ClearCalls();
    std::string a, b;
    EXPECT_EQ(login->GetKeyAndSecInfo(a, b), -1);
    EXPECT_EQ(login->GetToken(a), -1);
    EXPECT_EQ(ChangePassword(Document("PasswordInfo", {{"UCNum", "1"}})), -1);
    EXPECT_TRUE(EngineCalls(L"ZophCmd").empty());
}
