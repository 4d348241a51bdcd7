// The server commands, run synchronously through the engine's command
// object with the login server and the account of the last login.
#include "UIPLoginBasicComp.h"

#include "ComponentTrace.h"
#include "LoginDocuments.h"

#include <optional>

namespace {

// A result's text in the ANSI code page; empty for anything but a text.
std::string ResultText(IZophAttrList* result, const wchar_t* name)
{
    const _variant_t value = result->GetValue(name);
    if (value.vt != VT_BSTR || value.bstrVal == nullptr)
        return std::string();
    const _bstr_t text(value.bstrVal);
    const char* bytes = text;
    return bytes != nullptr ? std::string(bytes) : std::string();
}

void PutText(IZophAttrList* params, const wchar_t* name, const std::string& text)
{
    params->PutValue(name, _variant_t(text.c_str()));
}

}  // namespace

int CUIPLoginBasicComp::GetKeyAndSecInfo(std::string& skey, std::string& secInfo)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCmd)
        return -1;
    try {
        m_spCmd->SetServer(m_strServerIP.c_str(), static_cast<LONG>(logindoc::LeadingDigits(m_strServerPort)));
        IZophAttrListPtr params = m_spCmd->GetParams();
        PutText(params, L"user", m_strNumber);
        PutText(params, L"pswd", m_strPassword);
        params->PutValue(L"secInfo", _variant_t(1, VT_INT));
        if (m_spCmd->Execute(L"GetRandom") == VARIANT_FALSE)
            return -1;
        IZophAttrListPtr result = m_spCmd->GetResult();
        skey = ResultText(result, L"skey");
        secInfo = ResultText(result, L"secInfo");
        return 0;
    } catch (const _com_error&) {
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "catch com error.");
        return -1;
    }
}

int CUIPLoginBasicComp::GetToken(std::string& token)
{
    TALVIK_FUNC_TRACE();
    if (!m_spCmd)
        return -1;
    try {
        m_spCmd->SetServer(m_strServerIP.c_str(), static_cast<LONG>(logindoc::LeadingDigits(m_strServerPort)));
        IZophAttrListPtr params = m_spCmd->GetParams();
        PutText(params, L"user", m_strNumber);
        PutText(params, L"pswd", m_strPassword);
        PutText(params, L"CorpAccount", m_strCorpAccount);
        PutText(params, L"StaffID", m_strStaffID);
        PutText(params, L"Mobile", m_strComNo);
        PutText(params, L"Language", m_strLanguage);
        if (m_spCmd->Execute(L"applyToken") == VARIANT_FALSE) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPSystemSettingComp::GetToken", "获取单点认证的令牌(Execute执行失败)");
            return -1;
        }
        IZophAttrListPtr result = m_spCmd->GetResult();
        token = ResultText(result, L"token");
        return 0;
    } catch (const _com_error&) {
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "catch com error.");
        return -1;
    }
}

int CUIPLoginBasicComp::FirstLoginChangePsw(CMarkupSTL passwordInfo)
{
    TALVIK_FUNC_TRACE();
    logindoc::ChildReader reader;
    if (!reader.Open(passwordInfo.GetDoc(), "PasswordInfo"))
        return -1;
    const std::string number = reader.Next("UCNum").value_or(std::string());
    const std::string oldPassword = reader.Next("OldPsw").value_or(std::string());
    const std::string newPassword = reader.Next("NewPsw").value_or(std::string());
    if (!m_spCmd || !m_spLogin)
        return -1;
    try {
        IZophAttrListPtr params = m_spCmd->GetParams();
        if (!params)
            return -1;
        m_spCmd->SetServer(m_strServerIP.c_str(), static_cast<LONG>(logindoc::LeadingDigits(m_strServerPort)));
        params->Clear();
        PutText(params, L"user", number);
        PutText(params, L"pswd", oldPassword);
        PutText(params, L"newPin", newPassword);
        const VARIANT_BOOL ok = m_spCmd->Execute(L"ChangePassword");
        const LONG code = m_spCmd->GeterrorCode();
        // The server's code wins over the command's success flag.
        if (code != 0) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPSystemSettingComp::UpdateUserPasw",
                           ("修改密码失败,错误码" + std::to_string(code)).c_str());
            return code;
        }
        if (ok == VARIANT_FALSE) {
            LOGIN_TRACE_AS(TRACE_LEVEL_ERRO, "CUIPSystemSettingComp::UpdateUserPasw", "修改密码执行失败(Execute执行失败)");
            return -2;
        }
        return 0;
    } catch (const _com_error&) {
        LOGIN_TRACE(TRACE_LEVEL_ERRO, "catch com error.");
        return -1;
    }
}
