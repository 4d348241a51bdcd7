// The call window's call messages: what the main component posts for each
// call event, turned into tips, state changes and answers of the call
// logic.
#include "UICCallBasicDlg.h"

#include "CallUIPrivate.h"

#include "talvik/public/CallRecords.h"

#include <memory>

void CUICCallBasicDlg::ChangeState(int state)
{
    m_nCurStateId = state;
    if (m_pCallMonitor != nullptr)
        m_pCallMonitor->SetMonitorState(state);
}

int CUICCallBasicDlg::GetFirstCallActor() const
{
    return m_curCalls.empty() ? 3 : m_curCalls.begin()->second.nCallKind;
}

LRESULT CUICCallBasicDlg::OnDefMsgNewCallComing(WPARAM wParam, LPARAM /*lParam*/)
{
    // The component's copy: this handler frees it on every path.
    const std::unique_ptr<NewCallInfo> call(reinterpret_cast<NewCallInfo*>(wParam));
    if (call == nullptr)
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "New Call is NULL!");
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDCreateFail(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SetCallTip("IDS_DIAL_ERRMSG_CTD_CREATEFAIL", 1);
    return 0;
}

// The caller's connection shows the callee's key and the other way round,
// as the keys have always been crossed.
LRESULT CUICCallBasicDlg::OnDefMsgCTDConnectCallerSucc(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SetCallTip("IDS_DIAL_ERRMSG_CTD_CONNCALLEESUCC", 1);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDConnectCalleeSucc(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SetCallTip("IDS_DIAL_ERRMSG_CTD_CONNCALLERSUCC", 1);
    return 0;
}

LRESULT CUICCallBasicDlg::OnDefMsgCTDErr(WPARAM /*wParam*/, LPARAM lParam)
{
    std::string text;
    ParseErrCode(static_cast<int>(lParam), &text);
    SetCallTip(text);
    switch (GetCurCallCount()) {
    case 1:
        ChangeState(CALLUI_STATE_INIT);
        break;
    case 2:
        ChangeState(CALLUI_STATE_MUTI_INIT);
        break;
    default:
        CALLUI_TRACE(TRACE_LEVEL_ERRO, "Now Have No Actice Call!");
        break;
    }
    return 0;
}
