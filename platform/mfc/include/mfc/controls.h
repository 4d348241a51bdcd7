// MFC's control classes: each is a CWnd over a window of the matching
// control class (mfc/commctrl.h, mfc/richedit.h), its members the
// control's messages. Bound with Create or DDX_Control; a list asked for a
// row that does not exist answers with empty text and FALSE.
#pragma once

#include "com/variant.h"
#include "mfc/commctrl.h"
#include "mfc/gdi_objects.h"
#include "mfc/richedit.h"
#include "mfc/string.h"
#include "mfc/wnd.h"

// An opaque cursor for walking the selected rows of a list; null means that no row is left.
typedef void* POSITION;

// Owner of one image list handle. It derives from CObject, not CWnd, because an image list is not
// a window. Attach and Detach pass ownership in and out, so a handle that has to outlive the
// object must be detached first.
class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList();
    // Destroys the list it holds.
    ~CImageList() override;
    // A copy would hold the same handle, and the two destructors would destroy it twice.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    // Lends the handle without giving it up: the result is good only while this object still holds
    // the list.
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const;
    static CImageList* FromHandle(HIMAGELIST hImageList);

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    // Here a colour in the bitmap marks the transparent pixels instead of a second bitmap. A
    // bitmap may be a strip: 64 pixels wide in a list of 16-pixel images, it adds four, and the
    // result is the index of the first.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon);
    // Later images move down by one, so image numbers stored in rows or columns may need
    // adjusting. An index of -1 removes every image.
    BOOL Remove(int nImage);
    int GetImageCount() const;
    BOOL SetImageCount(UINT uNewCount);
};

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic();
    ~CStatic() override;
    virtual BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton();
    ~CButton() override;
    virtual BOOL Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    // Sets only this button: the other radio buttons of its group keep their state, and the parent
    // gets no click notification.
    void SetCheck(int nCheck);
    // The check state is in the low two bits, with flags above it. A checked button with the focus
    // gives 1 + 8 = 9, so mask with 3 before comparing with a BST_ check value.
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();
    ~CEdit() override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetLimitText(UINT nMax);
    // The limit holds for what the user enters; text set by the program may be longer. Zero stands
    // for the control's maximum.
    void LimitText(int nChars = 0);
    UINT GetLimitText() const;
    // 0 and -1 select all the text; a start of -1 removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // The start is in the low word and the end in the high word: 3 to 7 is 0x00070003. Positions
    // above 65535 do not fit, so long texts need the form with two ints.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetPasswordChar(wchar_t ch);
    wchar_t GetPasswordChar() const;
    int GetLineCount() const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
    int GetLine(int nIndex, LPWSTR lpszBuffer, int nMaxLength) const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    CPoint PosFromChar(UINT nChar) const;
    int CharFromPos(CPoint pt) const;
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox();
    ~CComboBox() override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    // In a sorted combo box the new item need not be last, so use the returned index when
    // attaching item data.
    int AddString(LPCWSTR lpszString);
    int InsertString(int nIndex, LPCWSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    // No buffer size is passed, so the buffer must have room for GetLBTextLen characters plus the
    // terminating null.
    int GetLBText(int nIndex, LPWSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    // Matches the beginning of an item, ignoring case. The search starts after the given index and
    // wraps round; -1 searches from the first item.
    int FindString(int nStartAfter, LPCWSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCWSTR lpszString);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    // The combo box stores only the pointer; the object behind it stays the caller's to free.
    int SetItemDataPtr(int nIndex, void* pData);
    BOOL LimitText(int nMaxChars);
    DWORD GetEditSel() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    // Index -1 addresses the selection field rather than an item of the list.
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    int SetDroppedWidth(UINT nWidth);
    int GetDroppedWidth() const;
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl();
    ~CHeaderCtrl() override;
    int GetItemCount() const;
    // The caller fills in the mask first, as it decides which fields are read; for text it also
    // supplies the buffer and its size.
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEM* pHeaderItem);
    int InsertItem(int nPos, HDITEM* phdi);
    BOOL DeleteItem(int nPos);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    ~CListCtrl() override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Columns.
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    CHeaderCtrl* GetHeaderCtrl() const;

    // Rows.
    int GetItemCount() const;
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCWSTR lpszItem);
    int InsertItem(int nItem, LPCWSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCWSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    // The rows below move up by one, so delete several rows from the highest index down.
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItem(const LVITEM* pItem);
    // Only the values named in nMask count; the other arguments are ignored.
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCWSTR lpszText);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    UINT GetItemState(int nItem, UINT nMask) const;
    // nMask picks the bits to change and nState gives their new values. With LVIS_FOCUSED 1 and
    // LVIS_SELECTED 2, state 2 and mask 3 select the row and take the focus from it.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    BOOL SetItemState(int nItem, LVITEM* pItem);

    // Selection and search.
    int GetNextItem(int nItem, int nFlags) const;
    POSITION GetFirstSelectedItemPosition() const;
    // Returns the row that pos stands for and moves pos to the next selected one, or to null after
    // the last. Test pos before each call.
    int GetNextSelectedItem(POSITION& pos) const;
    UINT GetSelectedCount() const;
    // The mark is the row a range selection starts from, which need not be selected itself.
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;

    // Scrolling and places.
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    // The amounts are in pixels, not rows.
    BOOL Scroll(CSize size);
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    int SubItemHitTest(LVHITTESTINFO* pInfo);

    // Looks.
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    // The CImageList must outlive its use by the control, because its destructor destroys the
    // handle.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    CImageList* GetImageList(int nImageList) const;
    BOOL SetBkColor(COLORREF cr);
    COLORREF GetBkColor() const;
    BOOL SetTextColor(COLORREF cr);
    COLORREF GetTextColor() const;
    BOOL SetTextBkColor(COLORREF cr);
    COLORREF GetTextBkColor() const;
    // Only marks the rows for repainting; UpdateWindow paints them at once.
    BOOL RedrawItems(int nFirst, int nLast);
    BOOL Update(int nItem);

private:
    // Mutable so that the const GetHeaderCtrl can hand out a non-const pointer to it. Such a
    // pointer is valid only as long as the list object.
    mutable CHeaderCtrl m_header;
};

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl();
    ~CRichEditCtrl() override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Positions count a line break as one.
    void GetSel(LONG& nStartChar, LONG& nEndChar) const;
    void GetSel(CHARRANGE& cr) const;
    // In "ab", CR LF, "cd" the c is at position 3, although it is at index 4 in the text with both
    // break characters. Convert indexes found in such text before selecting.
    void SetSel(LONG nStartChar, LONG nEndChar);
    void SetSel(CHARRANGE& cr);
    CString GetSelText() const;
    void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE);
    WORD GetSelectionType() const;
    void HideSelection(BOOL bHide, BOOL bPerm);
    void LimitText(LONG nChars = 0);
    LONG GetLimitText() const;
    LONG GetTextLength() const;
    LONG GetTextLengthEx(DWORD dwFlags, UINT uCodePage = 1200) const;
    // nLast is not included: 2 to 5 yields three characters.
    int GetTextRange(int nFirst, int nLast, CString& refString) const;

    LONG LineFromChar(LONG nIndex) const;
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int GetLineCount() const;
    CPoint GetCharPos(LONG lChar) const;
    int CharFromPos(CPoint pt) const;

    // Replaces the whole mask, so combine new flags with GetEventMask to keep the others. Without
    // ENM_CHANGE the parent gets no EN_CHANGE.
    DWORD SetEventMask(DWORD dwEventMask);
    DWORD GetEventMask() const;
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    // Only the attributes flagged in cf.dwMask are applied; the rest of the selection's formatting
    // stays.
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    // When bSysColor is nonzero, cr is ignored and the system window colour is used.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    // wOp tells how dwFlags combine with the present options; ECOOP_SET replaces them all,
    // ECOOP_OR adds to them.
    void SetOptions(WORD wOp, DWORD dwFlags);

    BOOL CanPaste(UINT nFormat = 0) const;
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl();
    ~CSliderCtrl() override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetPos() const;
    // The position is held within the range: with 0 to 100, 250 becomes 100. Set the range first.
    void SetPos(int nPos);
    void GetRange(int& nMin, int& nMax) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int SetPageSize(int nSize);
    int GetPageSize() const;
    int SetLineSize(int nSize);
    int GetLineSize() const;
    void SetTicFreq(int nFreq);
    void ClearTics(BOOL bRedraw = FALSE);
    void GetThumbRect(LPRECT lprc) const;
    void GetChannelRect(LPRECT lprc) const;
};

// A tool is identified by its window and id together, so later calls must pass the same pair as
// AddTool.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;
    // A pop-up owned by the parent.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    void Activate(BOOL bActivate);
    // Without an id the tool is the window itself (TTF_IDISHWND).
    BOOL AddTool(CWnd* pWnd, LPCWSTR lpszText = LPSTR_TEXTCALLBACKW, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const;
    // Passes a mouse message on to the control, which uses it to see when the pointer rests on a
    // tool.
    void RelayEvent(LPMSG lpMsg);
    // A width also allows tips of several lines; -1 keeps them on one.
    int SetMaxTipWidth(int iWidth);
    void SetDelayTime(UINT nDelay);
    void SetTipBkColor(COLORREF clr);
    void SetTipTextColor(COLORREF clr);
    void Pop();
    void Update();

private:
    // Builds the tool's key from the window and id.
    static TOOLINFOW ToolOf(CWnd* pWnd, UINT_PTR nIDTool);
};

// The web browser control, the part of its automation interface the
// client uses.
class CWebBrowser2 : public CWnd {
    DECLARE_DYNAMIC(CWebBrowser2)
public:
    CWebBrowser2();
    ~CWebBrowser2() override;
    virtual BOOL Create(LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The optional values are not used.
    void Navigate(LPCWSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers);
    void Refresh();
    CString GetLocationURL() const;
};
