// A host folder of the test's own with the six plug-ins, the built ones
// but for the login logic, which is a stand-in, the texts of resources/client/locale, and a
// host over it on this thread (the UI thread, run by the UI driver).
#pragma once

#include "FakeLoginState.h"
#include "LoginUIResource.h"
#include "TraceLog.h"

#include "host/DashboardHost.h"
#include "talvik/public/IUICLoginAdvance.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "mfc/control_driver.h"
#include "skin/kit_driver.h"
#include "win32/ui_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace loginuitest {

// A posted message taken off the queue.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class LoginUITest : public ::testing::Test
{
protected:
    LoginUITest();
    ~LoginUITest() override;

    // The six, in the host's order.
    host::DashboardHost& Load();
    host::DashboardHost& Host() { return *m_host; }
    win32::UiDriver& Driver() { return m_driver; }
    FakeLoginState& Logic() { return FakeLoginState::Get(); }

    // A file of the host folder.
    void Write(const std::string& relative, const std::string& content) const;
    const std::string& Folder() const { return m_folder; }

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
    win32::WindowState StateOf(int id) { return m_driver.State(Item(id)); }
    std::wstring TextOf(int id) { return StateOf(id).text; }
    // The text of a key in the English table.
    static std::wstring English(const std::string& key);

    // Takes the dialog's waiting login messages off its queue.
    std::vector<Posted> TakePosted();

    // The number box's edit field.
    HWND NumberEdit();

private:
    win32::UiDriver m_driver;
    std::string m_folder;
    std::unique_ptr<host::DashboardHost> m_host;
};

// Trace lines.
std::vector<testenv::TraceRecord> Trace();
bool TraceHolds(const std::string& part);

// Documents as the login logic gives them.
std::string HistoryDoc(const std::vector<std::string>& numbers, const std::string& current);
std::string LoginInfoDoc(int autoLogin, int remember, const std::string& number, const std::string& password);
std::string PasswordRecord(const std::string& password, int remember);

}  // namespace loginuitest
