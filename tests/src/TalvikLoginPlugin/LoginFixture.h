// A fresh host folder per test holding the login logic plug-in, a recording
// login window under the login window's name, the engine's module and, when
// a test asks, the other plug-ins and the message box module; a host over
// it on this thread (the UI thread, run by the UI driver); the settings
// store as the test sees it; and the engine's record of calls.
#pragma once

#include "HostTest.h"
#include "RecordingLoginWindow.h"
#include "StoreFile.h"

#include "host/DashboardHost.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginIdentity.h"
#include "zoph/script.h"

#include <memory>
#include <string>
#include <vector>

namespace logintest {

// The login logic and the recording login window.
inline const std::vector<std::string> kLoginPlugins = {"TalvikLoginPlugin", "TalvikLoginUIPlugin"};
// With the call and conference plug-ins: every GUID of the teardown.
inline const std::vector<std::string> kAllPlugins = host::DefaultPlugins();

// The settings store of a host folder as the test opens it beside the
// component (every write is on disk when it returns).
using TestStore = clienttest::StoreFile;
using clienttest::kStorePassword;

inline constexpr char kNumber[] = "13800000001";
inline constexpr char kUserPassword[] = "user-Pw-77";
inline constexpr char kSipUser[] = "sip1001";
inline constexpr char kSipPassword[] = "sip-Secret-55";

// The login window's texts of the login logic, and the message box's
// button captions, in the host's locale table.
inline constexpr char kLocaleTable[] =
    "[TalvikLoginPlugin]\r\n"
    "IDS_LOGIN_ERRO_INFO2=(%d-%d)\r\n"
    "IDS_LOGIN_STATIC_FAIL=Login failed.\r\n"
    "IDS_LOGIN_LOGIN_OFFLINE_PWDERR=Wrong number or password.\r\n"
    "IDS_LOGIN_NUM_NOUSE=Number not in use.\r\n"
    "IDS_LOGIN_LOGIN_ERRO_NOPARM=Missing parameter.\r\n"
    "IDS_LOGIN_NUM_MANYOUFAIL=Too many failures.\r\n"
    "IDS_LOGIN_QARV_EXIT=Exit now?\r\n"
    "IDS_LOGIN_STORE_UNREADABLE=%s unreadable, left alone.\r\n"
    "IDS_LOGIN_STORE_LOCKED=%s locked.\r\n"
    "IDS_LOGIN_STORE_UNWRITABLE=%s unwritable.\r\n"
    "IDS_LOGIN_PASSWORD_NOT_KEPT=No key, no password kept.\r\n"
    "IDS_LOGIN_QARV_EXIT_TITLE=Exit\r\n"
    "[XFramePlugin]\r\n"
    "IDS_OK=Sure\r\n"
    "IDS_CANCEL=A caption far longer than the field that holds it\r\n";

// A login reply: every element the login reads, in the server's order,
// with the reply flag "0" last.
std::vector<zoph::script::ReplyElement> SampleReply();
// The reply without the element of that name, or with its text replaced.
std::vector<zoph::script::ReplyElement> Without(std::vector<zoph::script::ReplyElement> reply, const std::wstring& name);
std::vector<zoph::script::ReplyElement> WithText(std::vector<zoph::script::ReplyElement> reply,
                                                 const std::wstring& name, const std::wstring& text);

// The single-server AdvanceInfo of a login: server A, servers not set by
// hand unless SoftServerIP and so on are given.
std::vector<std::pair<std::string, std::string>> AdvanceChildren(
    const std::string& serverName = "A", const std::vector<std::pair<std::string, std::string>>& bySelf = {});

// The engine's one SIP stack, as the test reaches it.
IZophSipStackPtr EngineStack();

// One server's stored entry: the nine items.
using ServerEntry = clienttest::StoredServer;

class LoginTest : public clienttest::HostTest
{
protected:
    LoginTest();
    ~LoginTest() override;

    // The host over the folder, loading these plug-ins in order.
    host::DashboardHost& Load(const std::vector<std::string>& plugins = kLoginPlugins)
    {
        return HostTest::Load(plugins);
    }

    // The login component through the host (made on the first request).
    IUIPLoginBasic* Login();
    // NOTIFY_TEARDOWN to the login logic, delivered.
    void Teardown();

    // Puts the message box module into the folder.
    void AddMessageBoxModule() const { LinkMessageBox(); }

    // The folder's store, opened by the test (made with the default
    // password when missing) and kept open until CloseStore.
    TestStore& Stored();
    void CloseStore();
    // The store with these servers (in list order) and the default server.
    void SeedServers(const std::vector<ServerEntry>& servers, const std::string& defaultServer);

    // The login window's documents for the next login.
    void GiveDocuments(const std::vector<std::pair<std::string, std::string>>& advance = AdvanceChildren(),
                       const std::string& remember = "1");
    // Login() with the number and password; its result.
    int StartLogin(int isKicker = 0, const std::string& number = kNumber);
    // Handles what the UI thread has waiting until nothing more comes.
    void Settle();
    // A login that the SIP stack registers: the user online.
    void GoOnline();

    // What the recording window got.
    std::vector<RecordedEvent> Events() const;
    std::vector<int> EventCodes() const;
    std::vector<size_t> WindowLookups() const;

private:
    std::unique_ptr<TestStore> m_store;
};

// The host started and the login component made; unless a test starts it
// otherwise, over a store listing server A, its default.
class StartedLoginTest : public LoginTest
{
protected:
    void SetUp() override;
    // Load, then the login component as `login`.
    void Start();

    IUIPLoginBasic* login = nullptr;
};

// The engine's calls as "Class.method(arg, ...)", in order, optionally only
// those of one class (and of its parameter lists, "Class.Params").
std::vector<std::string> CallTexts(const std::wstring& objectClass = L"");
using clienttest::EngineCalls;

// A document's text (the declaration and one root with these children).
std::string Document(const std::string& root, const std::vector<std::pair<std::string, std::string>>& children);
// The text of a document's child of the root, and whether there is one.
std::string ChildText(const std::string& document, const char* child, bool* found = nullptr);

using clienttest::TextsOf;
using clienttest::Trace;
using clienttest::TraceBytes;

}  // namespace logintest
