// The conference options page (template 26948), a child of the options
// frame (UICConfOptionBasicDlg.h): a password, a chairman other than the
// user, recording to a file and background music. It keeps the choices
// last accepted, shows an error line where a choice is wrong, and keeps
// the recording path in the account's own config.ini. While a conference
// runs every control is disabled. Its rows' places are in
// confui_rules/PageLayout.h, the recording path's rules in
// confui_rules/TapePath.h.
#pragma once

#include "talvik/public/PluginResource.h"

#include "mfc/controls.h"
#include "skin/controls.h"

#include <string>
#include <utility>
#include <vector>

class CMarkupSTL;

class CUICConfOptionDlg : public CSelfDeletingDialog
{
public:
    explicit CUICConfOptionDlg(CWnd* pParent = nullptr);

    // What the frame and the create page ask of it.
    // Whether a conference runs; 0 also forgets every choice. Then the
    // controls refilled.
    void SetConfRunning(int running);
    // The controls from the stored choices, enabled as a conference allows.
    void InitDlgData();
    BOOL SetLanguage();
    // OK's checks and document: false when a choice is wrong (its error
    // shown) or the own number cannot be had; `chairman` the number chosen
    // (empty for none).
    bool WriteOptions(CMarkupSTL& doc, std::string& chairman);
    // The error line gone, the rows below the chairman put back (the tape
    // variant).
    void HideTapeError() { HideErrorInfo(false); }
    // The choices the controls show become the stored ones.
    void StoreChoices() { UpdateData(TRUE); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter anywhere is the frame's OK; every message goes by the
    // tooltips first.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnBnClickedCheckConfoptionPassword();
    afx_msg void OnBnClickedCheckConfoptionChairman();
    afx_msg void OnBnClickedCheckConfoptionConfttape();
    afx_msg void OnBnClickedCheckConfoptionBgmusic();
    afx_msg void OnStnClickedStaticConfoptionSelectTapepath();
    afx_msg void OnEnChangeEditConfoptionPassword();
    afx_msg void OnCbnEditchangeComboConfoptionChairman();
    afx_msg void OnEnChangeEditConfoptionTapepath();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnDefMsgResetChairman(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfBGMusicList(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL InitToolTips();
    void LayoutControls();
    // The error line of a type (0 to 3), the rows moved below it.
    void ShowErrorInfo(int type);
    // Only while the line shows: it goes and the rows below the password
    // (password variant) or the chairman (tape variant) come back.
    void HideErrorInfo(bool passwordVariant);
    // TapePath of the account's config.ini; empty without a value.
    std::wstring ReadTapePath() const;
    void ShowTapePath(const std::wstring& path);
    void Enable(int id, bool enable);
    void Check(int id, bool checked);
    bool Checked(int id) const;
    void SetText(int id, const std::wstring& text);
    std::wstring TextOf(int id) const;

    CSkinEditEx m_editPassword;
    CSkinComboBoxExEx m_comboChairman;

    CString m_strIniPath;
    CString m_strTapePath;
    CString m_strSavedTapePath;
    CString m_strPwd;
    CString m_strChairMan;
    CString m_strBgMusic;
    std::vector<std::pair<std::string, std::string>> m_vecBgMusic;
    int m_nCheckPwd = 0;
    int m_nCheckChairMan = 0;
    int m_nCheckTape = 0;
    int m_nCheckBgMusic = 0;
    int m_bConfRunning = 0;
    CToolTipCtrl m_toolTips[9];
};
