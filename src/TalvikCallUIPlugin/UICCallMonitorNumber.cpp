// The call monitor's number field: a key's text applied to the number
// (or, during a call, to the number line), and the keys, mouse and
// clipboard as the monitor sees them first, before the field.
#include "UICCallMonitorDlg.h"

#include "CallUIPrivate.h"
#include "CallUIResource.h"

#include "callui_rules/MonitorText.h"
#include "callui_rules/NumberEdit.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/IUICCallMonitor.h"

#include "mfc/richedit.h"
#include "win32/clipboard.h"
#include "win32/kernel.h"
#include "win32/system.h"

#include <algorithm>
#include <cstring>

namespace {

// The number field pads its cells with spaces and breaks its text over two lines, so neither
// spaces nor line breaks count as input.
bool IsNumberChar(wchar_t c)
{
    return c != L' ' && c != L'\r' && c != L'\n';
}

bool Pressed(int key)
{
    // The high bit says the key is down. The low bit, which is the toggle state, must be masked
    // off.
    return (::GetKeyState(key) & 0x8000) != 0;
}

// The clipboard's ANSI text, when it holds one and no picture.
bool ClipboardNumberText(HWND owner, CString* out)
{
    // The clipboard can be held by another window. The answer is then false and the caller's text
    // stays as it was.
    if (!::OpenClipboard(owner))
        return false;
    bool found = false;
    if (!::IsClipboardFormatAvailable(CF_BITMAP)) {
        if (const HANDLE block = ::GetClipboardData(CF_TEXT)) {
            // The length is bounded by the block's size because the block need not end in a zero.
            // The text is copied out before the unlock, after which the pointer may no longer be
            // used.
            if (const auto* bytes = static_cast<const char*>(::GlobalLock(block))) {
                *out = callui::Widen(std::string(bytes, ::strnlen(bytes, ::GlobalSize(block)))).c_str();
                ::GlobalUnlock(block);
                found = true;
            }
        }
    }
    ::CloseClipboard();
    return found;
}

}  // namespace

void CUICCallMonitorDlg::SetMonitorText(int keyType, const CString& text, BOOL bTwiceDial, BOOL bCut)
{
    // Text is either characters to insert, one of the words "bks" and "del", or empty. The key
    // handlers send the empty text when a selection is to be removed.
    TALVIK_FUNC_TRACE();
    if (keyType != CALL_KEY_CHAR)
        return;
    if (bTwiceDial)
        AppendInCallDigits(text);
    else
        EditNumber(text, bCut);
}

void CUICCallMonitorDlg::AppendInCallDigits(const CString& text)
{
    // What was appended during a call can't be taken back, so both deleting words are dropped. The
    // line is read back from the control and m_strNumber stays untouched.
    if (text == L"bks" || text == L"del")
        return;
    CString line;
    m_stNumber.GetWindowText(line);
    const callui::InCallLine shown = callui::AppendInCallDigits(line.GetString(), text.GetString());
    if (shown.centred)
        m_stNumber.ModifyStyle(0, SS_CENTER);
    m_stNumber.SetWindowText(shown.text.c_str());
}

void CUICCallMonitorDlg::EditNumber(const CString& text, BOOL bCut)
{
    // A single space stands for an empty number. Buffer and field are cleared together, so that
    // the selection read next fits the buffer it is applied to.
    if (m_strNumber == L" ") {
        m_strNumber.Empty();
        m_edtNumber.SetWindowText(L"");
    }
    LONG start = 0;
    LONG end = 0;
    m_edtNumber.GetSel(start, end);
    const bool selection = end > start;
    // The rule works on copies and returns the new buffer, the caret and an outcome. Until the
    // outcome is known nothing is changed, so a refused edit leaves number and field alone.
    const callui::NumberEdit edit =
        callui::EditNumber(m_strNumber.GetString(), start, end, text.GetString(), bCut != FALSE,
                           callui::MonitorInputLimited());
    if (edit.outcome == callui::NumberEdit::Outcome::Nothing)
        return;
    m_strNumber = edit.buffer.c_str();
    if (edit.outcome == callui::NumberEdit::Outcome::Emptied) {
        if (selection)
            SetMonitorNo2Context(std::string());
        // The call window drops the input and shows the start view again.
        OnBnClickedButtonCallmonitorSingleDel();
        return;
    }
    // The call's record is updated first, then the field is rewritten as a whole. That rewrite
    // loses the caret, so focus and caret come last, at the position the edit worked out.
    SetMonitorNo2Context(callui::Narrow(edit.buffer));
    SetCallNoI2RichEdit(m_strNumber);
    m_edtNumber.SetFocus();
    m_edtNumber.SetSel(edit.caret, edit.caret);
    RepaintCaret();
}

void CUICCallMonitorDlg::RepaintCaret()
{
    // The caret position is in client coordinates of the number field, so it goes through the
    // screen to the monitor's own. A caret at 100,40 there repaints the square from 95,35 to
    // 110,50.
    POINT caret{};
    if (!::GetCaretPos(&caret))
        return;
    if (::IsWindow(m_edtNumber.m_hWnd)) {
        m_edtNumber.ClientToScreen(&caret);
        ScreenToClient(&caret);
    }
    const RECT square{caret.x - 5, caret.y - 5, caret.x + 10, caret.y + 10};
    InvalidateRect(&square, TRUE);
}

bool CUICCallMonitorDlg::IsInputView() const
{
    return m_nMonitorState == CALLUI_STATE_INPUT || m_nMonitorState == CALLUI_STATE_MUTI_INPUT;
}

bool CUICCallMonitorDlg::IsStartView() const
{
    return m_nMonitorState == CALLUI_STATE_INIT || m_nMonitorState == CALLUI_STATE_MUTI_INIT;
}

bool CUICCallMonitorDlg::IsInteractiveView() const
{
    // The views that connect, ring or show the history are left out. There a typed character takes
    // the default route and Enter is swallowed without sending a key.
    return IsStartView() || IsInputView() || m_nMonitorState == CALLUI_STATE_TALKING ||
           m_nMonitorState == CALLUI_STATE_MUTI_TALKING;
}

BOOL CUICCallMonitorDlg::PreTranslateMessage(MSG* pMsg)
{
    // The tool tip gets the message before anything below can consume it.
    if (::IsWindow(m_ToolTip.m_hWnd))
        m_ToolTip.RelayEvent(pMsg);
    switch (pMsg->message) {
    case WM_KEYDOWN:
        if (PreTranslateKeyDown(pMsg))
            return TRUE;
        break;
    case WM_CHAR:
        if (!IsInteractiveView())
            break;
        // Characters don't reach the field by themselves: the dial object turns them into text,
        // which goes to the call window as a key. A character that gives no text is swallowed, as
        // it is when there is no dial object.
        if (m_pIUICCallDail != nullptr) {
            std::string text;
            if (m_pIUICCallDail->TransactKeyDown(static_cast<int>(pMsg->wParam), &text) == -1) {
                CALLUI_TRACE(TRACE_LEVEL_ERRO, "Call Function TransactKeyDown Is Failed!");
                return TRUE;
            }
            if (!text.empty()) {
                SendKey(CALL_KEY_CHAR, text);
                return TRUE;
            }
        }
        RepaintCaret();
        return TRUE;
    case WM_PASTE:
        if (pMsg->hwnd != m_edtNumber.m_hWnd)
            break;
        // A paste into the number field is consumed in every view, but acted on only in the input
        // views. Otherwise the rich edit would insert the clipboard unchecked.
        if (IsInputView())
            PasteIntoNumber();
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
        if (IsInteractiveView() && PreTranslateMouse(pMsg))
            return TRUE;
        break;
    default:
        break;
    }
    return CSelfDeletingDialog::PreTranslateMessage(pMsg);
}

BOOL CUICCallMonitorDlg::PreTranslateKeyDown(MSG* pMsg)
{
    // TRUE swallows the key and FALSE lets it go on to the focused control. A hidden monitor
    // swallows them all.
    if (!IsWindowVisible())
        return TRUE;
    const UINT key = static_cast<UINT>(pMsg->wParam);
    const bool control = Pressed(VK_CONTROL);
    switch (key) {
    case VK_ESCAPE:
        return TRUE;
    case VK_TAB:
        // Tab would move the focus out of the number field while a number is being typed.
        return IsInputView() ? TRUE : FALSE;
    case VK_PRIOR:
    case VK_NEXT:
        return TRUE;
    default:
        break;
    }
    const bool navigation = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME ||
                            key == VK_END;
    // With Shift these keys would extend the selection, possibly over the padding.
    if (navigation && Pressed(VK_SHIFT))
        return TRUE;
    switch (key) {
    case VK_LEFT:
        // The caret must not move left into the padding in front of the number.
        if (IsAllSpaceToCurrCaretPos())
            return TRUE;
        RepaintCaret();
        return FALSE;
    case VK_UP:
        if (!IsUpLineHasNum() || !IsCanBeUpInRichEdit())
            return TRUE;
        RepaintCaret();
        return FALSE;
    case VK_HOME: {
        if (IsAllSpaceToCurrCaretPos())
            return TRUE;
        // Home goes to the first digit and not to position 0, which may be padding.
        const int first = GetIndexToFirNum();
        m_edtNumber.SetSel(first, first);
        RepaintCaret();
        return TRUE;
    }
    case VK_RIGHT:
    case VK_DOWN:
    case VK_END:
        RepaintCaret();
        return FALSE;
    default:
        break;
    }
    if (control) {
        switch (key) {
        case 'A':
            return TRUE;
        case 'C':
            // Copy and paste are posted, not sent. The posted WM_PASTE comes back through
            // PreTranslateMessage, where view and text are checked; a sent one would go straight
            // to the field.
            m_edtNumber.PostMessage(WM_COPY, 0, 0);
            return TRUE;
        case 'V':
            m_edtNumber.PostMessage(WM_PASTE, 0, 0);
            return TRUE;
        case 'X':
            CutFromNumber();
            return TRUE;
        case 'H':
            if (!IsInputView())
                return FALSE;
            // With a selection the key text is empty, which removes the selection; without one
            // "bks" takes a single character. Backspace below does the same.
            SendKey(CALL_KEY_CHAR, m_edtNumber.GetSelText().IsEmpty() ? "bks" : "");
            return TRUE;
        default:
            break;
        }
    }
    switch (key) {
    case VK_DELETE:
        if (!IsInputView())
            return FALSE;
        // With nothing but padding left there is no character to delete, so the delete button's
        // action runs instead.
        if (IsInRichEditAllSpace())
            OnBnClickedButtonCallmonitorSingleDel();
        else
            SendKey(CALL_KEY_CHAR, "del");
        return TRUE;
    case VK_BACK:
        if (!IsInputView())
            return FALSE;
        if (IsInRichEditAllSpace())
            OnBnClickedButtonCallmonitorSingleDel();
        else
            SendKey(CALL_KEY_CHAR, m_edtNumber.GetSelText().IsEmpty() ? "bks" : "");
        return TRUE;
    case VK_RETURN:
        if (IsInteractiveView())
            SendKey(CALL_KEY_GREEN);
        return TRUE;
    default:
        // Digit and letter keys must go on from here, because TranslateMessage makes from them the
        // WM_CHAR that PreTranslateMessage handles.
        return FALSE;
    }
}

BOOL CUICCallMonitorDlg::PreTranslateMouse(MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_LBUTTONDOWN:
        // Posted: the click is handled before the input view comes.
        if (IsStartView() && IsCarePosIn())
            GetParent()->PostMessage(WM_MONITOR_KEY, 0, 0);
        return FALSE;
    case WM_LBUTTONUP:
        RepaintCaret();
        return FALSE;
    case WM_LBUTTONDBLCLK:
        // A double click would make the rich edit select a word, padding included.
        return TRUE;
    case WM_RBUTTONUP:
        // Sent: the menu below sees the input view it makes.
        if (IsStartView() && IsCarePosIn())
            GetParent()->SendMessage(WM_MONITOR_KEY, 0, 0);
        // Asked only after the message above was sent, as that may just have changed the view.
        if (IsInputView()) {
            TrackMonitorMenu();
            RepaintCaret();
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void CUICCallMonitorDlg::PasteIntoNumber()
{
    CString text;
    // One character that is neither a digit nor a line break refuses the whole paste: "555-1234"
    // inserts nothing.
    if (!ClipboardNumberText(m_hWnd, &text) || !JudgePasteCharIsCorrect(text))
        return;
    std::wstring digits;
    for (wchar_t c : std::wstring(text.GetString())) {
        if (c != L'\r' && c != L'\n')
            digits.push_back(c);
    }
    digits = digits.substr(0, callui::kNumberTypingMax);
    const size_t held = m_strNumber == L" " ? 0 : static_cast<size_t>(m_strNumber.GetLength());
    const size_t room = held < callui::kNumberTypingMax ? callui::kNumberTypingMax - held : 0;
    std::wstring selected = m_edtNumber.GetSelText().GetString();
    // A selection across both lines contains a line break, which takes no room in the number and
    // must not be counted.
    selected.erase(std::remove_if(selected.begin(), selected.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }),
                   selected.end());
    // A selection frees its own length. With 5 places free and 3 digits selected, a paste of 10
    // digits is cut to 8; without the selection it is cut to 5.
    if (selected.empty())
        digits = digits.substr(0, room);
    else if (digits.size() > selected.size())
        digits = digits.substr(0, selected.size() + room);
    SetMonitorText(CALL_KEY_CHAR, CString(digits.c_str()), FALSE, FALSE);
}

void CUICCallMonitorDlg::CutFromNumber()
{
    const CString selected = m_edtNumber.GetSelText();
    // The digit check alone would let an empty selection through. A selection that takes in
    // padding spaces is refused.
    if (selected.IsEmpty() || !JudgePasteCharIsCorrect(selected))
        return;
    // Sent, so that the selection is on the clipboard before the next call reads it back. A posted
    // copy would leave the old clipboard content to be read.
    m_edtNumber.SendMessage(WM_COPY, 0, 0);
    SetClipboardTextToMonitor();
}

void CUICCallMonitorDlg::SetClipboardTextToMonitor()
{
    CString text;
    if (ClipboardNumberText(m_hWnd, &text) && JudgePasteCharIsCorrect(text))
        SetMonitorText(CALL_KEY_CHAR, text, FALSE, TRUE);
}

BOOL CUICCallMonitorDlg::JudgePasteCharIsCorrect(const CString& text)
{
    const std::wstring chars = text.GetString();
    // An empty text passes, as there is no character to object to.
    return std::all_of(chars.begin(), chars.end(),
                       [](wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'\r' || c == L'\n'; });
}

BOOL CUICCallMonitorDlg::IsInRichEditAllSpace() const
{
    CString text;
    m_edtNumber.GetWindowText(text);
    const std::wstring shown = text.GetString();
    // Also TRUE for an empty field.
    return std::none_of(shown.begin(), shown.end(), IsNumberChar);
}

BOOL CUICCallMonitorDlg::IsUpLineHasNum() const
{
    CString text;
    m_edtNumber.GetWindowText(text);
    const std::wstring shown = text.GetString();
    // The upper line is the first 13 characters, half of the 26 cells.
    const std::wstring first = shown.substr(0, std::min<size_t>(shown.size(), 13));
    return std::any_of(first.begin(), first.end(), IsNumberChar);
}

BOOL CUICCallMonitorDlg::IsCanBeUpInRichEdit() const
{
    LONG start = 0;
    LONG end = 0;
    m_edtNumber.GetSel(start, end);
    // 13 cells and a line break come before the lower line, so a position below 14 is on the upper
    // line already. From position 17 the cell above is 3.
    if (start < 14)
        return FALSE;
    CString text;
    m_edtNumber.GetWindowText(text);
    const std::wstring shown = text.GetString();
    const size_t above = static_cast<size_t>(start - 14);
    if (above >= shown.size())
        return FALSE;
    const wchar_t c = shown[above];
    // A space above is padding, where the caret must not go. A line break there is accepted.
    return (c >= L'0' && c <= L'9') || c == L'\r' || c == L'\n';
}

BOOL CUICCallMonitorDlg::IsCarePosIn() const
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    RECT monitor{};
    GetWindowRect(&monitor);
    RECT separator{};
    m_stSeparator.GetWindowRect(&separator);
    // Both rectangles and the cursor are in screen coordinates. The area ends above the separator,
    // since PtInRect leaves out the bottom edge.
    monitor.bottom = separator.top;
    return ::PtInRect(&monitor, cursor);
}

int CUICCallMonitorDlg::GetIndexToFirNum() const
{
    return m_edtNumber.GetIndexToFirNum();
}

BOOL CUICCallMonitorDlg::IsAllSpaceToCurrCaretPos() const
{
    return m_edtNumber.IsAllSpaceToCurrCaretPos();
}
