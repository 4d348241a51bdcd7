// The login window component (IUICLoginBasic): the one door into the login
// window. It turns every event and command into a message posted to the
// login dialog, which reacts later from its own message loop.
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/IUICLoginBasic.h"

#include <cstdint>

class CUICLoginDlg;

class CUICLoginBasicComp : public CComponent<CUICLoginBasicComp, IUICLoginBasic>
{
    friend CComponent<CUICLoginBasicComp, IUICLoginBasic>;

public:
    // Made without a dialog; the dialog comes with CreateComponent.
    static constexpr const char* kClassName = "CUICLoginBasicComp";

    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int ShowLoginDlg(int x, int y, int cx, int cy, CWnd* parent) override;
    int Reserved6() override { return 0; }
    int HideLoginBasic() override;
    int MoveLoginBasic(int x, int y, int cx, int cy) override;
    int SetComponentLanguage() override;
    int OnCommandFunction(int command, intptr_t wparam, intptr_t lparam) override;
    int OnEventHandle(int event, intptr_t wparam, intptr_t lparam) override;

    // The dialog's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICLoginDlg* dialog);

private:
    CUICLoginBasicComp() = default;
    ~CUICLoginBasicComp() override = default;
    CUICLoginBasicComp(const CUICLoginBasicComp&) = delete;
    CUICLoginBasicComp& operator=(const CUICLoginBasicComp&) = delete;

    // DestroyCOMP's teardown: the dialog's clean-up and its window.
    void BeforeDestroy();

    // The dialog's window, NULL without one.
    HWND DialogWindow() const;
    // 0 posted, -1 not; 0 too without a dialog.
    int PostToDialog(UINT message, WPARAM wParam, LPARAM lParam);
    // A message carrying a copy of the sender's text.
    int PostText(UINT message, const wchar_t* text, intptr_t lParam);

    CUICLoginDlg* m_pLoginDlg = nullptr;
};
