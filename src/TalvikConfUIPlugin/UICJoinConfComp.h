// The join dialog's component (IUICJoinConf) and the dialog (template
// 26475): a window of its own, owned by the desktop and without a tab in
// the conference window, where the user types a conference's id and
// password and joins it through the conference logic. The host and other
// modules make it (CreateComponent) and show it (command 5).
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/PluginResource.h"

#include <cstdint>

class IUIPConf;

class CUICJoinConfDlg : public CSelfDeletingDialog
{
public:
    explicit CUICJoinConfDlg(CWnd* pParent = nullptr);
    ~CUICJoinConfDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The join request to the conference logic; the dialog goes once the
    // logic took it, and stays with what was typed when it did not.
    void OnOK() override;
    // Both fields emptied, the dialog hidden.
    void OnCancel() override;

private:
    IUIPConf* m_pUIPConf = nullptr;
    CString m_strConfId;
    CString m_strPassword;
};

class CUICJoinConfComp : public CComponent<CUICJoinConfComp, IUICJoinConf>
{
    friend CComponent<CUICJoinConfComp, IUICJoinConf>;

public:
    static constexpr const char* kClassName = "CUICJoinConfComp";

    // The parent is not used: the desktop owns the dialog.
    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override;
    int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) override;
    // Moved, shown and centred on the screen.
    int ShowComponent(int x, int y, int cx, int cy) override;
    int HideComponent() override;

    // The dialog's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICJoinConfDlg* dialog);

private:
    CUICJoinConfComp() = default;
    ~CUICJoinConfComp() override = default;

    void BeforeDestroy();
    HWND DialogWindow() const;

    CUICJoinConfDlg* m_pUICJoinConfDlg = nullptr;
};
