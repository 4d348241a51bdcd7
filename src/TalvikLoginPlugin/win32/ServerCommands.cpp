// The server commands, run synchronously through the engine's command
// object with the login server and the account of the last login. Partner
// of UIPLoginBasicComp.cpp.
#include "UIPLoginBasicComp.h"

#include "LoginPluginPrivate.h"

#include <optional>

namespace {

// A result's text in the ANSI code page; empty for anything but a text.
std::string ResultText(IZophAttrList* result, const wchar_t* name)
{
    // A missing value or a number is not converted: the caller gets an empty string and no error.
    const _variant_t value = result->GetValue(name);
    if (value.vt != VT_BSTR || value.bstrVal == nullptr)
        return std::string();
    return loginlogic::Narrow(_bstr_t(value.bstrVal));
}

}  // namespace

// The common road of the commands: server, parameters, execution, then `done` with the success
// flag, whose answer becomes the method's. As `done` runs inside the try, a COM error raised while
// it reads the result also ends as -1, the same answer as for a missing command object or
// parameter list.
template <typename Done>
int CUIPLoginBasicComp::RunServerCommand(const char* origin, const wchar_t* command,
                                         std::initializer_list<CommandParam> params, bool fresh, Done&& done)
{
    if (!m_spCmd)
        return -1;
    try {
        // The login took only a port in range.
        m_spCmd->SetServer(m_strServerIP.c_str(),
                           static_cast<LONG>(logindoc::PortNumber(m_strServerPort).value_or(0)));
        IZophAttrListPtr list = m_spCmd->GetParams();
        if (!list)
            return -1;
        // Without `fresh`, whatever the list already holds goes along with the command.
        if (fresh)
            list->Clear();
        // A parameter with a text pointer is sent as text, one with null as an integer: secInfo in
        // GetKeyAndSecInfo goes out as the number 1.
        for (const CommandParam& param : params) {
            if (param.text != nullptr)
                list->PutValue(param.name, _variant_t(param.text->c_str()));
            else
                list->PutValue(param.name, _variant_t(param.number, VT_INT));
        }
        return done(m_spCmd->Execute(command) != VARIANT_FALSE);
    } catch (const _com_error&) {
        LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, origin, "catch com error.");
        return -1;
    }
}

// Works with the number and password that Login kept; OnFail empties both after a cancelled login.
// On failure the two output strings stay as the caller passed them.
int CUIPLoginBasicComp::GetKeyAndSecInfo(std::string& skey, std::string& secInfo)
{
    TALVIK_FUNC_TRACE();
    // The parameters point at the members and do not copy them; that holds because the command has
    // finished before this method returns.
    const auto params = {CommandParam{L"user", &m_strNumber}, CommandParam{L"pswd", &m_strPassword},
                         CommandParam{L"secInfo", nullptr, 1}};
    return RunServerCommand(TALVIK_FUNCTION, L"GetRandom", params, false, [&](bool executed) {
        if (!executed)
            return -1;
        IZophAttrListPtr result = m_spCmd->GetResult();
        skey = ResultText(result, L"skey");
        secInfo = ResultText(result, L"secInfo");
        return 0;
    });
}

// Account, staff ID and mobile number are those KeepReplyValues took from a login reply, and the
// language is the one it sets, so the command belongs after an accepted login.
int CUIPLoginBasicComp::GetToken(std::string& token)
{
    TALVIK_FUNC_TRACE();
    const auto params = {CommandParam{L"user", &m_strNumber},          CommandParam{L"pswd", &m_strPassword},
                         CommandParam{L"CorpAccount", &m_strCorpAccount}, CommandParam{L"StaffID", &m_strStaffID},
                         CommandParam{L"Mobile", &m_strComNo},          CommandParam{L"Language", &m_strLanguage}};
    return RunServerCommand(TALVIK_FUNCTION, L"applyToken", params, false, [&](bool executed) {
        if (!executed) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPSystemSettingComp::GetToken", "获取单点认证的令牌(Execute执行失败)");
            return -1;
        }
        // A result without a token text still answers 0, with an empty token.
        token = ResultText(m_spCmd->GetResult(), L"token");
        return 0;
    });
}

int CUIPLoginBasicComp::FirstLoginChangePsw(CMarkupSTL passwordInfo)
{
    TALVIK_FUNC_TRACE();
    using Doc = PasswordInfoDoc;
    logindoc::ChildReader reader;
    if (!reader.Open(passwordInfo.GetDoc(), Doc::kRoot))
        return -1;
    // A missing element is sent as empty text, leaving it to the server to refuse the change.
    const std::string number = reader.Next(Doc::kUCNum).value_or(std::string());
    const std::string oldPassword = reader.Next(Doc::kOldPsw).value_or(std::string());
    const std::string newPassword = reader.Next(Doc::kNewPsw).value_or(std::string());
    if (!m_spLogin)
        return -1;
    // Unlike the others, it starts from empty parameters.
    const auto params = {CommandParam{L"user", &number}, CommandParam{L"pswd", &oldPassword},
                         CommandParam{L"newPin", &newPassword}};
    // The answer has several meanings: a server code other than 0 is passed on as it is, -2 means
    // the command failed without such a code, and -1 comes from the checks above or from
    // RunServerCommand.
    return RunServerCommand(TALVIK_FUNCTION, L"ChangePassword", params, true, [&](bool executed) {
        const LONG code = m_spCmd->GeterrorCode();
        // The server's code wins over the command's success flag.
        if (code != 0) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPSystemSettingComp::UpdateUserPasw",
                           ("修改密码失败,错误码" + std::to_string(code)).c_str());
            return static_cast<int>(code);
        }
        if (!executed) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPSystemSettingComp::UpdateUserPasw", "修改密码执行失败(Execute执行失败)");
            return -2;
        }
        return 0;
    });
}
