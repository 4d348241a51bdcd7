// The login window component (IUICLoginBasic): the one door into the login
// window. It turns every event and command into a message posted to the
// login dialog, which reacts later from its own message loop.
#pragma once

#include "talvik/public/IUICLoginBasic.h"

#include <cstdint>

class CUICLoginDlg;

class CUICLoginBasicComp : public IUICLoginBasic
{
public:
    // The module's one component, made (without a dialog) on the first call.
    static CUICLoginBasicComp* CreateInstance();
    // The component when it exists; no new one.
    static CUICLoginBasicComp* Instance() { return s_pInstance; }

    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int ShowLoginDlg(int x, int y, int cx, int cy, CWnd* parent) override;
    int Reserved6() override { return 0; }
    int HideLoginBasic() override;
    int MoveLoginBasic(int x, int y, int cx, int cy) override;
    int SetComponentLanguage() override;
    int OnCommandFunction(int command, intptr_t wparam, intptr_t lparam) override;
    int OnEventHandle(int event, intptr_t wparam, intptr_t lparam) override;

    // The plug-in's teardown: the dialog's clean-up, its window, then this
    // component. The argument is not read.
    void DestroyCOMP(intptr_t unused);

    // The dialog's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICLoginDlg* dialog);

private:
    CUICLoginBasicComp() = default;
    ~CUICLoginBasicComp() override;
    CUICLoginBasicComp(const CUICLoginBasicComp&) = delete;
    CUICLoginBasicComp& operator=(const CUICLoginBasicComp&) = delete;

    // The dialog's window, NULL without one.
    HWND DialogWindow() const;
    // 0 posted, -1 not; 0 too without a dialog.
    int PostToDialog(UINT message, WPARAM wParam, LPARAM lParam);
    int PostFailText(const char* text, intptr_t code);

    CUICLoginDlg* m_pLoginDlg = nullptr;

    inline static CUICLoginBasicComp* s_pInstance = nullptr;
};
