// The dial pad (template 18501): a child page of the call window whose
// keys are those its skin lays on it ("DailPageAudio"). Every key it is
// given, by its buttons, the keyboard while it has the focus or a USB
// handset, goes to the call window as a CallKeyType and a text; it also
// applies the call type of new calls, which the call window keeps. What a
// key is is decided in callui_rules' DialKeys.
#pragma once

#include "talvik/public/PluginResource.h"

#include "mfc/menu.h"

#include <string>

class IUICCallBasic;

class CUICCallDailDlg : public CSelfDeletingDialog
{
public:
    explicit CUICCallDailDlg(CWnd* pParent = nullptr);
    ~CUICCallDailDlg() override;

    // The call-type menu's two entries in the current language; TRUE.
    virtual BOOL SetLanguage();
    // Nothing; TRUE.
    virtual BOOL Reserved();
    // Before the window goes: the call window forgotten.
    void DestroyCOMP(int unused);
    // The call type of new calls: the skin again for audio, the call
    // window's layout, the type stored, the caption buttons' tips.
    void OnCallSelAudio();
    void OnCallSelVideo();
    // The key text of a typed character; `text` unchanged for none.
    int TransactKeyDown(int character, std::string* text);

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Neither Escape nor Enter ends the pad.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnPadKey(UINT nID);
    afx_msg LRESULT OnDefMsgUsbPhoneKey(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgDoubleClickBtn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void SelectCallType(int type);
    // A handset key of each kind: its steps, in order.
    void OnDefMsgUsbNumberKey(int value);
    void OnDefMsgUsbFunKey(int value);
    void RunHandsetSteps(int kind, int value);
    // A key straight to the call window, traced when refused.
    void SendKey(int key, const std::string& text, const char* failure);

    IUICCallBasic* m_pCallBasic = nullptr;
    CMenu m_menuCallType;
    HIMAGELIST m_hMenuImages = nullptr;
};
