// The login window (template 20438): the number box with its history, the
// password box, the remember and auto-login boxes, the login and cancel
// buttons, the register page, the banner and the toggle of the
// server-settings panel. The dialog runs the login road, shows its
// progress and outcome, and reacts to network losses for the whole client.
// Split by topic: UICLoginDlg.cpp (the window, the form, the message map),
// UICLoginFlow.cpp (the login road), UICLoginPassword.cpp (the password
// box), UICLoginSideWindows.cpp (the soft keyboard and the network notice);
// what it decides and the documents it reads are in loginui_rules.
#pragma once

#include "PictureEx.h"

#include "loginui_rules/LoginSteps.h"
#include "loginui_rules/PasswordEntry.h"
#include "talvik/public/PluginResource.h"

#include "markup/MarkupSTL.h"
#include "mfc/controls.h"
#include "skin/ani_picture.h"
#include "skin/control_panel.h"
#include "skin/controls.h"

#include <string>

class IUIPLoginBasic;
class IUICLoginAdvance;
class CKeyBoardDlg;
class CNetErrorDlg;

class CUICLoginDlg : public CSelfDeletingDialog
{
public:
    explicit CUICLoginDlg(CWnd* pParent = nullptr);
    ~CUICLoginDlg() override;

    // What its component and the soft keyboard ask of it.
    // Every text of the form from its key; true.
    BOOL SetLanguage();
    // The soft keyboard's typing: a character, or with `erase` the one
    // before the caret (or the selection). 0.
    int InsertPasswordChar(wchar_t ch, bool erase);
    // Before the window goes: timers, the network notice and the
    // interface pointers.
    void ReleaseLoginDlg();

protected:
    // The dialog's frame (UICLoginDlg.cpp; PreTranslateMessage in
    // UICLoginPassword.cpp).
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Escape does nothing; closing hides the window.
    void OnCancel() override {}

    // The message map, all in UICLoginDlg.cpp. The window's own messages
    // (UICLoginDlg.cpp).
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2);
    // The form's controls (UICLoginDlg.cpp; login and cancel in
    // UICLoginFlow.cpp, the soft keyboard's button in UICLoginSideWindows.cpp).
    afx_msg void OnBnClickedButtonLogin();
    afx_msg void OnBnClickedButtonCancel();
    afx_msg void OnBnClickedButtonDel();
    afx_msg void OnBnClickedButtonSoftkey();
    afx_msg void OnBnClickedButtonReg();
    afx_msg void OnBnClickedCheckPassword();
    afx_msg void OnBnClickedCheckAutologin();
    afx_msg void OnClickedAdvance();
    afx_msg void OnCbnSelchangeComboCallnum();
    afx_msg LRESULT OnVarnixExMsg(WPARAM wParam, LPARAM lParam);
    // What the component posts: the login road's outcomes and commands,
    // and the network state (UICLoginFlow.cpp).
    afx_msg LRESULT OnDefMsgLoginFail(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgLoginRegFail(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgLoginCancel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgLoginSuccess(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgLoginLogin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgLogout(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgLoginKick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgLoginReply(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgLoginLine(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgNetState(WPARAM wParam, LPARAM lParam);
    // What the login logic tells of its store: why it failed, and that
    // passwords cannot be kept (UICLoginFlow.cpp).
    afx_msg LRESULT OnDefMsgStoreFault(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgPasswordNotKept(WPARAM wParam, LPARAM lParam);
    // The soft keyboard asks to be placed again (UICLoginSideWindows.cpp).
    afx_msg LRESULT OnDefMsgPlaceKeyBoard(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Initialisation, in its order (UICLoginDlg.cpp).
    void InitSkin();
    void InitHistory();
    void InitStoredLogin();
    void InitAdvanceUnit();
    void InitLayout();
    void InitLimits();
    void InitToolTips();

    // The form's layouts (loginui_rules/LoginLayout.h; UICLoginDlg.cpp).
    // Puts control `id` with its top at the tip line's bottom + offset - 20.
    void RelayoutBelowTip(int id, int offset);
    void ApplyLayout(int column);
    void MoveBannerAndBrowser(int top, int browserWidth, BOOL repaint);

    // Small helpers of the form (UICLoginDlg.cpp).
    bool ControlVisible(int id) const;
    void ShowControl(int id, bool show);
    // A question box with OK and Cancel; true for OK.
    bool AskBox(const wchar_t* textKey, const wchar_t* captionKey);

    // The password box (UICLoginPassword.cpp).
    BOOL PreTranslatePassword(MSG* pMsg);
    void ShowPlaceholder(int caret);
    void SetPasswordFromStorage(const std::wstring& password);
    bool PasswordFocused() const;

    // The login road (UICLoginFlow.cpp): the documents, the request, the
    // progress and the failure shown.
    std::string CreateLoginXML();
    std::string CreateAdvanceXML();
    void DoLogin();
    void KickOther();
    void PostFailText(const wchar_t* key);
    void NotifyLoginSuccess();
    void ShowLoginProress(bool on);
    // The error layout with the text (NULL: the generic error), then the
    // form again.
    void ShowLoginFail(const wchar_t* text, int code);
    int HideLoginError();

    // The side windows (UICLoginSideWindows.cpp): the soft keyboard and
    // the network notice.
    int PlaceKeyBoard(int rightGap, int leftGap);
    void HideKeyBoardIfShown();
    void ShowNetNotice(const wchar_t* key, int stayMs);
    void DestroyNetNotice();

    // The partners: the login logic and the server-settings panel.
    IUIPLoginBasic* m_pLoginBasic = nullptr;
    IUICLoginAdvance* m_pLoginAdvance = nullptr;
    int m_nAdvanceShown = 0;
    int m_nToggleImage = 1;

    // The password and the placeholder the control shows.
    loginui::PasswordEntry m_passwordEntry;
    std::wstring m_strStoredPassword;
    int m_nUseStoredPassword = 0;

    // Why the settings store failed, as the login logic told it last; it
    // stands for the window's own reasons that the failure causes.
    std::wstring m_strStoreFault;

    // The login under way.
    bool m_bLoginRunning = false;
    int m_nLoginMode = 0;
    std::string m_strLoginNumber;
    std::string m_strLoginPassword;
    UINT_PTR m_nAnimationTimer = 0;

    // The side windows, and the network losses counted since the last
    // resume.
    CKeyBoardDlg* m_pKeyBoard = nullptr;
    int m_nKeyBoardShown = 0;
    CNetErrorDlg* m_pNetErrorDlg = nullptr;
    loginui::NetLossState m_netLoss;

    // The controls.
    CEdit m_editPassword;
    CSkinComboBoxExEx m_comboNumber;
    CWebBrowser2 m_browser;
    CPictureEx m_picture;
    CSkinStaticEx m_staticTop;
    CSkinStaticEx m_staticBottom;
    CSkinControlPannel m_panelAdvance;
    CToolTipCtrl m_toolTip;
    CSkinAniPicture m_aniLoading;
};
