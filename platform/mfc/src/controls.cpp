// The MFC control classes: members as the controls' messages.
#include "mfc/controls.h"
#include "safe_handles.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Only CImageList gets dynamic creation here. The window classes get run-time type information
// alone, so they cannot be made through their CRuntimeClass.
IMPLEMENT_DYNCREATE(CImageList, CObject)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CWebBrowser2, CWnd)

namespace {

// The integer carries no const, so a message that gets its string this way must be one that only
// reads it.
LPARAM Text(LPCWSTR text) { return reinterpret_cast<LPARAM>(text); }

// SendMessage returns after the message has been handled, so callers may pass the address of a
// local structure through this.
template <typename T>
LPARAM Pointer(T* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}

// Ties native image list handles to their C++ objects. permanent points to objects that attached a
// handle and belong to someone else; temporary owns the wrappers FromHandle makes for handles
// nobody attached. The mutex guards both maps, and Attach removes a handle's temporary entry so
// that lookups settle on the attached object.
struct ImageLists {
    std::mutex mutex;
    std::map<HIMAGELIST, CImageList*> permanent;
    std::map<HIMAGELIST, std::unique_ptr<CImageList>> temporary;
};

ImageLists& TheImageLists()
{
    // Allocated once and never deleted, so that the maps still exist when static CImageList
    // objects are destroyed at exit and call Detach.
    static ImageLists* lists = new ImageLists();
    return *lists;
}

}  // namespace

// ---------------------------------------------------------------------------
// CImageList

CImageList::CImageList() = default;

// The native list goes with the object; to keep the list alive, call Detach first.
CImageList::~CImageList() { DeleteImageList(); }

HIMAGELIST CImageList::GetSafeHandle() const
{
    const CImageList* self = this;
    return self == nullptr ? nullptr : m_hImageList;
}

// Gives the attached object if there is one, otherwise a wrapper that is made once per handle, so
// repeated calls return the same pointer. The map owns the wrapper: callers must not delete it,
// and it dies when an object attaches the handle.
CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    if (hImageList == nullptr)
        return nullptr;
    ImageLists& lists = TheImageLists();
    std::lock_guard<std::mutex> lock(lists.mutex);
    auto it = lists.permanent.find(hImageList);
    if (it != lists.permanent.end())
        return it->second;
    // Indexing inserts an empty slot for a handle not seen before, so a null slot means that the
    // wrapper has still to be made.
    std::unique_ptr<CImageList>& slot = lists.temporary[hImageList];
    if (slot == nullptr) {
        slot = std::make_unique<CImageList>();
        // Set directly, because Attach would lock the mutex already held here and enter the
        // wrapper as a permanent object.
        slot->m_hImageList = hImageList;
    }
    return slot.get();
}

// Takes over the handle, and with it the duty to destroy the list. Null is refused, and so is a
// second list while one is held, which would otherwise be lost.
BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    if (hImageList == nullptr || m_hImageList != nullptr)
        return FALSE;
    m_hImageList = hImageList;
    // The displaced wrapper is moved out under the lock but destroyed after it is released,
    // because a CImageList destructor can reach Detach, which takes the same mutex.
    std::unique_ptr<CImageList> stale;
    {
        ImageLists& lists = TheImageLists();
        std::lock_guard<std::mutex> lock(lists.mutex);
        lists.permanent[hImageList] = this;
        auto it = lists.temporary.find(hImageList);
        if (it != lists.temporary.end()) {
            stale = std::move(it->second);
            lists.temporary.erase(it);
        }
    }
    // Without this the wrapper's destructor would destroy the very list that has just been
    // attached.
    if (stale != nullptr)
        stale->m_hImageList = nullptr;
    return TRUE;
}

// Hands the list back to the caller, who must now destroy it; null if none was held.
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    if (list != nullptr) {
        ImageLists& lists = TheImageLists();
        std::lock_guard<std::mutex> lock(lists.mutex);
        // The entry goes only if it still names this object, since attaching the same handle to
        // another object replaces it.
        auto it = lists.permanent.find(list);
        if (it != lists.permanent.end() && it->second == this)
            lists.permanent.erase(it);
    }
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    // If ImageList_Create fails it returns null, which Attach turns into FALSE.
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == nullptr)
        return FALSE;
    // Detach runs first, so the handle is out of the map before it stops being valid, and
    // m_hImageList is already null. A second call therefore returns FALSE and does not destroy the
    // list twice.
    return ImageList_Destroy(Detach());
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, static_cast<HBITMAP>(mfc::HandleOf(pbmImage)),
                         static_cast<HBITMAP>(mfc::HandleOf(pbmMask)));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(mfc::HandleOf(pbmImage)), crMask);
}

// The index -1 makes ImageList_ReplaceIcon append the icon, where an existing index would replace
// that image.
int CImageList::Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }

// ---------------------------------------------------------------------------
// CStatic, CButton

CStatic::CStatic() = default;
CStatic::~CStatic() = default;

// Supplies the window class and leaves creation and binding to CWnd::Create; the Create members of
// the other controls, except the tool tip's, work in the same way.
BOOL CStatic::Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_STATICW, lpszText, dwStyle, rect, pParentWnd, nID);
}

// Returns the bitmap shown before. The control does not own the bitmaps it is given, so freeing
// the old one is up to the caller; the same goes for CButton::SetBitmap.
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, Pointer(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0)); }

HICON CStatic::SetIcon(HICON hIcon)
{
    // STM_SETICON expects the handle in wParam, whereas STM_SETIMAGE takes the image type there
    // and the handle in lParam.
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON, 0, 0)); }

CButton::CButton() = default;
CButton::~CButton() = default;

BOOL CButton::Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_BUTTONW, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE, 0, 0)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0); }
// The low 16 bits of a window style belong to the control's class and the high ones are the
// general WS_ styles, which are masked off: 0x50010003 gives 0x0003.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFFu; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, Pointer(hBitmap)));
}

HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0)); }

// ---------------------------------------------------------------------------
// CEdit

CEdit::CEdit() = default;
CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // No window text is passed, so the control starts empty.
    return CWnd::Create(WC_EDITW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax, 0); }
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT, 0, 0)); }

// A start of 0 with an end of -1 selects the whole text, and a start of -1 removes the selection.
// The scroll argument has no effect, as the message carries just the two positions.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL /*bNoScroll*/)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The low word is the start and the high word the end, both signed. The casts to short keep -1
    // intact: 0xFFFF0000 becomes 0 and -1, the whole text, where unsigned words would give 0 and
    // 65535. Positions above 32767 need the overload with two ints.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    // Passing addresses brings the positions back as full 32-bit values.
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), Pointer(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

// The reply packs start and end into 16 bits each, so in a text of more than 65535 characters use
// the overload with two references.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL, 0, 0)); }
void CEdit::ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo) { SendMessage(EM_REPLACESEL, bCanUndo, Text(lpszNewText)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly, 0)); }
void CEdit::SetPasswordChar(wchar_t ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(ch), 0); }
wchar_t CEdit::GetPasswordChar() const { return static_cast<wchar_t>(SendMessage(EM_GETPASSWORDCHAR, 0, 0)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT, 0, 0)); }
int CEdit::LineIndex(int nLine) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine), 0)); }
int CEdit::LineLength(int nLine) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine), 0)); }

int CEdit::LineFromChar(int nIndex) const
{
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex), 0));
}

// Returns the number of characters copied. EM_GETLINE does not terminate the line, so callers must
// go by that count and not treat the buffer as a finished string.
int CEdit::GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const
{
    if (lpszBuffer == nullptr || nMaxLength <= 0)
        return 0;
    // EM_GETLINE reads the buffer's capacity from its first word, so it has to be stored there
    // before the message is sent. It is capped at 0xFFFF, the most that a 16-bit word holds.
    lpszBuffer[0] = static_cast<wchar_t>(std::min(nMaxLength, 0xFFFF));
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), Pointer(lpszBuffer)));
}

BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY, 0, 0)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified, 0); }
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO, 0, 0)); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO, 0, 0)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER, 0, 0); }
void CEdit::Clear() { SendMessage(WM_CLEAR, 0, 0); }
void CEdit::Copy() { SendMessage(WM_COPY, 0, 0); }
void CEdit::Cut() { SendMessage(WM_CUT, 0, 0); }
void CEdit::Paste() { SendMessage(WM_PASTE, 0, 0); }

CPoint CEdit::PosFromChar(UINT nChar) const
{
    const LRESULT at = SendMessage(EM_POSFROMCHAR, nChar, 0);
    // The halves are signed, since a character scrolled out of view lies at negative coordinates:
    // a low word of 0xFFF6 is x = -10.
    return CPoint(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
}

int CEdit::CharFromPos(CPoint pt) const
{
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)));
}

// ---------------------------------------------------------------------------
// CComboBox

CComboBox::CComboBox() = default;
CComboBox::~CComboBox() = default;

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_COMBOBOXW, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT, 0, 0)); }
// -1 stands for no selection, both as the result here and as the argument of SetCurSel.
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect), 0)); }
// With the CBS_SORT style the string may land anywhere, so use the returned index, not the old
// count, for a following SetItemData.
int CComboBox::AddString(LPCWSTR lpszString) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, Text(lpszString))); }

int CComboBox::InsertString(int nIndex, LPCWSTR lpszString)
{
    // Unlike AddString this never sorts; an index of -1 appends.
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), Text(lpszString)));
}

int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex, 0)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT, 0, 0); }

// No capacity goes with the message, so lpszText must have room for GetLBTextLen(nIndex) + 1
// characters.
int CComboBox::GetLBText(int nIndex, LPWSTR lpszText) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), Pointer(lpszText)));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
    const int length = GetLBTextLen(nIndex);
    // A bad index must be caught before the buffer is sized, since CB_ERR is -1 and no usable
    // length. The caller then gets an empty string and not the old contents.
    if (length == CB_ERR) {
        rString.Empty();
        return;
    }
    GetLBText(nIndex, rString.GetBufferSetLength(length));
    rString.ReleaseBuffer(length);
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex), 0));
}

// Matches the beginning of an item, ignoring case. The search starts after nStartAfter and wraps
// round to the top; -1 searches from the first item.
int CComboBox::FindString(int nStartAfter, LPCWSTR lpszString) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), Text(lpszString)));
}

// As FindString, but the whole item must match: "Red" does not find "Reddish".
int CComboBox::FindStringExact(int nIndexStart, LPCWSTR lpszFind) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), Text(lpszFind)));
}

// Finds by prefix as FindString does and selects the match; without one the selection stays as it
// is.
int CComboBox::SelectString(int nStartAfter, LPCWSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), Text(lpszString)));
}

DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    // A failed call returns CB_ERR, which is all bits set here, so an item whose data is -1 looks
    // the same as a failure.
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}

int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}

// The pointer is kept as the item's plain integer data. The control never frees it, so the caller
// must release the objects before DeleteString or ResetContent drops the items.
void* CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
int CComboBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars), 0)); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL, 0, 0)); }

BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    // Each position is cut to 16 bits on the way: -1 arrives as 0xFFFF and still has its meaning,
    // but 65536 would arrive as 0.
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
}

void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt), 0); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE, 0, 0)); }

// An index of -1 addresses the selection field and not a list item, here and in GetItemHeight.
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), cyItemHeight));
}

int CComboBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex), 0));
}

int CComboBox::SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth, 0)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH, 0, 0)); }

namespace {

// A combo box's clipboard commands act on its edit field.
void ToEdit(const CComboBox& combo, UINT message)
{
    // The drop-down list style has no edit child, and the command then does nothing.
    const HWND edit = ::GetDlgItem(combo.m_hWnd, COMBOBOX_EDIT_ID);
    if (edit != nullptr)
        ::SendMessageW(edit, message, 0, 0);
}

}  // namespace

void CComboBox::Clear() { ToEdit(*this, WM_CLEAR); }
void CComboBox::Copy() { ToEdit(*this, WM_COPY); }
void CComboBox::Cut() { ToEdit(*this, WM_CUT); }
void CComboBox::Paste() { ToEdit(*this, WM_PASTE); }

// ---------------------------------------------------------------------------
// CHeaderCtrl

CHeaderCtrl::CHeaderCtrl() = default;
CHeaderCtrl::~CHeaderCtrl() = default;

int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT, 0, 0)); }

// The caller's mask chooses the fields to be filled; for the text, pszText and cchTextMax must
// already describe a buffer.
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMW, static_cast<WPARAM>(nPos), Pointer(pHeaderItem)));
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem)
{
    return static_cast<BOOL>(SendMessage(HDM_SETITEMW, static_cast<WPARAM>(nPos), Pointer(pHeaderItem)));
}

int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi)
{
    return static_cast<int>(SendMessage(HDM_INSERTITEMW, static_cast<WPARAM>(nPos), Pointer(phdi)));
}

BOOL CHeaderCtrl::DeleteItem(int nPos) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos), 0)); }

BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), Pointer(lpRect)));
}

// Returns the list used before: null if there was none, else its attached object or a temporary
// wrapper owned by the handle map.
CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList)
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(HDM_SETIMAGELIST, 0, Pointer(mfc::HandleOf(pImageList)))));
}

CImageList* CHeaderCtrl::GetImageList() const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(HDM_GETIMAGELIST, 0, 0)));
}

// ---------------------------------------------------------------------------
// CListCtrl

CListCtrl::CListCtrl() = default;

// m_header only borrows the handle of the list's header window. It is cleared so that the member's
// own destructor finds no window to act on.
CListCtrl::~CListCtrl() { m_header.m_hWnd = nullptr; }

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_LISTVIEWW, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(nCol), Pointer(pColumn)));
}

// A width or subitem of -1 means "not given": its mask bit stays clear and the control never sees
// the -1. With a width of 80 and no subitem, the mask is LVCF_TEXT, LVCF_FMT and LVCF_WIDTH.
int CListCtrl::InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    // LVCOLUMN uses one non-const pointer for reading and writing; on insertion the control only
    // reads the text, so dropping const does no harm.
    column.pszText = const_cast<LPWSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol), 0)); }

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(nCol), Pointer(pColumn)));
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNW, static_cast<WPARAM>(nCol), Pointer(pColumn)));
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol), 0));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    // MAKELPARAM keeps the low 16 bits of the width. The automatic widths LVSCW_AUTOSIZE (-1) and
    // LVSCW_AUTOSIZE_USEHEADER (-2) travel as 0xFFFF and 0xFFFE.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
}

// Asks for the handle on each call and puts it in m_header without binding the window to it. The
// returned object is part of the list control: do not delete it or keep it longer than the list.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    m_header.m_hWnd = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER, 0, 0));
    return m_header.m_hWnd != nullptr ? &m_header : nullptr;
}

int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT, 0, 0)); }
// A sorted list may place the row elsewhere than iItem asks, so later calls for the row should use
// the returned index.
int CListCtrl::InsertItem(const LVITEM* pItem) { return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, Pointer(pItem))); }

// The short forms pass 0 for what they leave out; the control ignores those fields because their
// mask bits are clear.
int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCWSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

// nMask decides which arguments count, apart from nItem, which is always used. A state, for
// example, needs LVIF_STATE in nMask as well as its bits in nStateMask.
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCWSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam)
{
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem), 0)); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS, 0, 0)); }
BOOL CListCtrl::GetItem(LVITEM* pItem) const { return static_cast<BOOL>(SendMessage(LVM_GETITEMW, 0, Pointer(pItem))); }
BOOL CListCtrl::SetItem(const LVITEM* pItem) { return static_cast<BOOL>(SendMessage(LVM_SETITEMW, 0, Pointer(pItem))); }

// nItem and nSubItem address the cell and have no mask bit, so a call can change a single field:
// SetItemData passes LVIF_PARAM and nothing more.
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grown until the text fits, as the control cuts it to the buffer.
    for (int size = 256;; size *= 2) {
        CString text;
        LVITEM item{};
        item.iSubItem = nSubItem;
        item.cchTextMax = size;
        item.pszText = text.GetBufferSetLength(size);
        const auto length = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), Pointer(&item)));
        // Called without a length, ReleaseBuffer takes the string up to the terminator the control
        // wrote.
        text.ReleaseBuffer();
        // A reply of size - 1 fills the buffer and may have been cut, so it is read again. 254
        // characters are returned from the first round of 256; 255 go to a second round of 512,
        // although they did fit.
        if (length < size - 1)
            return text;
    }
}

// Unlike the CString overload this reads once, so text that does not fit in nLen characters,
// terminator included, comes back cut.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.cchTextMax = nLen;
    item.pszText = lpszText;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), Pointer(&item)));
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCWSTR lpszText)
{
    // item.iItem stays 0, because LVM_SETITEMTEXTW takes the row from wParam.
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem), Pointer(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // A row that cannot be read gives 0, the same as a row whose data is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // Data is kept per row, hence subitem 0; the zeros after the mask are placeholders the control
    // does not read.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
}

// nMask names the bits to change and nState their new values: LVIS_SELECTED in both selects the
// row, while 0 with LVIS_SELECTED deselects it. Bits outside nMask stay as they are, and row -1
// means all rows.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item{};
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), Pointer(pItem)));
}

// The search begins after nItem, so -1 takes in row 0, and the result is -1 when nothing more
// matches.
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
}

// A POSITION here is the row plus one, so that null can mean "none": row 0 becomes 1, and the -1
// of a failed search becomes null.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<intptr_t>(first + 1));
}

// Returns the row in pos and moves pos to the next selected one. With rows 2 and 5 selected, pos
// goes 3, 6, null. Callers must stop at null: passing it returns -1 and starts over at the first
// selected row.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int current = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    // The next row is found before the caller handles this one, so deleting the returned row
    // inside the loop shifts the rows that pos counts on.
    pos = reinterpret_cast<POSITION>(static_cast<intptr_t>(GetNextItem(current, LVNI_SELECTED) + 1));
    return current;
}

UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT, 0, 0)); }
int CListCtrl::GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK, 0, 0)); }
int CListCtrl::SetSelectionMark(int iIndex) { return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex)); }

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
    return static_cast<int>(SendMessage(LVM_FINDITEMW, static_cast<WPARAM>(nStart), Pointer(pFindInfo)));
}

int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX, 0, 0)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE, 0, 0)); }

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}

BOOL CListCtrl::Scroll(CSize size) { return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy)); }

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    if (lpRect == nullptr)
        return FALSE;
    // LVM_GETITEMRECT reads the part wanted, such as LVIR_BOUNDS, from the left member and then
    // overwrites it with the result.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), Pointer(lpRect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // Input travels in the rectangle: the subitem in top and the part in left. Whatever the caller
    // had in those two members is lost, even if the call fails.
    ref.top = iSubItem;
    ref.left = nArea;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), Pointer(static_cast<RECT*>(&ref))));
}

// Returns -1 when the point is on no item; the flags then tell where it lies. Pass null if they
// are not wanted.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info{};
    info.pt = pt;
    const auto row = static_cast<int>(SendMessage(LVM_HITTEST, 0, Pointer(&info)));
    if (pFlags != nullptr)
        *pFlags = info.flags;
    return row;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const
{
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, Pointer(pHitTestInfo)));
}

// Besides the row this fills in iSubItem, so it suits finding the cell under the mouse.
int CListCtrl::SubItemHitTest(LVHITTESTINFO* pInfo) { return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, Pointer(pInfo))); }

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // A mask of 0 in wParam replaces the whole set of extended styles. To add one, combine it with
    // GetExtendedStyle() first, or the others are switched off.
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}

DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); }

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), Pointer(mfc::HandleOf(pImageList)))));
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList), 0)));
}

BOOL CListCtrl::SetBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, cr)); }
COLORREF CListCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR, 0, 0)); }
BOOL CListCtrl::SetTextColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, cr)); }
COLORREF CListCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR, 0, 0)); }
BOOL CListCtrl::SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, cr)); }
COLORREF CListCtrl::GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR, 0, 0)); }

BOOL CListCtrl::RedrawItems(int nFirst, int nLast)
{
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
}

BOOL CListCtrl::Update(int nItem) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem), 0)); }

// ---------------------------------------------------------------------------
// CRichEditCtrl

CRichEditCtrl::CRichEditCtrl() = default;
CRichEditCtrl::~CRichEditCtrl() = default;

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(RICHEDIT_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CRichEditCtrl::GetSel(LONG& nStartChar, LONG& nEndChar) const
{
    // The range form keeps positions at 32 bits, which long texts need.
    CHARRANGE range{};
    GetSel(range);
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}

void CRichEditCtrl::GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, Pointer(&cr)); }

// As with an edit control, 0 and -1 select everything.
void CRichEditCtrl::SetSel(LONG nStartChar, LONG nEndChar)
{
    CHARRANGE range{nStartChar, nEndChar};
    SetSel(range);
}

void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, Pointer(&cr)); }

CString CRichEditCtrl::GetSelText() const
{
    CHARRANGE range{};
    GetSel(range);
    CString text;
    const int length = static_cast<int>(range.cpMax - range.cpMin);
    // An empty selection ends here with an empty string, without asking the control. A selection
    // from 4 to 9 goes on with room for 5 characters, which matters because EM_GETSELTEXT is told
    // no buffer size.
    if (length <= 0)
        return text;
    const auto copied = static_cast<int>(SendMessage(EM_GETSELTEXT, 0, Pointer(text.GetBufferSetLength(length))));
    text.ReleaseBuffer(copied);
    return text;
}

void CRichEditCtrl::ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo) { SendMessage(EM_REPLACESEL, bCanUndo, Text(lpszNewText)); }
WORD CRichEditCtrl::GetSelectionType() const { return static_cast<WORD>(SendMessage(EM_SELECTIONTYPE, 0, 0)); }
void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) { SendMessage(EM_HIDESELECTION, bHide, bPerm); }
// The extended message carries the limit in lParam as a full 32-bit value.
void CRichEditCtrl::LimitText(LONG nChars) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }
LONG CRichEditCtrl::GetLimitText() const { return static_cast<LONG>(SendMessage(EM_GETLIMITTEXT, 0, 0)); }
LONG CRichEditCtrl::GetTextLength() const { return static_cast<LONG>(SendMessage(WM_GETTEXTLENGTH, 0, 0)); }

LONG CRichEditCtrl::GetTextLengthEx(DWORD dwFlags, UINT uCodePage) const
{
    GETTEXTLENGTHEX how{dwFlags, uCodePage};
    return static_cast<LONG>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
}

// Reads the characters from nFirst up to but not including nLast, and returns how many the control
// copied.
int CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const
{
    const LONG length = static_cast<LONG>(GetTextLengthEx(GTL_DEFAULT));
    // A negative or too large nLast counts as the end of the text when the buffer is measured.
    // With 10 characters, 4 and -1 give 6, and 3 and 50 give 7. An inverted range gives 0.
    const int last = nLast < 0 || nLast > length ? static_cast<int>(length) : nLast;
    const int count = std::max(0, last - std::max(nFirst, 0));
    TEXTRANGEW range{};
    // The control gets the caller's own limits; the adjusted ones only size the buffer.
    range.chrg.cpMin = nFirst;
    range.chrg.cpMax = nLast;
    range.lpstrText = refString.GetBufferSetLength(count);
    const auto copied = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, Pointer(&range)));
    refString.ReleaseBuffer(copied);
    return copied;
}

LONG CRichEditCtrl::LineFromChar(LONG nIndex) const { return static_cast<LONG>(SendMessage(EM_EXLINEFROMCHAR, 0, nIndex)); }
int CRichEditCtrl::LineIndex(int nLine) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine), 0)); }
int CRichEditCtrl::LineLength(int nLine) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine), 0)); }
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT, 0, 0)); }

// A rich edit control writes the point through wParam and takes the index in lParam. The plain
// edit form in CEdit::PosFromChar gets packed 16-bit halves instead, so the two are not
// interchangeable.
CPoint CRichEditCtrl::GetCharPos(LONG lChar) const
{
    POINT point{0, 0};
    SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), lChar);
    return CPoint(point);
}

// The point goes by address, not packed as for CEdit, and the reply is the plain character index
// with no line number in it.
int CRichEditCtrl::CharFromPos(CPoint pt) const
{
    POINT point = pt;
    return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, Pointer(&point)));
}

// Replaces the whole mask and returns the old one. The control's parent hears of events such as
// ENM_CHANGE only while their bits are set, so combine new bits with GetEventMask().
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, dwEventMask)); }
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK, 0, 0)); }

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
    // The size tells the control which version of the structure it has been given. It is set here
    // and in the three members below, so callers need fill in only dwMask and the fields it names.
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, Pointer(&cf)));
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const
{
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, Pointer(&cf)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, Pointer(&cf)));
}

// After the call, dwMask marks the attributes that are the same throughout the selection; fields
// without their bit are not to be relied on.
DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, Pointer(&cf)));
}

// With bSysColor set, the system's window background is used and cr is ignored. Returns the
// previous colour.
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, bSysColor, cr));
}

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly, 0)); }
// wOp says how dwFlags combines with the present options: set, add, keep in common or toggle.
void CRichEditCtrl::SetOptions(WORD wOp, DWORD dwFlags) { SendMessage(EM_SETOPTIONS, wOp, dwFlags); }
BOOL CRichEditCtrl::CanPaste(UINT nFormat) const { return static_cast<BOOL>(SendMessage(EM_CANPASTE, nFormat, 0)); }
BOOL CRichEditCtrl::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO, 0, 0)); }
BOOL CRichEditCtrl::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO, 0, 0)); }
void CRichEditCtrl::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER, 0, 0); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR, 0, 0); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY, 0, 0); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT, 0, 0); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE, 0, 0); }

// ---------------------------------------------------------------------------
// CSliderCtrl

CSliderCtrl::CSliderCtrl() = default;
CSliderCtrl::~CSliderCtrl() = default;

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(TRACKBAR_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS, 0, 0)); }
// TRUE asks for a repaint. The control pulls the position into its range, so set the range before
// the position.
void CSliderCtrl::SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN, 0, 0)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX, 0, 0)); }

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // The minimum is set without a repaint, leaving at most one, with both ends in place.
    SetRangeMin(nMin, FALSE);
    SetRangeMax(nMax, bRedraw);
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SendMessage(TBM_SETRANGEMIN, bRedraw, nMin); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SendMessage(TBM_SETRANGEMAX, bRedraw, nMax); }
int CSliderCtrl::SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE, 0, 0)); }
int CSliderCtrl::SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE, 0, 0)); }
void CSliderCtrl::SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq), 0); }
void CSliderCtrl::ClearTics(BOOL bRedraw) { SendMessage(TBM_CLEARTICS, bRedraw, 0); }
void CSliderCtrl::GetThumbRect(LPRECT lprc) const { SendMessage(TBM_GETTHUMBRECT, 0, Pointer(lprc)); }
void CSliderCtrl::GetChannelRect(LPRECT lprc) const { SendMessage(TBM_GETCHANNELRECT, 0, Pointer(lprc)); }

// ---------------------------------------------------------------------------
// CToolTipCtrl

CToolTipCtrl::CToolTipCtrl() = default;
CToolTipCtrl::~CToolTipCtrl() = default;

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // The parent acts as owner of a popup window, so the tip is not clipped to it. Size and place
    // are left to defaults because the tool tip sets them itself when it shows.
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, mfc::HwndOf(pParentWnd), nullptr, nullptr);
}

// Builds the identity by which a tool is added, found, changed and removed, so all those calls
// must pass the same pWnd and nIDTool. With id 0 the tool is the window itself, named by its
// handle in uId under its parent; any other id is a numbered tool inside pWnd.
TOOLINFOW CToolTipCtrl::ToolOf(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    if (nIDTool == 0) {
        info.hwnd = ::GetParent(mfc::HwndOf(pWnd));
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(mfc::HwndOf(pWnd));
    } else {
        info.hwnd = mfc::HwndOf(pWnd);
        info.uId = nIDTool;
    }
    return info;
}

void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, bActivate, 0); }

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (pWnd == nullptr)
        return FALSE;
    TOOLINFOW info = ToolOf(pWnd, nIDTool);
    // Without a rectangle the tool tip subclasses the window and sees the mouse itself. With one
    // there is no TTF_SUBCLASS, and the program has to feed mouse messages in through RelayEvent.
    if (lpRectTool != nullptr)
        info.rect = *lpRectTool;
    else
        info.uFlags |= TTF_SUBCLASS;
    info.lpszText = const_cast<LPWSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, Pointer(&info)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW info = ToolOf(pWnd, nIDTool);
    SendMessage(TTM_DELTOOLW, 0, Pointer(&info));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFOW info = ToolOf(pWnd, nIDTool);
    info.lpszText = const_cast<LPWSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTW, 0, Pointer(&info));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TOOLINFOW info = ToolOf(pWnd, nIDTool);
    // The capacity goes along in wParam, so a longer tip text is cut to fit, terminator included.
    constexpr int kCapacity = 1024;
    info.lpszText = str.GetBufferSetLength(kCapacity);
    SendMessage(TTM_GETTEXTW, kCapacity, Pointer(&info));
    str.ReleaseBuffer();
}

int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT, 0, 0)); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, Pointer(lpMsg)); }
// Line breaks in a tip show as separate lines only once a maximum width is set; -1 removes the
// limit.
int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
// The 0 in wParam is TTDT_AUTOMATIC, by which the initial, reshow and display times are all
// derived from this one value.
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, 0, static_cast<LPARAM>(nDelay)); }
void CToolTipCtrl::SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr, 0); }
void CToolTipCtrl::SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr, 0); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP, 0, 0); }
void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE, 0, 0); }

// ---------------------------------------------------------------------------
// CWebBrowser2

CWebBrowser2::CWebBrowser2() = default;
CWebBrowser2::~CWebBrowser2() = default;

BOOL CWebBrowser2::Create(LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(WC_WEBBROWSERW, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CWebBrowser2::Navigate(LPCWSTR URL, VARIANT* /*Flags*/, VARIANT* /*TargetFrameName*/, VARIANT* /*PostData*/,
                            VARIANT* /*Headers*/)
{
    // The address is the only argument passed on; flags, target frame, post data and headers are
    // ignored.
    SendMessage(WBM_NAVIGATE, 0, Text(URL));
}

void CWebBrowser2::Refresh() { SendMessage(WBM_REFRESH, 0, 0); }

CString CWebBrowser2::GetLocationURL() const
{
    // Index -1 asks for the current address and not one by its place in the history. Without a
    // buffer the reply is its length, and a negative reply leads to an empty string.
    const auto length = static_cast<int>(SendMessage(WBM_GETNAVIGATION, static_cast<WPARAM>(-1), 0));
    CString address;
    if (length < 0)
        return address;
    SendMessage(WBM_GETNAVIGATION, static_cast<WPARAM>(-1), Pointer(address.GetBufferSetLength(length)));
    address.ReleaseBuffer(length);
    return address;
}
