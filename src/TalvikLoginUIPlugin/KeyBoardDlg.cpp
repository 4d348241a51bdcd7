/*
 * Turns key clicks into characters for the owner's password box and docks the keyboard to other
 * windows while it is dragged. The hit test makes Windows move the dialog by its body; each move
 * first passes the changing handler, which may replace the proposed position, then the changed
 * handler, which tells the snap targets and repositions the followers. m_bSnapped and m_hSnappedTo
 * carry the result from the first to the second.
 */
#include "KeyBoardDlg.h"

#include "LoginUIResource.h"
#include "UICLoginDlg.h"

#include "loginui_rules/WindowSnap.h"

#include "win32/system.h"

#include <iterator>

namespace {

// By (key id - first key id).
constexpr wchar_t kUnshifted[] = L"`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./";
constexpr wchar_t kShifted[] = L"~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?";
// Keeps OnKey's unchecked index inside both tables; the 1 taken off is the literal's terminator.
static_assert(std::size(kUnshifted) - 1 == IDC_KEY_LAST - IDC_KEY_FIRST + 1);
static_assert(std::size(kShifted) - 1 == IDC_KEY_LAST - IDC_KEY_FIRST + 1);

}  // namespace

BEGIN_MESSAGE_MAP(CKeyBoardDlg, CSelfDeletingDialog)
    ON_COMMAND_RANGE(IDC_KEY_FIRST, IDC_KEY_LAST, &CKeyBoardDlg::OnKey)
    ON_BN_CLICKED(IDC_KEY_SHIFT, &CKeyBoardDlg::OnBnClickedShift)
    ON_BN_CLICKED(IDC_KEY_BACK, &CKeyBoardDlg::OnBnClickedBack)
    ON_WM_NCHITTEST()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_WINDOWPOSCHANGED()
    ON_MESSAGE(WM_SNAP_MOVING, &CKeyBoardDlg::OnSnapMoving)
END_MESSAGE_MAP()

CKeyBoardDlg::CKeyBoardDlg(CUICLoginDlg* owner, CKeyBoardDlg** slot)
    : CSelfDeletingDialog(IDD_KEYBOARD_DIALOG, owner), m_pOwner(owner), m_pSlot(slot)
{
}

CKeyBoardDlg::~CKeyBoardDlg()
{
    // A slot that already points to another keyboard is left alone.
    if (m_pSlot != nullptr && *m_pSlot == this)
        *m_pSlot = nullptr;
}

BOOL CKeyBoardDlg::OnInitDialog()
{
    CSelfDeletingDialog::OnInitDialog();
    for (int id = IDC_KEY_FIRST; id <= IDC_KEY_BACK; ++id) {
        if (CWnd* key = GetDlgItem(id))
            key->SetWindowText(L"");
    }
    return TRUE;
}

void CKeyBoardDlg::OnKey(UINT nID)
{
    // The message map's range bounds the index: index 1 gives "1", or "!" while shift is on. Shift
    // stays on until clicked again.
    const size_t index = nID - IDC_KEY_FIRST;
    m_pOwner->InsertPasswordChar(m_bShift ? kShifted[index] : kUnshifted[index], false);
}

void CKeyBoardDlg::OnBnClickedShift()
{
    m_bShift = !m_bShift;
}

void CKeyBoardDlg::OnBnClickedBack()
{
    m_pOwner->InsertPasswordChar(0, true);
}

LRESULT CKeyBoardDlg::OnNcHitTest(CPoint point)
{
    // Dragged by any point of its body.
    const LRESULT hit = CSelfDeletingDialog::OnNcHitTest(point);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

bool CKeyBoardDlg::CursorInside() const
{
    POINT cursor{};
    GetCursorPos(&cursor);
    CRect rect;
    GetWindowRect(&rect);
    return rect.PtInRect(cursor) != FALSE;
}

void CKeyBoardDlg::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CSelfDeletingDialog::OnWindowPosChanging(lpwndpos);
    m_bSnapped = false;
    // No snapping while another window moves this one, nor when SWP_NOMOVE makes x and y
    // meaningless.
    if (m_bMoving || !CursorInside() || ::GetActiveWindow() != m_hWnd || (lpwndpos->flags & SWP_NOMOVE) != 0)
        return;
    CRect rect;
    GetWindowRect(&rect);
    for (HWND target : m_snapTargets) {
        // A follower moves with the keyboard, so snapping to it would chase its own movement.
        if (!::IsWindowVisible(target) || m_followers.count(target) != 0)
            continue;
        RECT targetRect{};
        ::GetWindowRect(target, &targetRect);
        const loginui::SnapResult snap = loginui::SnapToWindow(targetRect, rect, lpwndpos->x, lpwndpos->y);
        if (snap.side == 0)
            continue;
        lpwndpos->x = snap.x;
        lpwndpos->y = snap.y;
        // The first match stays the partner, though later targets may still adjust the position.
        if (!m_bSnapped)
            m_hSnappedTo = target;
        m_bSnapped = true;
    }
}

void CKeyBoardDlg::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CSelfDeletingDialog::OnWindowPosChanged(lpwndpos);
    const bool leftDown = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    // Only a drag by the user changes registrations. Targets get 0 first, so at most the current
    // partner ends with 1.
    if (CursorInside() && ::GetActiveWindow() == m_hWnd && leftDown && !m_bMoving) {
        for (HWND target : m_snapTargets)
            ::SendMessageW(target, WM_SNAP_REGISTER, reinterpret_cast<WPARAM>(m_hWnd), 0);
        if (m_hSnappedTo != nullptr)
            ::SendMessageW(m_hSnappedTo, WM_SNAP_REGISTER, reinterpret_cast<WPARAM>(m_hWnd), m_bSnapped ? 1 : 0);
    }
    CRect rect;
    GetWindowRect(&rect);
    for (const auto& [window, follower] : m_followers) {
        int x = rect.left + follower.dx;
        int y = rect.top + follower.dy;
        // Right-side followers are offset from the right edge: left 100, width 300 and dx 5 give x
        // = 405.
        if (follower.side == loginui::kSnapRight)
            x = rect.left + rect.Width() + follower.dx;
        else if (follower.side != loginui::kSnapLeft && follower.side != loginui::kSnapAbove)
            y = rect.top + rect.Height() + follower.dy;
        ::SendMessageW(window, WM_SNAP_MOVING, 1, 0);
        ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
        ::SendMessageW(window, WM_SNAP_MOVING, 0, 0);
    }
}

LRESULT CKeyBoardDlg::OnSnapMoving(WPARAM wParam, LPARAM /*lParam*/)
{
    // Set around a move made by the window this one follows, so that it neither snaps nor
    // registers meanwhile.
    m_bMoving = wParam != 0;
    return 0;
}
