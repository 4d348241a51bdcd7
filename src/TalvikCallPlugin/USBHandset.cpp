// The USB handset: its keys go to the call window's dial pad, and its
// display shows the number, the state and the other party's name of the
// call that changed last. The device is optional and its results are not
// looked at. Partner of UIPCallComp.cpp (the handset opens in
// EngineStartup.cpp).
#include "UIPCallComp.h"

#include "CallPluginPrivate.h"

#include "call_logic/CallRules.h"

namespace {

// What the display shows once a call has ended.
constexpr int kHandsetCallEnded = 6;

}  // namespace

int CUIPCallComp::SetUSBPhoneNumber(const std::string& number)
{
    TALVIK_FUNC_TRACE();
    if (!m_spUSBPhone) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "m_spUSBPhone == NULL ");
        return -1;
    }
    m_spUSBPhone->PutNumber(number.c_str());
    return 0;
}

int CUIPCallComp::SetUSBPhoneCalleeName(const std::string& name)
{
    TALVIK_FUNC_TRACE();
    if (!m_spUSBPhone) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "SetUSBPhoneCalleeName put_CallName失败 ");
        return -1;
    }
    m_spUSBPhone->PutCallName(name.c_str());
    return 0;
}

int CUIPCallComp::TransCallBetweenPhoneAndClient()
{
    TALVIK_FUNC_TRACE();
    return 0;
}

int CUIPCallComp::NotifyUSBKey(int value, int kind)
{
    TALVIK_FUNC_TRACE();
    if (m_pUICCallDail == nullptr) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "m_pUICCallDail 指针为空");
        return -1;
    }
    // The engine's value as it came: the dial pad knows the keys.
    int result = -1;
    try {
        result = m_pUICCallDail->OnEventHandle(CALL_EVT_USB_PHONE_KEY, value, kind);
    } catch (...) {
        result = -1;
    }
    if (result == -1) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "m_pUICCallDail->OnEventHandle 调用失败");
        return -1;
    }
    return 0;
}

int CUIPCallComp::SetUSBPhoneState(int callState)
{
    TALVIK_FUNC_TRACE();
    if (!m_spUSBPhone) {
        CALL_TRACE(TRACE_LEVEL_ERRO, "m_spUSBPhone 指针为空");
        return -1;
    }
    const int shown = calllogic::HandsetStateFor(callState);
    if (shown == 0)
        return 0;
    m_spUSBPhone->PutState(shown);
    // An ended call leaves no name on the display.
    if (shown == kHandsetCallEnded)
        SetUSBPhoneCalleeName("");
    return 0;
}

HRESULT CUIPCallComp::OnUSBPhoneStateChange(LONG /*state*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPCallComp::OnKey(ZOPH_KEYVALUE key)
{
    TALVIK_FUNC_TRACE();
    NotifyUSBKey(key, USB_KEY_KIND_KEY);
    return S_OK;
}

HRESULT CUIPCallComp::OnChar(ZOPH_CHARVALUE key)
{
    TALVIK_FUNC_TRACE();
    NotifyUSBKey(key, USB_KEY_KIND_FUNCTION);
    return S_OK;
}
