// The user's call settings in the per-account settings store, the device
// volumes read from it at start-up, and the login data the call window
// asks about. Partner of UIPCallComp.cpp.
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/StorePaths.h"

#include "talvik/public/PublicFunction.h"

using calllogic::ErrorDescription;

// An empty result means that there is no usable path; OpenUserCfg then gives up.
std::wstring CUIPCallComp::UserStorePath(const std::string& account, const wchar_t* suffix)
{
    return calllogic::UserStorePath(CPublicFunction::GetExeDirectory(), account, suffix);
}

// Opens the settings store on first use; the methods that read or write settings call it each
// time. Once the store is open it returns at once, without asking for the account again, so the
// store stays the one of the account that opened it.
bool CUIPCallComp::OpenUserCfg()
{
    try {
        if (m_spUserCfg->IsOpen() != VARIANT_FALSE)
            return true;
        std::string account;
        std::string password;
        // Only the account is used here. The store is opened with m_strStorePassword, not with the
        // login password read alongside.
        if (m_pUIPLoginBasic == nullptr || m_pUIPLoginBasic->GetUserAndPassWord(account, password) != 0)
            return false;
        // A store made with an empty password would lock the right one out.
        if (m_strStorePassword.empty())
            return false;
        const std::wstring path = UserStorePath(account, calllogic::kSettingsStoreSuffix);
        if (path.empty())
            return false;
        // The password is a parameter of the store and has to be set before Open, which is given
        // nothing but the path.
        m_spUserCfg->GetParams()->PutValue(L"Password", m_strStorePassword.c_str());
        m_spUserCfg->Open(path.c_str());
        return true;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return false;
    }
}

// The store must be open already. Only an empty value gives the fallback; a text that is no number
// makes ChangeType raise _com_error, which the callers catch.
int CUIPCallComp::ReadIntegerSetting(const wchar_t* name, int fallback)
{
    _variant_t value = m_spUserCfg->GetValue(name);
    if (value.vt == VT_EMPTY)
        return fallback;
    // Settings written as text ("1") read as numbers too.
    value.ChangeType(VT_I4);
    return value.lVal;
}

// Stores a switch, not a number: SetDefaultCallType(3) writes "1", and LoadDefaultCallType then
// reads 1. The origin names the public method in the trace, since several share this code.
int CUIPCallComp::WriteSwitchSetting(const char* origin, const wchar_t* name, int on)
{
    if (!m_spUserCfg)
        return -1;
    try {
        if (!OpenUserCfg())
            return -1;
        m_spUserCfg->SetValue(name, on != 0 ? L"1" : L"0");
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE_AS(TRACE_LEVEL_ERRO, origin, ErrorDescription(error).c_str());
        return -1;
    }
}

int CUIPCallComp::LoadCallSettingInfo(void* /*unused*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPCallComp::SaveCallSettingInfo(void* /*unused*/)
{
    TALVIK_FUNC_TRACE();
    return -1;
}

int CUIPCallComp::IsLoadCallEquipment()
{
    TALVIK_FUNC_TRACE();
    return 1;
}

// Falls back to 0 when there is no store object or the reading fails, but returns -1 when the
// store cannot be opened, so callers must be ready for a negative type.
int CUIPCallComp::LoadDefaultCallType()
{
    TALVIK_FUNC_TRACE();
    if (!m_spUserCfg)
        return 0;
    try {
        if (!OpenUserCfg())
            return -1;
        return ReadIntegerSetting(L"CallType", 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return 0;
    }
}

int CUIPCallComp::SetDefaultCallType(int type)
{
    TALVIK_FUNC_TRACE();
    return WriteSwitchSetting("CUIPCallComp::SetDefaultCallType", L"CallType", type);
}

// Returns -1 when there is no store object or it cannot be opened. An error raised while reading
// counts as switched off, 0.
int CUIPCallComp::IsConnectOnOpenVideo()
{
    TALVIK_FUNC_TRACE();
    if (!m_spUserCfg)
        return -1;
    try {
        if (!OpenUserCfg())
            return -1;
        return ReadIntegerSetting(L"ConnectOnOpen", 0);
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return 0;
    }
}

int CUIPCallComp::SetConnectOnOpenVideo(int on)
{
    TALVIK_FUNC_TRACE();
    return WriteSwitchSetting("CUIPCallComp::SetConnectOnOpenVideo", L"ConnectOnOpen", on);
}

// The volumes are set one after the other, so if reading the second fails, the speaker volume has
// already changed although the result is -1. A volume with no stored value becomes 50.
int CUIPCallComp::LoadAudioDevVol()
{
    TALVIK_FUNC_TRACE();
    if (!m_spUserCfg)
        return -1;
    try {
        if (!OpenUserCfg())
            return -1;
        m_nSpeakerVolume = ReadIntegerSetting(L"SpeakerVolume", 50);
        m_nMicVolume = ReadIntegerSetting(L"MicroVolume", 50);
        return 0;
    } catch (const _com_error& error) {
        CALL_TRACE(TRACE_LEVEL_ERRO, ErrorDescription(error).c_str());
        return -1;
    }
}

// Any failure code of the login component becomes -1. The password is fetched only because the
// call hands out both, and it is dropped here.
int CUIPCallComp::GetLoginAccount(std::string& account)
{
    TALVIK_FUNC_TRACE();
    if (m_pUIPLoginBasic == nullptr)
        return -1;
    std::string password;
    return m_pUIPLoginBasic->GetUserAndPassWord(account, password) == 0 ? 0 : -1;
}

// The order is call module, click-to-dial module, call log. If the second is missing, the first
// already works with the new password while the log still has the old one, and the result is -1.
// The two modules are told to take their parameters up through UpdateParams; the log only gets the
// value.
int CUIPCallComp::UpdateCompPwd(const std::string& password)
{
    TALVIK_FUNC_TRACE();
    try {
        // Each module takes its parameters again; a missing one stops the
        // change where it stands.
        m_spCallModule->GetParams()->PutValue(L"AccountPassword", password.c_str());
        m_spCallModule->UpdateParams();
        m_spCTDModule->GetParams()->PutValue(L"AccountPassword", password.c_str());
        m_spCTDModule->UpdateParams();
        m_spCallLog->GetParams()->PutValue(L"AccountPassword", password.c_str());
        return 0;
    } catch (const _com_error&) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "UpdateCompPwd error!");
        return -1;
    }
}
