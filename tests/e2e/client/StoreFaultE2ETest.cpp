// The login window over a settings store that fails it: damaged, held by
// another program, on a disk that refuses the save; a key file that cannot
// keep passwords; a store of the earlier, unencrypted form. The window
// tells the store's own reason, naming its file, and a file it cannot use
// is left as it was.
#include "ClientFixture.h"

#include "TestEnv.h"

#include "mfc/control_driver.h"
#include "win32/clock.h"
#include "win32/modal.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace e2e;
using zoph::script::LoginAnswer;

namespace {

const Server kMain{"Main", {"10.0.0.1", "5060", "0", "", "", "", "", "", ""}};
// The reply names this account and the registration answer is scripted under it, so the two must
// agree: a login as 2002 then registers as sip2002.
constexpr wchar_t kSipUser[] = L"sip2002";

// An accepted login's reply: the SIP account as attributes of service_terminal, its server as the
// nested service element, then two plain elements holding only text.
std::vector<zoph::script::ReplyElement> AcceptedReply()
{
    const zoph::script::ReplyElement service{L"service", {{L"addr", L"10.0.0.5"}, {L"port", L"5060"}}, {}, {}};
    return {{L"service_terminal", {{L"user", kSipUser}, {L"pwd", L"sip-Secret-9"}}, {}, {service}},
            {L"faxFileLimit", {}, L"20", {}},
            {L"replyFlag", {}, L"0", {}}};
}

// A text of the login logic in English, naming the store's file.
std::wstring LogicText(const std::string& key)
{
    // Only the first %s is filled in; a text without one comes back unchanged.
    std::wstring text = clienttest::LocaleText("en", L"TalvikLoginPlugin", key);
    const size_t at = text.find(L"%s");
    return at == std::wstring::npos ? text : text.replace(at, 2, L"UCSystem.db");
}

}  // namespace

// Shared steps for the store tests. Each test prepares the store before Start, since the login
// window reads it as it opens.
class StoreFaultE2E : public ClientTest
{
protected:
    // Pumps until nothing is left to handle. The bound of 100 rounds keeps a window that goes on
    // posting to itself from hanging the test.
    void Settle()
    {
        for (int round = 0; round < 100 && Driver().Pump() > 0; ++round) {
        }
    }
    // An ASSERT that fails in here ends only this helper; the test goes on with its next line.
    void SignIn(const std::wstring& number, const std::wstring& password)
    {
        ::SetWindowTextW(Item(IDC_COMBO_CALLNUM), number.c_str());
        ASSERT_TRUE(Driver().Click(Item(IDC_EDIT_PASSWORD)));
        // Select all and delete first: a remembered password may already fill the box, and the
        // typed one would be added to it.
        Driver().KeyDown('A', MOD_CONTROL);
        Driver().KeyDown(VK_DELETE);
        Driver().Type(password);
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_BUTTON_LOGIN)));
        Settle();
    }
    // The error line's text; empty while it is hidden.
    std::wstring ErrorLine()
    {
        return Driver().State(Item(IDC_STATIC_ERROR)).visible ? TextOf(IDC_STATIC_ERROR) : std::wstring();
    }
    std::string Store() { return Path("UCSystem.db"); }
};

TEST_F(StoreFaultE2E, ADamagedStoreIsToldByNameWithinTheTestsBoundAndLeftAsItWas)
{
    // The target of the link row. It is part of both snapshots, so a write that went through the
    // link would show as well.
    const std::string elsewhere = Path("elsewhere.db");
    const struct {
        const char* name;
        std::function<void()> make;
    } rows[] = {
        {"cut short", [&] {
             SeedStore({"1001"}, "1001", {}, {kMain}, "Main");
             ASSERT_EQ(::truncate(Store().c_str(), 1500), 0);
         }},
        {"random bytes", [&] {
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 random(57);
             std::string bytes(4096, '\0');
             for (char& byte : bytes)
                 byte = static_cast<char>(random());
             testenv::WriteFile(Store(), bytes);
         }},
        {"another program's database", [&] { clienttest::WriteForeignDatabase(Store()); }},
        {"a folder", [&] { ASSERT_EQ(::mkdir(Store().c_str(), 0700), 0); }},
        {"a link to a store", [&] {
             { SeededStore(elsewhere).SetValue("AutoLogin", "0"); }
             // The target is an ordinary store, closed before the link is made, so the row is
             // about the link alone.
             ASSERT_EQ(::symlink(elsewhere.c_str(), Store().c_str()), 0);
         }},
        {"another password's store", [&] { SeededStore(Store(), "another-store-password").SetValue("AutoLogin", "0"); }},
        {"a password hash that would cost days", [&] {
             // This row passes only if the hash is turned down without being worked out; otherwise
             // the 60 seconds below would run out.
             clienttest::WriteUnencryptedStore(Store(), {"1001"}, "m=65536,t=4000000,p=1");
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(Store().c_str());
        ::rmdir(Store().c_str());
        ::unlink(elsewhere.c_str());
        // The removals above cover each kind of leftover: unlink takes a file or a link itself,
        // rmdir the folder. Whichever does not apply just fails, and its result is ignored.
        row.make();
        const std::string before = testenv::FileSnapshot(Store()) + testenv::FileSnapshot(elsewhere);
        // Real time, covering the opening, the sign-in and the stop together.
        const auto start = std::chrono::steady_clock::now();
        Start();
        ASSERT_NE(nullptr, OpenShown());
        Settle();
        EXPECT_EQ(ErrorLine(), LogicText("IDS_LOGIN_STORE_UNREADABLE"));
        // Signing in tells the same, not a missing server.
        SignIn(L"2002", L"pa55");
        EXPECT_EQ(ErrorLine(), LogicText("IDS_LOGIN_STORE_UNREADABLE"));
        // The sign-in ended at the store: no login reached the engine.
        EXPECT_TRUE(EngineCalls(L"ZophLogin", L"LoginAsync").empty());
        Stop();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        // Compared after Stop, so that anything written while closing counts too.
        EXPECT_EQ(testenv::FileSnapshot(Store()) + testenv::FileSnapshot(elsewhere), before);
        zoph::script::Reset();
    }
}

TEST_F(StoreFaultE2E, AStoreAnotherProgramHoldsIsWaitedForThenToldLockedNotAsAFailedSignIn)
{
    SeedStore({"1001"}, "1001", {}, {kMain}, "Main");
    // A held answer leaves the login pending, which is what the Cancel button at the end shows.
    zoph::script::AddLoginAnswer(L"2002", LoginAnswer::Success(AcceptedReply()).Held());
    Start();
    ASSERT_NE(nullptr, OpenShown());
    {
        // The holder has a scope of its own, so its connection is closed before the second
        // sign-in.
        SeededStore holder(Store());
        holder.BeginChange();
        // The change stays uncommitted during the sign-in, and that is what keeps the store
        // locked.
        holder.SetValue("AutoLogin", "0");
        // Measured on the win32 clock: at least 2000 ms must pass on it during the sign-in, so a
        // refusal given at once fails the test.
        const int64_t start = win32::NowMs();
        SignIn(L"2002", L"pa55");
        EXPECT_GE(win32::NowMs() - start, 2000);
        EXPECT_EQ(ErrorLine(), LogicText("IDS_LOGIN_STORE_LOCKED"));
        EXPECT_TRUE(Driver().State(Item(IDC_BUTTON_LOGIN)).visible);
        holder.CommitChange();
    }
    // Let go, the store takes the next sign-in.
    SignIn(L"2002", L"pa55");
    EXPECT_EQ(ErrorLine(), L"");
    EXPECT_TRUE(Driver().State(Item(IDC_BUTTON_CANCEL)).visible);
}

TEST_F(StoreFaultE2E, ASaveTheDiskRefusesAfterTheServerAcceptedIsToldAsThatNotAsAFailedRegistration)
{
    SeedStore({"1001"}, "1001", {}, {kMain}, "Main");
    zoph::script::AddLoginAnswer(L"2002", LoginAnswer::Success(AcceptedReply()).Held());
    // The registration is scripted to succeed, so a failure told below can't be a real
    // registration failure.
    zoph::script::SetRegistration(kSipUser, {{{ZOPH_REG_STATE_REGISTERED}}, 0});
    Start();
    ASSERT_NE(nullptr, OpenShown());
    SignIn(L"2002", L"pa55");
    // Cancel showing means the login now waits for its held answer. The failures are queued only
    // after this, so the sign-in's own save does not use them up, and before the release, so the
    // saves after the reply meet them.
    ASSERT_TRUE(Driver().State(Item(IDC_BUTTON_CANCEL)).visible);
    // The history's save and the servers' save after the reply.
    for (int save = 0; save < 2; ++save)
        zoph::script::FailCall(L"ZophUserCfg", L"BeginTrans", ZOPH_E_STORE_UNWRITABLE, L"disk full");
    zoph::script::ReleaseHeldLogins();
    Settle();
    EXPECT_EQ(ErrorLine(), LogicText("IDS_LOGIN_STORE_UNWRITABLE"));
    EXPECT_TRUE(Driver().State(Item(IDC_BUTTON_LOGIN)).visible);
    // The server's acceptance is not enough: with the save refused, the client stays offline.
    EXPECT_EQ(LOGIN_STATE_OFFLINE, Logic()->GetLoginState());
}

TEST_F(StoreFaultE2E, WithoutAUsableKeyFileRememberPasswordIsUntickedAndTheUserToldOnce)
{
    // XDG_CONFIG_HOME must be set, as a std::string cannot be made from a null pointer.
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/win32-dpapi";
    const std::string key = folder + "/key";
    // Each row has one thing wrong: 16 bytes with mode 0600, 32 bytes with mode 0644, or a link to
    // a file whose size and mode are both right.
    const struct {
        const char* name;
        std::function<void()> make;
    } rows[] = {
        {"a key of the wrong size", [&] {
             testenv::WriteFile(key, std::string(16, 'k'));
             ::chmod(key.c_str(), 0600);
         }},
        {"a key others may read", [&] {
             testenv::WriteFile(key, std::string(32, 'k'));
             ::chmod(key.c_str(), 0644);
         }},
        {"a link to a key", [&] {
             testenv::WriteFile(folder + "/real", std::string(32, 'k'));
             ::chmod((folder + "/real").c_str(), 0600);
             ASSERT_EQ(::symlink((folder + "/real").c_str(), key.c_str()), 0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        zoph::script::Reset();
        // The star answers whichever account signs in, here 1001; the registration is still looked
        // up by the reply's SIP user.
        zoph::script::AddLoginAnswer(L"*", LoginAnswer::Success(AcceptedReply()));
        zoph::script::SetRegistration(kSipUser, {{{ZOPH_REG_STATE_REGISTERED}}, 0});
        ::unlink(key.c_str());
        ::unlink((folder + "/real").c_str());
        ::mkdir(folder.c_str(), 0700);
        // The key file is in place before the store is seeded and the client started.
        row.make();
        SeedStore({"1001"}, "1001", {{"1001", "secret12"}}, {kMain}, "Main");
        Start();
        ASSERT_NE(nullptr, OpenShown());
        Settle();
        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(Item(IDC_CHECK_PASSWORD)));
        EXPECT_EQ(ErrorLine(), LogicText("IDS_LOGIN_PASSWORD_NOT_KEPT"));

        // Ticked again by the user, the password is still not kept, and
        // the user is not told a second time.
        ASSERT_TRUE(mfc::driver::ClickButton(Driver(), Item(IDC_CHECK_PASSWORD)));
        SignIn(L"1001", L"pa55");
        EXPECT_EQ(LOGIN_STATE_ONLINE, Logic()->GetLoginState());
        // Nothing was shown besides the error line, neither after opening nor after signing in.
        EXPECT_TRUE(Driver().Shown().empty());
        Stop();
        // Read after Stop, so the checks see what the client finally left: the general setting
        // off, the account's own flag off, and the typed password nowhere in its entry. The tag's
        // spelling is the stored one and has to match.
        SeededStore store(Store());
        EXPECT_EQ(store.Value("RememberPassWord"), "0");
        EXPECT_EQ(store.Value("1001").find("pa55"), std::string::npos);
        EXPECT_NE(store.Value("1001").find("<Remeber>0</Remeber>"), std::string::npos);
    }
}

TEST_F(StoreFaultE2E, AStoreOfTheEarlierUnencryptedFormOpensWithItsHistoryAndIsEncryptedAfter)
{
    clienttest::WriteUnencryptedStore(Store(), {"1001", "1002"});
    // Shows that the store starts out readable without a key; without this, the opposite check at
    // the end would prove nothing.
    ASSERT_TRUE(clienttest::ReadsWithoutKey(Store()));
    Start();
    ASSERT_NE(nullptr, OpenShown());
    EXPECT_EQ((std::vector<std::wstring>{L"1001", L"1002"}), mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).items);
    Stop();
    EXPECT_FALSE(clienttest::ReadsWithoutKey(Store()));
    // Opened with the usual store password, the encrypted file still lists both numbers in their
    // old order.
    EXPECT_EQ((std::vector<std::string>{"1001", "1002"}), SeededStore(Store()).List("HistoryNumber"));
}
