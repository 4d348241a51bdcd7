// The create page's component (IUICCreateConf): the door to the
// create-and-run page. Conference events become messages sent to the page,
// handled before the sender's call returns; other modules' commands raise
// the conference window on the page first. It registers the page's
// "create a conference" item with the call window and the history page,
// keeps the member-menu items other modules register, and answers whether
// a conference runs and stops it.
#pragma once

#include "confui_rules/MenuRegistry.h"

#include "talvik/public/Component.h"
#include "talvik/public/IUICCreateConf.h"

#include <cstdint>
#include <string>

class CUICCreateConfDlg;
class IUIPConf;
class IUICCallBasic;

class CUICCreateConfComp : public CComponent<CUICCreateConfComp, IUICCreateConf>
{
    friend CComponent<CUICCreateConfComp, IUICCreateConf>;

public:
    static constexpr const char* kClassName = "CUICCreateConfComp";

    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override;
    int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) override;
    int ShowComponent(int x, int y, int cx, int cy) override;
    int HideComponent() override;
    int SetComponentLanguage() override;
    int RegisterCallMenu(int position, const std::string& text, int ownerId, int commandValue) override;
    int IsInConference(int* inConference, int* conferenceId) override;
    int AddMemstoConf(const std::string& number, const std::string& name) override;
    int StopConference(int* stillRunning) override;

    // The page's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICCreateConfDlg* dialog);

private:
    CUICCreateConfComp() = default;
    ~CUICCreateConfComp() override = default;

    // DestroyCOMP's teardown: the page let go of its partners, its window,
    // the links.
    void BeforeDestroy();

    // The page's item in the call window's list menu and the history
    // page's menu.
    void RegisterConfMenutoOtherModule();
    // The conference window up front on this page.
    void RaiseOnThisPage();
    // A message sent to the page; its answer 1 is traced.
    void SendToPage(UINT message, intptr_t wParam, intptr_t lParam);
    HWND DialogWindow() const;

    CUICCreateConfDlg* m_pUICCreateConfDlg = nullptr;
    IUIPConf* m_pUIPConf = nullptr;
    IUICCallBasic* m_pCallBasic = nullptr;
    // A component made after a teardown and a new login starts its ids
    // afresh.
    confui::ConfMenuRegistry m_menus{confui::kCreateMenuBase, confui::kCreateMenuLast};
};
