// A host folder of the test's own holding the six built plug-ins, the
// engine's module, the message box module and the client's texts; its
// settings store seeded by the test before the host starts; and a host over
// it on this thread (the UI thread, run by the UI driver).
#pragma once

#include "LoginUIResource.h"
#include "StoreFile.h"

#include "host/DashboardHost.h"
#include "talvik/public/IUICLoginAdvance.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "win32/ui_driver.h"
#include "zoph/script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace e2e {

// The settings store of the host folder, as a deployment seeds it.
inline constexpr char kStorePassword[] = "Morvel_QuipsXN_1986";

class SeededStore : public testenv::StoreFile
{
public:
    explicit SeededStore(const std::string& path) : StoreFile(path, kStorePassword) {}
};

struct Server
{
    std::string name;
    std::vector<std::string> items;  // address, port, self-set, then the six self-set values
};

class ClientTest : public ::testing::Test
{
protected:
    ClientTest();
    ~ClientTest() override;

    // Writes the store: history (oldest first), current number, the
    // remembered passwords and the servers, then closes it.
    void SeedStore(const std::vector<std::string>& history, const std::string& current,
                   const std::vector<std::pair<std::string, std::string>>& remembered,
                   const std::vector<Server>& servers, const std::string& defaultServer);

    host::DashboardHost& Start();
    void Stop();
    host::DashboardHost& Host() { return *m_host; }
    win32::UiDriver& Driver() { return m_driver; }
    const std::string& Folder() const { return m_folder; }

    IUICLoginBasic* Window();
    IUIPLoginBasic* Logic();
    // As the window plug-ins open it: made, placed, shown.
    HWND OpenShown();
    HWND Item(int id);
    std::wstring TextOf(int id) { return m_driver.State(Item(id)).text; }

private:
    win32::UiDriver m_driver;
    std::string m_folder;
    std::unique_ptr<host::DashboardHost> m_host;
};

// The engine's calls of one class and method.
std::vector<zoph::script::Call> EngineCalls(const std::wstring& objectClass, const std::wstring& method);

}  // namespace e2e
