// The kit's controls over the standard ones: a list with a current row,
// cell fonts, header images and two colours; an edit that takes only the
// characters of its mask; a combo box whose edit field is such an edit; a
// static; and a slider that tells its parent of a user's move
// (WM_VARNIX_NOTIFY, VARNIX_CODE_SLIDER_MOVED).
#pragma once

#include "mfc/controls.h"
#include "skin/kit.h"

class CSkinListCtrlEx : public CListCtrl {
    DECLARE_DYNAMIC(CSkinListCtrlEx)
public:
    CSkinListCtrlEx();
    ~CSkinListCtrlEx() override;

    // The first selected row, or -1.
    int GetCurSel() const;
    // Selects and focuses the row alone; -1 clears the selection.
    BOOL SetCurSel(int nItem);
    // A font for one cell (NULL: the list's own).
    BOOL SetItemFont(int nItem, int nSubItem, CFont* pFont);
    // A column's header image: 0 and 1 the two sort arrows, 2 none.
    BOOL SetHeaderImage(int nColumn, int nImage, int nReserved);
    // The list's background and its rows' background.
    void SetSimpleColor(COLORREF crBack, COLORREF crRowBack);

private:
    CImageList m_headerImages;
};

class CSkinEditEx : public CEdit {
    DECLARE_DYNAMIC(CSkinEditEx)
public:
    CSkinEditEx();
    ~CSkinEditEx() override;

    // The characters a user may type or paste; an empty mask takes all. A
    // character outside it is refused without a word.
    void SetMask(LPCWSTR lpszMask);
    CString GetMask() const { return m_mask; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PasteMasked();

    CString m_mask;
};

class CSkinComboBoxExEx : public CComboBox {
    DECLARE_DYNAMIC(CSkinComboBoxExEx)
public:
    CSkinComboBoxExEx();
    ~CSkinComboBoxExEx() override;

    // The combo box's edit field (bound on first use); NULL for a drop-down
    // list.
    CSkinEditEx* GetEditCtrl();
    void SetMask(LPCWSTR lpszMask);

protected:
    void PreSubclassWindow() override;

private:
    CSkinEditEx m_edit;
};

class CSkinStaticEx : public CStatic {
    DECLARE_DYNAMIC(CSkinStaticEx)
public:
    CSkinStaticEx();
    ~CSkinStaticEx() override;
};

class CSkinSliderCtrlEx : public CSliderCtrl {
    DECLARE_DYNAMIC(CSkinSliderCtrlEx)
public:
    CSkinSliderCtrlEx();
    ~CSkinSliderCtrlEx() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
