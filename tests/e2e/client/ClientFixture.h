// A host folder of the test's own holding the six built plug-ins, the
// engine's module, the message box module and the client's texts; its
// settings store seeded by the test before the host starts; and a host over
// it on this thread (the UI thread, run by the UI driver).
#pragma once

#include "HostTest.h"
#include "LoginUIResource.h"
#include "StoreFile.h"

#include "host/DashboardHost.h"
#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICLoginAdvance.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "zoph/script.h"

#include <string>
#include <vector>

namespace e2e {

// The settings store of the host folder, as a deployment seeds it.
using SeededStore = clienttest::StoreFile;

using Server = clienttest::StoredServer;

// The account the shared log-in signs in with, and its server.
inline constexpr char kAccount[] = "13800000000";
inline constexpr char kAccountPassword[] = "demo1234";

class ClientTest : public clienttest::HostTest
{
protected:
    explicit ClientTest(win32::UiDriver::Mode mode = win32::UiDriver::Mode::Scripted);

    // Writes the store: history (oldest first), current number, the
    // remembered passwords and the servers, then closes it.
    void SeedStore(const std::vector<std::string>& history, const std::string& current,
                   const std::vector<std::pair<std::string, std::string>>& remembered,
                   const std::vector<Server>& servers, const std::string& defaultServer);

    host::DashboardHost& Start(const std::string& language = "en") { return Load(host::DefaultPlugins(), language); }
    void Stop() { Unload(); }

    // The store seeded with the account's server, the engine told to let
    // the account in (its reply with `moreReply`, the engine's script lines
    // such as "reply maxConfCapacity 8", besides), the host started and the
    // account logged in.
    host::DashboardHost& StartLoggedIn(const std::string& language = "en", const std::string& moreReply = "");
    // The engine told to let `account` in with the shared server's reply,
    // `moreReply` besides, and to register it.
    static void LetIn(const std::string& account, const std::string& moreReply = "");
    // An account logged in through the login window, as a person does it,
    // until every plug-in has had the login's notification.
    void LogIn(const std::string& account = kAccount, const std::string& password = kAccountPassword);
    // How many notifications of this code the host has delivered.
    int Delivered(int code);

    IUICLoginBasic* Window();
    IUICCallBasic* CallWindow();
    IUIPLoginBasic* Logic();
    // As the window plug-ins open it: made, placed, shown.
    HWND OpenShown();
    HWND Item(int id);
    std::wstring TextOf(int id) { return Driver().State(Item(id)).text; }

    // The user at the login window: the number and password typed, the
    // login button clicked; then what that set going run out.
    void TypeLogin(const std::wstring& number, const std::wstring& password);
    void ClickLogin();
    void Settle();
    // The plug-ins told `code`, in order.
    std::vector<std::string> Told(int code);
};

using clienttest::EngineCalls;

// The create page's request (confinfo) for a conference of `chairman` with
// these members.
std::string ConferenceRequest(const std::string& chairman, const std::vector<std::string>& members,
                              const std::string& subject = "Weekly", const std::string& password = "123");

}  // namespace e2e
