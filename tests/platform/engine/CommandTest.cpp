// The plainer classes: attribute lists, server commands and error texts.
#include "EngineHost.h"

#include <gtest/gtest.h>

namespace {

using Params = std::vector<std::pair<std::wstring, std::wstring>>;

// Matches on the method name alone, whatever class the call went to, and returns copies in
// recorded order, so index 0 is the earliest call.
std::vector<zoph::script::Call> CallsOf(const wchar_t* method)
{
    std::vector<zoph::script::Call> found;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (call.method == method)
            found.push_back(call);
    }
    return found;
}

}  // namespace

TEST(AttrList, ValuesKeepTheirTypeAndTheirOrder)
{
    // Declared first and so destroyed last, after the interface pointers made from it have been
    // released.
    EngineHost host;
    IZophAttrListPtr list = host.Make<IZophAttrList>(CLSID_ZophAttrList);
    const struct {
        const char* name;
        _variant_t value;
        VARTYPE vt;
    } rows[] = {
        {"int", _variant_t(1, VT_INT), VT_INT},
        {"long", _variant_t(2L), VT_I4},
        {"text", _variant_t("登录 שלום"), VT_BSTR},
        {"flag", _variant_t(true), VT_BOOL},
    };
    for (const auto& row : rows)
        list->PutValue(row.name, row.value);
    // An ASSERT, because the loop below reads the list by position.
    ASSERT_EQ(list->GetCount(), 4);
    for (LONG i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(list->GetName(i), _bstr_t(rows[i].name));
        const _variant_t value = list->GetValue(rows[i].name);
        // The type needs a check of its own: as texts, a VT_INT 1 and a VT_I4 1 would look the
        // same.
        EXPECT_EQ(value.vt, rows[i].vt);
        EXPECT_EQ(static_cast<_bstr_t>(value), static_cast<_bstr_t>(rows[i].value));
    }
    list->PutValue("int", _variant_t(5, VT_INT));  // replaced where it stands
    EXPECT_EQ(list->GetName(0), _bstr_t("int"));
    EXPECT_EQ(static_cast<int>(list->GetValue("int")), 5);
    // Names are case-sensitive, and an unknown name yields an empty value instead of an error.
    EXPECT_EQ(list->GetValue("Int").vt, VT_EMPTY);
    // Index 4 is one past the last entry; unlike an unknown name, a bad index raises.
    EXPECT_THROW(list->GetName(4), _com_error);

    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetValue("int").vt, VT_EMPTY);
}

TEST(Command, TheScriptedAnswerIsTheResultAndEachExecuteRecordsItsParameters)
{
    EngineHost host;
    zoph::script::SetCommandAnswer(L"GetRandom", {true, 0, {{L"skey", L"k-123"}, {L"secInfo", L"s-9"}}});
    zoph::script::SetCommandAnswer(L"applyToken", {true, 0, {{L"token", L"t-1"}}});
    IZophCmdPtr command = host.Make<IZophCmd>(CLSID_ZophCmd);
    command->SetServer("login.example", 8080);
    IZophAttrListPtr params = command->GetParams();
    params->PutValue("user", "13800000001");
    params->PutValue("pswd", "pw");
    // The answer to GetRandom also has a "secInfo", a text. Parameters and results are separate
    // lists, so neither overwrites the other.
    params->PutValue("secInfo", _variant_t(1, VT_INT));

    EXPECT_NE(command->Execute("GetRandom"), VARIANT_FALSE);
    EXPECT_EQ(command->GeterrorCode(), 0);
    IZophAttrListPtr result = command->GetResult();
    EXPECT_EQ(static_cast<_bstr_t>(result->GetValue("skey")), _bstr_t("k-123"));
    EXPECT_EQ(static_cast<_bstr_t>(result->GetValue("secInfo")), _bstr_t("s-9"));

    // The parameters stay for the next command, until cleared.
    params->PutValue("Language", "en");
    EXPECT_NE(command->Execute("applyToken"), VARIANT_FALSE);
    // `result` was fetched before this second Execute, yet it shows the new token and no longer
    // the old skey: the list already handed out is refilled, so values needed later must be read
    // before the next command.
    EXPECT_EQ(static_cast<_bstr_t>(result->GetValue("token")), _bstr_t("t-1"));
    EXPECT_EQ(result->GetValue("skey").vt, VT_EMPTY);
    params->Clear();
    EXPECT_EQ(command->Execute("GetRandom"), VARIANT_TRUE);

    const std::vector<zoph::script::Call> executed = CallsOf(L"Execute");
    ASSERT_EQ(executed.size(), 3u);
    EXPECT_EQ(executed[0].args, std::vector<std::wstring>{L"GetRandom"});
    // Each recorded call keeps the parameters as they stood at that moment, with the type as a
    // prefix. "Language", put in later, is absent here, and the Clear before the third call does
    // not empty this record.
    EXPECT_EQ(executed[0].params,
              (Params{{L"user", L"bstr:13800000001"}, {L"pswd", L"bstr:pw"}, {L"secInfo", L"int:1"}}));
    EXPECT_EQ(executed[1].params, (Params{{L"user", L"bstr:13800000001"},
                                          {L"pswd", L"bstr:pw"},
                                          {L"secInfo", L"int:1"},
                                          {L"Language", L"bstr:en"}}));
    EXPECT_TRUE(executed[2].params.empty());
    // The port was passed as a number but is recorded as text.
    EXPECT_EQ(CallsOf(L"SetServer")[0].args, (std::vector<std::wstring>{L"login.example", L"8080"}));
}

TEST(Command, RefusalsAndUnansweredCommands)
{
    EngineHost host;
    zoph::script::SetCommandAnswer(L"ChangePassword", {true, 7, {}});
    IZophCmdPtr command = host.Make<IZophCmd>(CLSID_ZophCmd);
    // Execute succeeds although the answer carries error 7, so a caller has to look at both the
    // return value and the error code.
    EXPECT_NE(command->Execute("ChangePassword"), VARIANT_FALSE);
    EXPECT_EQ(command->GeterrorCode(), 7);

    EXPECT_EQ(command->Execute("NobodyAnswers"), VARIANT_FALSE);
    // The 7 from the previous command is gone. With code 0 and an empty result, the return value
    // is what tells that nobody answered.
    EXPECT_EQ(command->GeterrorCode(), 0);
    EXPECT_EQ(command->GetResult()->GetCount(), 0);
}

TEST(ErrorText, TheScriptedTextOrNone)
{
    EngineHost host;
    zoph::script::SetErrorText(802, 999, L"账号不存在");
    IZophErrMsgPtr texts = host.Make<IZophErrMsg>(CLSID_ZophErrMsg);
    EXPECT_EQ(std::wstring(texts->GetErrMsg(802, 999)), L"账号不存在");
    // Both numbers must match the scripted pair; otherwise the text is empty and nothing is
    // raised.
    EXPECT_EQ(std::wstring(texts->GetErrMsg(802, 998)), L"");
    EXPECT_EQ(std::wstring(texts->GetErrMsg(801, 999)), L"");
}

TEST(RowSet, IsMadeAndAnswersAsAnAutomationObject)
{
    EngineHost host;
    IZophRowSetPtr rows = host.Make<IZophRowSet>(CLSID_ZophRowSet);
    ASSERT_TRUE(rows);
    // Building this pointer from another interface queries for IDispatch, so a non-null result
    // shows that the object offers it.
    IDispatchPtr automation(rows);
    EXPECT_TRUE(automation);
}
