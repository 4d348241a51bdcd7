// A host folder of the test's own with the six plug-ins, the built ones
// but for the login logic, which is a stand-in, the texts of resources/client/locale, and a
// host over it on this thread (the UI thread, run by the UI driver).
#pragma once

#include "FakeLoginState.h"
#include "HostTest.h"
#include "LoginUIResource.h"

#include "host/DashboardHost.h"
#include "talvik/public/IUICLoginAdvance.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "mfc/control_driver.h"
#include "skin/kit_driver.h"

#include <string>
#include <vector>

namespace loginuitest {

// The AdvanceInfo of one server, Main, its default, as the stand-in login
// logic gives it.
inline constexpr char kServers[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<AdvanceInfo>"
    "<ServerList><ServerName>Main</ServerName><ServerIP>10.0.0.1</ServerIP><ServerPort>5060</ServerPort>"
    "<SetBySelf>0</SetBySelf><MsgServerIP></MsgServerIP><MsgServerPort></MsgServerPort>"
    "<SoftServerIP></SoftServerIP><SoftServerPort></SoftServerPort><VideoServerIP></VideoServerIP>"
    "<VideoServerPort></VideoServerPort></ServerList>"
    "<DefaultLoginServer>Main</DefaultLoginServer></AdvanceInfo>";

// A posted message taken off the queue.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class LoginUITest : public clienttest::HostTest
{
protected:
    LoginUITest();

    FakeLoginState& Logic() { return FakeLoginState::Get(); }

    IUICLoginBasic* Basic();
    IUICLoginAdvance* Advance();
    // CreateComponent(desktop) and ShowLoginDlg(0, 0, 320, 548), as the
    // window plug-ins call them, then a pump; the dialog.
    HWND Open();
    // Open, then shown as the window plug-ins show it.
    HWND OpenShown();
    HWND Dialog();
    HWND Item(int id);
    HWND PanelItem(int id);
    win32::WindowState StateOf(int id) { return Driver().State(Item(id)); }
    std::wstring TextOf(int id) { return StateOf(id).text; }
    // The text of a key in the English table.
    static std::wstring English(const std::string& key);

    // Takes the dialog's waiting login messages off its queue.
    std::vector<Posted> TakePosted();

    // The number box's edit field.
    HWND NumberEdit();
};

using clienttest::Trace;
using clienttest::TraceHolds;

// Documents as the login logic gives them.
std::string HistoryDoc(const std::vector<std::string>& numbers, const std::string& current);
std::string LoginInfoDoc(int autoLogin, int remember, const std::string& number, const std::string& password);
std::string PasswordRecord(const std::string& password, int remember);

}  // namespace loginuitest
