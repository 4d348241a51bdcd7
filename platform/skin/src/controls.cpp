// The kit's controls over the standard ones.
#include "skin/controls.h"

#include "win32/clipboard.h"
#include "win32/kernel.h"

#include <string>

IMPLEMENT_DYNAMIC(CSkinListCtrlEx, CListCtrl)
IMPLEMENT_DYNAMIC(CSkinEditEx, CEdit)
IMPLEMENT_DYNAMIC(CSkinComboBoxExEx, CComboBox)
IMPLEMENT_DYNAMIC(CSkinStaticEx, CStatic)
IMPLEMENT_DYNAMIC(CSkinSliderCtrlEx, CSliderCtrl)

// ---------------------------------------------------------------------------
// CSkinListCtrlEx

CSkinListCtrlEx::CSkinListCtrlEx() = default;
CSkinListCtrlEx::~CSkinListCtrlEx() = default;

// The lowest selected row when several are selected, -1 when none is.
int CSkinListCtrlEx::GetCurSel() const { return GetNextItem(-1, LVNI_SELECTED); }

// Makes nItem the one selected and focused row. -1 only clears the selection; any other index
// outside the list returns FALSE and changes nothing.
BOOL CSkinListCtrlEx::SetCurSel(int nItem)
{
    if (nItem == -1)
        return SetItemState(-1, 0, LVIS_SELECTED);
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    // The parent hears of each row's change and may destroy the list, and
    // with it this object when it is left to its window.
    const HWND hwnd = m_hWnd;
    // Item -1 stands for all rows. Clearing them first leaves one selected row even in a list that
    // allows several.
    SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (!::IsWindow(hwnd))
        return FALSE;
    SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (!::IsWindow(hwnd))
        return FALSE;
    // The mark is where a range selection with Shift starts, so it has to follow the new row.
    SetSelectionMark(nItem);
    return TRUE;
}

// A null font sends a null handle for the cell. The struct is on the stack, which is enough
// because the send returns only after it has been handled.
BOOL CSkinListCtrlEx::SetItemFont(int nItem, int nSubItem, CFont* pFont)
{
    LVCELLFONT cell{nItem, nSubItem, static_cast<HFONT>(pFont != nullptr ? pFont->m_hObject : nullptr)};
    return static_cast<BOOL>(SendMessage(LVM_SETCELLFONT, 0, reinterpret_cast<LPARAM>(&cell)));
}

BOOL CSkinListCtrlEx::SetHeaderImage(int nColumn, int nImage, int /*nReserved*/)
{
    CHeaderCtrl* header = GetHeaderCtrl();
    if (header == nullptr)
        return FALSE;
    if (m_headerImages.m_hImageList == nullptr) {
        // The two sort arrows and an empty picture.
        m_headerImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
        // Setting the count makes indexes 0 to 2 valid without adding a picture.
        m_headerImages.SetImageCount(3);
    }
    // The header does not own the list, so m_headerImages must stay alive as long as the header
    // uses it. It is attached again if the header has been given another one.
    if (header->GetImageList() == nullptr || header->GetImageList()->m_hImageList != m_headerImages.m_hImageList)
        header->SetImageList(&m_headerImages);
    HDITEM item{};
    // The format is read first and HDF_IMAGE added to it; writing the flag alone would lose the
    // column's alignment and text flags.
    item.mask = HDI_FORMAT;
    if (!header->GetItem(nColumn, &item))
        return FALSE;
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt |= HDF_IMAGE;
    item.iImage = nImage;
    return header->SetItem(nColumn, &item);
}

void CSkinListCtrlEx::SetSimpleColor(COLORREF crBack, COLORREF crRowBack)
{
    SetBkColor(crBack);
    SetTextBkColor(crRowBack);
}

// ---------------------------------------------------------------------------
// CSkinEditEx

CSkinEditEx::CSkinEditEx() = default;
CSkinEditEx::~CSkinEditEx() = default;

// NULL or an empty mask turns the filter off.
void CSkinEditEx::SetMask(LPCWSTR lpszMask) { m_mask = lpszMask != nullptr ? lpszMask : L""; }

// With the mask "0123456789" a typed 'a' is swallowed, '7' goes on to the edit, and backspace
// (0x08) passes because it is below 0x20.
LRESULT CSkinEditEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_mask.IsEmpty()) {
        // A paste (the message or Ctrl+V) takes the mask's characters of
        // the clipboard's text alone.
        constexpr WPARAM kCtrlV = 0x16;
        if (message == WM_PASTE || (message == WM_CHAR && wParam == kCtrlV)) {
            PasteMasked();
            // The base class must not see the paste, or it would insert the unfiltered text as
            // well.
            return 0;
        }
        // Other control characters (backspace, the other clipboard keys)
        // stay the edit's.
        if (message == WM_CHAR && wParam >= 0x20 && m_mask.Find(static_cast<wchar_t>(wParam)) < 0)
            return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CSkinEditEx::PasteMasked()
{
    // Read-only is tested here because EM_REPLACESEL changes a read-only edit too.
    if ((GetStyle() & ES_READONLY) != 0 || !::OpenClipboard(m_hWnd))
        return;
    std::wstring taken;
    if (const HANDLE block = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(block))) {
            // With a mask of digits, "12-34" becomes "1234".
            for (const wchar_t* c = text; *c != L'\0'; ++c) {
                if (m_mask.Find(*c) >= 0)
                    taken.push_back(*c);
            }
            ::GlobalUnlock(block);
        }
    }
    ::CloseClipboard();
    // Nothing is sent when no character fits, since an empty text would delete the selection. TRUE
    // lets the user undo the paste. The clipboard is already closed, so the parent's handlers run
    // without it being held.
    if (!taken.empty())
        SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(taken.c_str()));
}

// ---------------------------------------------------------------------------
// CSkinComboBoxExEx

CSkinComboBoxExEx::CSkinComboBoxExEx() = default;
CSkinComboBoxExEx::~CSkinComboBoxExEx() = default;

// Subclasses the combo's edit at the first call that finds it and returns the same object
// afterwards. NULL without a window, or for a combo that has no edit child, such as a drop-down
// list.
CSkinEditEx* CSkinComboBoxExEx::GetEditCtrl()
{
    if (m_edit.m_hWnd == nullptr && m_hWnd != nullptr) {
        const HWND edit = ::GetDlgItem(m_hWnd, COMBOBOX_EDIT_ID);
        if (edit != nullptr)
            m_edit.SubclassWindow(edit);
    }
    return m_edit.m_hWnd != nullptr ? &m_edit : nullptr;
}

// Without an edit the mask is dropped, not kept for later.
void CSkinComboBoxExEx::SetMask(LPCWSTR lpszMask)
{
    if (CSkinEditEx* edit = GetEditCtrl())
        edit->SetMask(lpszMask);
}

// A combo taken over from a dialog template already has its edit here. One being created does not
// have it yet, so a later GetEditCtrl picks it up.
void CSkinComboBoxExEx::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    GetEditCtrl();
}

// ---------------------------------------------------------------------------
// CSkinStaticEx, CSkinSliderCtrlEx

CSkinStaticEx::CSkinStaticEx() = default;
CSkinStaticEx::~CSkinStaticEx() = default;

CSkinSliderCtrlEx::CSkinSliderCtrlEx() = default;
CSkinSliderCtrlEx::~CSkinSliderCtrlEx() = default;

// Compares the position before and after the base class has handled the input, so a key press at
// the end of the range sends nothing, and neither does a program's SetPos.
LRESULT CSkinSliderCtrlEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool input = message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE ||
                       message == WM_KEYDOWN;
    if (!input)
        return CSliderCtrl::WindowProc(message, wParam, lParam);
    const int before = GetPos();
    // The base call can reach the parent, which may destroy the slider. The handle is kept so that
    // the test below can tell whether this object is still attached before GetPos uses it.
    const HWND hwnd = m_hWnd;
    const LRESULT result = CSliderCtrl::WindowProc(message, wParam, lParam);
    // Only a user moves the thumb through these messages: the parent hears.
    if (::IsWindow(hwnd) && FromHandlePermanent(hwnd) == this && GetPos() != before) {
        const HWND parent = ::GetParent(hwnd);
        int code = VARNIX_CODE_SLIDER_MOVED;
        VarnixNotify notify{hwnd, static_cast<UINT_PTR>(::GetDlgCtrlID(hwnd)), VARNIX_KIND_SLIDER, nullptr};
        if (parent != nullptr)
            ::SendMessageW(parent, WM_VARNIX_NOTIFY, reinterpret_cast<WPARAM>(&code), reinterpret_cast<LPARAM>(&notify));
    }
    return result;
}
