// CDialog over the dialog manager, and dialog data exchange.
//
// Create makes a modeless dialog from its template; EndDialog, OnOK and
// OnCancel then hide it and keep the object. DoModal disables the owner,
// runs a modal loop (the runtime's, recorded as a dialog of its template)
// until EndDialog, destroys the window and returns the result; EndDialog
// may come from any handler, a posted message included.
#pragma once

#include "mfc/string.h"
#include "mfc/wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // The template from the module AfxFindResourceHandle names. FALSE when
    // there is no template or the window or a control cannot be made.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    // The result given to EndDialog; -1 when the dialog cannot be made or
    // the loop ends without one.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    UINT m_nIDHelp = 0;
    LPCWSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    UINT m_nIDTemplate = 0;
    INT_PTR m_nModalResult = -1;
    BOOL m_bContinueModal = FALSE;

private:
    HWND CreateFromTemplate(HWND parent);
    static void EndModal(void* self, INT_PTR result);
};

// Dialog data exchange: DoDataExchange calls the DDX_ and DDV_ functions,
// which move values into the controls (m_bSaveAndValidate FALSE) or out of
// them (TRUE). A failed validation stops UpdateData, which returns FALSE.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Focuses the last control and ends the exchange as failed.
    [[noreturn]] void Fail();
};

// Binds the object to the control on the first exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// Sets the edit's limit when loading; refuses longer text when saving.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
