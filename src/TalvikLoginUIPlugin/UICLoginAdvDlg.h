// The server-settings panel (template 20440): the server list that the
// login logic keeps, the chosen server's address and port, and the
// self-set servers. The login dialog reads its controls when a login
// starts; the server list document is read by loginui_rules' ReadServerList.
#pragma once

#include "loginui_rules/LoginDocuments.h"
#include "talvik/public/PluginResource.h"

#include "markup/MarkupSTL.h"
#include "mfc/controls.h"
#include "skin/controls.h"

class IUIPLoginBasic;

class CUICLoginAdvDlg : public CSelfDeletingDialog
{
public:
    explicit CUICLoginAdvDlg(CWnd* pParent = nullptr);
    ~CUICLoginAdvDlg() override;

    BOOL SetLanguage();
    // Forgets the login logic before the window goes.
    void ReleaseLoginLogic() { m_pLoginBasic = nullptr; }
    // The list and the default server's fields from the login logic's
    // server list: 1, or -1 when the document lacks what a step needs.
    int InitComBoxData();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Neither Escape nor a close ends the panel.
    void OnCancel() override {}
    afx_msg void OnClose() {}
    afx_msg void OnCbnSelchangeComboServerlist();
    afx_msg void OnBnClickedCheckSelfSet();
    DECLARE_MESSAGE_MAP()

private:
    // The address, port and self-set fields from one server.
    void FillFromServer(const loginui::ServerEntry& server);
    void EnableSelfSetEdits(BOOL enable);
    void ApplyAdvancedPanelSetting();

    IUIPLoginBasic* m_pLoginBasic = nullptr;
    CComboBox m_listServer;
    CSkinEditEx m_editServerIP;
    CSkinEditEx m_editServerPort;
    CSkinEditEx m_editMsgServerIP;
    CSkinEditEx m_editMsgServerPort;
    CSkinEditEx m_editSoftServerIP;
    CSkinEditEx m_editSoftServerPort;
    CSkinEditEx m_editVideoServerIP;
    CSkinEditEx m_editVideoServerPort;
};
