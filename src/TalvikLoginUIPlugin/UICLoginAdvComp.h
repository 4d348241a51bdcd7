// The server-settings panel component (IUICLoginAdvance): the one door to
// the panel that the login dialog folds out below its form. It makes,
// shows, hides and moves the panel; it takes no commands or events.
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/IUICLoginAdvance.h"

#include <cstdint>

class CUICLoginAdvDlg;

class CUICLoginAdvComp : public CComponent<CUICLoginAdvComp, IUICLoginAdvance>
{
    friend CComponent<CUICLoginAdvComp, IUICLoginAdvance>;

public:
    static constexpr const char* kClassName = "CUICLoginAdvComp";

    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    // Shows the panel; the place is the caller's MoveAdvanceDlg.
    int ShowAdvanceDlg(int x, int y, int cx, int cy, CWnd* parent) override;
    int Reserved6() override { return 0; }
    int HideAdvanceDlg() override;
    int MoveAdvanceDlg(int x, int y, int cx, int cy) override;
    int SetComponentLanguage() override;
    int OnCommandFunction(int command, intptr_t wparam, intptr_t lparam) override;
    int OnEventHandle(int event, intptr_t wparam, intptr_t lparam) override;

    // The panel's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICLoginAdvDlg* dialog);

private:
    CUICLoginAdvComp() = default;
    ~CUICLoginAdvComp() override = default;
    CUICLoginAdvComp(const CUICLoginAdvComp&) = delete;
    CUICLoginAdvComp& operator=(const CUICLoginAdvComp&) = delete;

    // DestroyCOMP's teardown: the panel's clean-up and its window.
    void BeforeDestroy();

    HWND DialogWindow() const;

    CUICLoginAdvDlg* m_pAdvanceDlg = nullptr;
};
