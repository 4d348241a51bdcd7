// The number field's caret and selection rules: a click among the blanks
// puts the caret at the number, a selection never covers the blanks.
#include "UICCRichEditCtrlEx.h"

#include "mfc/richedit.h"
#include "win32/system.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUICCRichEditCtrlEx, CRichEditCtrl)

BEGIN_MESSAGE_MAP(CUICCRichEditCtrlEx, CRichEditCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_NOTIFY_REFLECT(EN_SELCHANGE, &CUICCRichEditCtrlEx::OnEnSelchange)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// A character of the number: anything but the blanks and the line break.
bool IsNumberChar(wchar_t c)
{
    return c != L' ' && c != L'\r' && c != L'\n';
}

// The text read back counts the line break as two characters, a position
// as one.
int TextIndexOf(long position)
{
    return position > 13 ? static_cast<int>(position) + 1 : static_cast<int>(position);
}

int PositionOf(int textIndex)
{
    return textIndex >= 13 ? textIndex - 1 : textIndex;
}

}  // namespace

CUICCRichEditCtrlEx::CUICCRichEditCtrlEx() = default;
CUICCRichEditCtrlEx::~CUICCRichEditCtrlEx() = default;

int CUICCRichEditCtrlEx::GetIndexToFirNum() const
{
    CString text;
    GetWindowText(text);
    const std::wstring shown = text.GetString();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (IsNumberChar(shown[i]))
            return PositionOf(static_cast<int>(i));
    }
    return PositionOf(static_cast<int>(shown.size()));
}

BOOL CUICCRichEditCtrlEx::IsAllSpaceToCurrCaretPos() const
{
    CString text;
    GetWindowText(text);
    const std::wstring shown = text.GetString();
    LONG start = 0;
    LONG end = 0;
    GetSel(start, end);
    const size_t before = std::min<size_t>(static_cast<size_t>(TextIndexOf(start)), shown.size());
    for (size_t i = 0; i < before; ++i) {
        if (IsNumberChar(shown[i]))
            return FALSE;
    }
    return TRUE;
}

void CUICCRichEditCtrlEx::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRichEditCtrl::OnLButtonDown(nFlags, point);
    ::HideCaret(m_hWnd);
}

void CUICCRichEditCtrlEx::OnLButtonUp(UINT nFlags, CPoint point)
{
    LONG start = 0;
    LONG end = 0;
    GetSel(start, end);
    if (IsAllSpaceToCurrCaretPos() && start == end) {
        m_nSelEnd = 0;
        const LONG first = GetIndexToFirNum();
        SetSel(first, first);
        Invalidate();
        ::ShowCaret(m_hWnd);
        return;
    }
    CRichEditCtrl::OnLButtonUp(nFlags, point);
    ::ShowCaret(m_hWnd);
}

void CUICCRichEditCtrlEx::OnEnSelchange(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    if (pResult != nullptr)
        *pResult = 0;
    const CString selected = GetSelText();
    if (selected.IsEmpty()) {
        m_nSelEnd = 0;
        return;
    }
    if (selected.Find(L' ') < 0)
        return;
    const LONG first = GetIndexToFirNum();
    LONG start = 0;
    LONG end = 0;
    GetSel(start, end);
    if (m_nSelEnd < first)
        m_nSelEnd = end;
    SetSel(first, m_nSelEnd);
}

void CUICCRichEditCtrlEx::OnSetFocus(CWnd* pOldWnd)
{
    CRichEditCtrl::OnSetFocus(pOldWnd);
}
