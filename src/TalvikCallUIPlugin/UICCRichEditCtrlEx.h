// The call monitor's number field: a rich edit whose caret and selection
// keep off the blanks that right-align the number.
#pragma once

#include "mfc/controls.h"
#include "mfc/message_map.h"

class CUICCRichEditCtrlEx : public CRichEditCtrl
{
    DECLARE_DYNAMIC(CUICCRichEditCtrlEx)

public:
    CUICCRichEditCtrlEx();
    ~CUICCRichEditCtrlEx() override;

    // The caret position of the first digit (the text's length without
    // one); a position after the line break counts it as one.
    int GetIndexToFirNum() const;
    // No digit stands before the caret.
    BOOL IsAllSpaceToCurrCaretPos() const;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnEnSelchange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    // The selection's end, kept while a selection is moved off the blanks.
    int m_nSelEnd = 0;
};
