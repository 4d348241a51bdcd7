// The history page's component (IUICConfLog): the door to the conference
// history page. The conference logic tells it the stored conferences
// changed, and the page reloads once the sender's call has returned; the
// create page registers its "create a conference" item here.
#pragma once

#include "confui_rules/MenuRegistry.h"

#include "talvik/public/Component.h"
#include "talvik/public/IUICConfLog.h"

#include <cstdint>
#include <string>

class CUICConfLogDlg;

class CUICConfLogComp : public CComponent<CUICConfLogComp, IUICConfLog>
{
    friend CComponent<CUICConfLogComp, IUICConfLog>;

public:
    static constexpr const char* kClassName = "CUICConfLogComp";

    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override;
    int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) override;
    int ShowComponent(int x, int y, int cx, int cy) override;
    int HideComponent() override;
    int SetComponentLanguage() override;
    int RegisterCallMenu(int position, const std::string& text, int ownerId, int commandValue) override;

    // The page's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICConfLogDlg* dialog);

private:
    CUICConfLogComp() = default;
    ~CUICConfLogComp() override = default;

    // DestroyCOMP's teardown: the page's links dropped, its window.
    void BeforeDestroy();
    HWND DialogWindow() const;

    CUICConfLogDlg* m_pUICConfLogDlg = nullptr;
    // A component made after a teardown and a new login starts its ids
    // afresh.
    confui::ConfMenuRegistry m_menus{confui::kHistoryMenuBase, confui::kHistoryMenuLast};
};
