/*
 * Links the dialed, received and missed call pages to list controls that belong to the call
 * window. One template holds the behaviour, and each component adds only its kTraits.
 * CreateComponent has to come first, because showing, hiding and moving find their list through
 * the call window it stores. BeforeDestroy clears that pointer, after which these calls answer -1.
 */
#include "UICCallListComps.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"
#include "UICCallBasicDlg.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "talvik/public/QueryService.h"

const CallListTraits CUICCallDailledComp::kTraits = {20, L"IDS_DIAL_CTRLPANEL_DIALED", CALL_TAB_DIALED,
                                                     IDC_LIST_DIALED};
const CallListTraits CUICCallReceivedComp::kTraits = {21, L"IDS_DIAL_CTRLPANEL_RECEIVED", CALL_TAB_RECEIVED,
                                                      IDC_LIST_RECEIVED};
const CallListTraits CUICCallMissedComp::kTraits = {22, L"IDS_DIAL_CTRLPANEL_MISSED", CALL_TAB_MISSED,
                                                    IDC_LIST_MISSED};

// Answers -1 for a null parent or a refused tab. It answers 0 without registering a tab when the
// call window's component is not found.
template <class C, class I>
int CCallListComp<C, I>::CreateComponent(CWnd* parent)
{
    TALVIK_FUNC_TRACE();
    if (parent == nullptr)
        return -1;
    // The list is the call window's: any other parent leaves none.
    m_pCallBasicDlg = dynamic_cast<CUICCallBasicDlg*>(parent);
    m_pCallBasic = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
    if (m_pCallBasic == nullptr)
        return 0;
    // Nothing keeps a second call from adding a second tab.
    const std::string caption = callui::Narrow(callui::Text(C::kTraits.captionKey));
    return m_pCallBasic->RegisterControlPannel(C::kTraits.unitId, caption, C::kTraits.tab) == -1 ? -1 : 0;
}

// The control is looked up at each call and not kept, so no stale handle is held.
template <class C, class I>
HWND CCallListComp<C, I>::GetComponentHWnd()
{
    TALVIK_FUNC_TRACE();
    if (m_pCallBasicDlg == nullptr)
        return nullptr;
    return ::GetDlgItem(m_pCallBasicDlg->m_hWnd, C::kTraits.listId);
}

template <class C, class I>
int CCallListComp<C, I>::ShowList()
{
    TALVIK_FUNC_TRACE();
    const HWND list = GetComponentHWnd();
    if (!::IsWindow(list))
        return -1;
    ::ShowWindow(list, SW_SHOW);
    return 0;
}

template <class C, class I>
int CCallListComp<C, I>::HideList()
{
    TALVIK_FUNC_TRACE();
    const HWND list = GetComponentHWnd();
    if (!::IsWindow(list))
        return -1;
    ::ShowWindow(list, SW_HIDE);
    return 0;
}

// The rectangle gives edges, MoveWindow wants sizes: left 10 and right 210 make a width of 200.
template <class C, class I>
int CCallListComp<C, I>::MoveList(const RECT* rect)
{
    TALVIK_FUNC_TRACE();
    if (m_pCallBasicDlg == nullptr || rect == nullptr)
        return -1;
    ::MoveWindow(::GetDlgItem(m_pCallBasicDlg->m_hWnd, C::kTraits.listId), rect->left, rect->top,
                 rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return 0;
}

template <class C, class I>
void CCallListComp<C, I>::BeforeDestroy()
{
    m_pCallBasic = nullptr;
    m_pCallBasicDlg = nullptr;
}

// The template's bodies are only in this .cpp, so each component needs its instantiation here to
// link.
template class CCallListComp<CUICCallDailledComp, IUICCalDailled>;
template class CCallListComp<CUICCallReceivedComp, IUICCallReceived>;
template class CCallListComp<CUICCallMissedComp, IUICCallMissed>;
