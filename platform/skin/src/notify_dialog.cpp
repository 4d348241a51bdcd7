/*
 * Shows a notify window without activating it and hides it again by timer, noting both in the
 * shared records. Show restarts the timer on each call, and OnTimer leads to Hide, which stops it.
 */
#include "skin/notify_dialog.h"

#include "kit_state.h"

IMPLEMENT_DYNAMIC(CSkinNotifyDialog, CDialog)

BEGIN_MESSAGE_MAP(CSkinNotifyDialog, CDialog)
    ON_WM_CREATE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSkinNotifyDialog::CSkinNotifyDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CSkinNotifyDialog::~CSkinNotifyDialog() = default;

int CSkinNotifyDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 from OnCreate makes the window's creation fail.
    if (skin::state::TakeFailure(&skin::state::Records::failNotifyCreate))
        return -1;
    return CDialog::OnCreate(lpCreateStruct);
}

void CSkinNotifyDialog::OnTimer(UINT_PTR nIDEvent)
{
    // Lower ids go to the base class; above 30000 only the hide timer is acted on.
    if (nIDEvent <= 30000) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    if (nIDEvent == SKIN_NOTIFY_HIDE_TIMER)
        Hide();
}

void CSkinNotifyDialog::Show(int nInMs, int nStayMs, int nOutMs, int nMode, int nParam1, int nParam2)
{
    if (m_hWnd == nullptr)
        return;
    const HWND hwnd = m_hWnd;
    // Without this, a timer left from an earlier Show could hide a window now meant to stay.
    KillTimer(SKIN_NOTIFY_HIDE_TIMER);
    const bool timed = nStayMs > 0;
    skin::state::With([&](skin::state::Records& records) {
        skin::driver::NotifyState& state = records.notifies[hwnd];
        ++state.showCount;
        const int values[6] = {nInMs, nStayMs, nOutMs, nMode, nParam1, nParam2};
        std::copy(values, values + 6, state.values);
        state.hideTimerRunning = timed;
    });
    ShowWindow(SW_SHOWNOACTIVATE);
    // Negative fade times count as 0: 200, 3000 and -1 give 3200 ms. With nStayMs at 0 or below no
    // timer starts, and the window stays until Hide.
    if (timed)
        SetTimer(SKIN_NOTIFY_HIDE_TIMER, static_cast<UINT>(std::max(nInMs, 0) + nStayMs + std::max(nOutMs, 0)), nullptr);
}

void CSkinNotifyDialog::Hide()
{
    if (m_hWnd == nullptr)
        return;
    const HWND hwnd = m_hWnd;
    KillTimer(SKIN_NOTIFY_HIDE_TIMER);
    skin::state::With([&](skin::state::Records& records) { records.notifies[hwnd].hideTimerRunning = false; });
    ShowWindow(SW_HIDE);
}
