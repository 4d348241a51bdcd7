// The conference window plug-in among the six real plug-ins over the engine
// stand-in, the account logged in as a person logs in; its components,
// windows and texts as a test sees them.
#pragma once

#include "ClientFixture.h"

#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/IUIPConf.h"

#include "skin/kit_driver.h"
#include "win32/ui_driver.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace confuitest {

class ConfUITest : public e2e::ClientTest
{
protected:
    // The conference window plug-in's components and the conference logic,
    // through the host (made on the first request).
    IUICConfBasic* Basic();
    IUICCreateConf* CreatePage();
    IUICConfLog* History();
    IUICJoinConf* Join();
    IUIPConf* ConfLogic();

    // The windows: the conference window, its pages, the join dialog.
    HWND ConfHwnd();
    HWND CreateHwnd();
    HWND HistoryHwnd();
    HWND JoinHwnd();
    HWND HistoryList();
    // A control of the create page; the member list.
    HWND PageItem(int id);
    HWND MemberList();
    // The options frame and its page as the Options link opens them (NULL
    // before).
    HWND OptionFrame();
    HWND OptionItem(int id);
    // The member list's rows as (name, number, state text).
    std::vector<std::vector<std::wstring>> Rows();
    // The tab panel and what the kit keeps of it.
    HWND PanelHwnd();
    skin::driver::PanelState Panel();

    // Engine script lines, applied now (conference records before the
    // login make the account's new store).
    void Seed(const std::string& lines);
    // The English text of a key of the conference window's section.
    std::wstring Text(const std::string& key);
    // The records of what was shown since the last look at that kind.
    std::vector<win32::ShownRecord> ShownOf(win32::ShownKind kind);
    // A window's messages since the last look, the window's own management
    // left out (those below WM_USER).
    std::vector<win32::LoggedMessage> UserMessages(HWND window);
    // The clock moved on (the engine's steps taking their time) until the
    // condition holds, within a generous bound; whether it came to hold.
    bool WaitFor(const std::function<bool()>& condition);
    // The engine's conference calls since the record was last emptied, as
    // "Method(arg, ...)", of these methods.
    std::vector<std::string> ConfCalls(const std::vector<std::wstring>& methods);
    // A client area of that size for the window.
    void ResizeClient(HWND window, int width, int height);

private:
    std::map<win32::ShownKind, size_t> m_shownSeen;
};

// A window's place relative to its parent's client area, as x, y, width,
// height.
struct Place {
    int x, y, width, height;
    bool operator==(const Place&) const = default;
};
Place PlaceOf(HWND window);

}  // namespace confuitest
