// The settings store when it fails, and what the login window is told: a
// store that does not open, one another program holds, a disk that refuses
// the save; changes made whole or not at all; lists read as far as they may
// be; the host folder's temporary files of a killed run; passwords that
// cannot be kept. And the pure parts behind it.
#include "LoginFixture.h"

#include "TestEnv.h"

#include "login_rules/HostFolderFiles.h"
#include "login_rules/LoginTexts.h"
#include "markup/MarkupSTL.h"
#include "talvik/public/IUICLoginBasic.h"
#include "win32/clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace logintest;
using ::testing::ElementsAre;

namespace {

// The texts of the test's locale table, the file's name put in.
const std::wstring kUnreadable = L"UCSystem.db unreadable, left alone.";
const std::wstring kLocked = L"UCSystem.db locked.";
const std::wstring kUnwritable = L"UCSystem.db unwritable.";
const std::wstring kNotKept = L"No key, no password kept.";

// Nothing is loaded until a test calls Load(), so each test can first damage, lock or fill the
// files that the component will find at its start.
class StoreFault : public LoginTest
{
protected:
    // The texts of the events of this code, in order.
    std::vector<std::wstring> Told(int code) const
    {
        std::vector<std::wstring> texts;
        for (const RecordedEvent& event : Events()) {
            if (event.code == code)
                texts.push_back(event.text);
        }
        return texts;
    }
    // Checks the result against the expected one without ending the test, so a failing read can be
    // made several times in a row.
    std::string LoginInfoDoc(IUIPLoginBasic* login, int expected)
    {
        CMarkupSTL doc;
        EXPECT_EQ(login->GetLoginInfo(&doc, L""), expected);
        return doc.GetDoc();
    }
    int SaveLoginInfo(IUIPLoginBasic* login, const std::string& remember)
    {
        CMarkupSTL doc;
        doc.SetDoc(Document("LoginInfo", {{"AutoLogin", "0"},
                                          {"RememberPassWord", remember},
                                          {"CurrentNumber", kNumber},
                                          {"PassWord", kUserPassword}}));
        return login->SaveLoginInfo(&doc);
    }
    // A key file of the user's that the data protection refuses (others
    // may read it).
    void SpoilKeyFile() const
    {
        // XDG_CONFIG_HOME must be set, as a string cannot be built from a null pointer. The result
        // of mkdir is ignored because the folder may exist already.
        const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/win32-dpapi";
        ::mkdir(folder.c_str(), 0700);
        // The length of the content is not what gets the key refused: the mode 0644 set next lets
        // group and others read the file.
        testenv::WriteFile(folder + "/key", std::string(32, 'k'));
        ::chmod((folder + "/key").c_str(), 0644);
    }
};

}  // namespace

TEST(StoreFaultTexts, NameTheFileInTheirLocalisedText)
{
    EXPECT_EQ(logintexts::StoreFaultKey(ZOPH_E_STORE_UNREADABLE), std::wstring(L"IDS_LOGIN_STORE_UNREADABLE"));
    EXPECT_EQ(logintexts::StoreFaultKey(ZOPH_E_STORE_LOCKED), std::wstring(L"IDS_LOGIN_STORE_LOCKED"));
    EXPECT_EQ(logintexts::StoreFaultKey(ZOPH_E_STORE_UNWRITABLE), std::wstring(L"IDS_LOGIN_STORE_UNWRITABLE"));
    // Other results, success included, give a null key, which is how a store fault is told apart
    // from any other failure.
    for (const HRESULT other : {E_FAIL, E_UNEXPECTED, E_INVALIDARG, S_OK})
        EXPECT_EQ(logintexts::StoreFaultKey(other), nullptr) << other;

    // Only the first %s is replaced, by plain text substitution: "%s and %s, 100%" becomes
    // "UCSystem.db and %s, 100%". Other percent signs stay as they are, so a wrongly translated
    // text cannot make the formatting read arguments that were not passed.
    const struct {
        const wchar_t* format;
        const wchar_t* text;
    } rows[] = {
        {L"The file %s failed.", L"The file UCSystem.db failed."},
        {L"%s", L"UCSystem.db"},
        {L"No name here.", L"No name here."},
        {L"%s and %s, 100%", L"UCSystem.db and %s, 100%"},
        {L"%d %n %s", L"%d %n UCSystem.db"},
        {L"", L""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(logintexts::FormatFileText(row.format, L"UCSystem.db"), row.text) << row.format;
    // Both kinds of separator end the folder part, and a path without any is returned whole.
    EXPECT_EQ(logintexts::FileNameOf(L"/home/u/client/UCSystem.db"), L"UCSystem.db");
    EXPECT_EQ(logintexts::FileNameOf(L"C:\\client\\UCSystem.db"), L"UCSystem.db");
    EXPECT_EQ(logintexts::FileNameOf(L"UCSystem.db"), L"UCSystem.db");
}

// Between the prefix and ".TMP" stand one to four upper-case hexadecimal digits, and case counts
// throughout: "dc1A2B.TMP" matches, while "dc1a2b.TMP", "dc12.tmp", "dc.TMP" with no digit and
// "dc12345.TMP" with five do not. The clean-up deletes by this rule, so widening it would delete
// files of other origin.
TEST(HostFolderFiles, TemporaryFilesAreThePrefixUpToFourHexDigitsAndTMP)
{
    const struct {
        const wchar_t* name;
        bool temporary;
    } rows[] = {
        {L"dc1.TMP", true},     {L"dc1A2B.TMP", true},  {L"dcFFFF.TMP", true},  {L"dc12345.TMP", false},
        {L"dc.TMP", false},     {L"dc1a2b.TMP", false}, {L"dcXY.TMP", false},   {L"dc12.tmp", false},
        {L"xx12.TMP", false},   {L"dc12.TMP.x", false}, {L"dc.conf", false},    {L"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(loginfiles::IsTempFileName(row.name, L"dc"), row.temporary) << row.name;
}

TEST_F(StoreFault, AStoreThatDoesNotOpenIsToldByNameWheneverItIsWantedAndLeftAsItWas)
{
    // Written before Load(), so the component meets the broken file at its first use of the store.
    testenv::WriteFile(Path("UCSystem.db"), "not a store at all");
    Load();
    IUIPLoginBasic* login = Login();
    ASSERT_NE(login, nullptr);
    CMarkupSTL doc;
    // Two different reads fail and two events follow: the fault is reported for each attempt,
    // unlike the password notice, which comes once.
    EXPECT_EQ(login->GetHistoryNumber(&doc), -1);
    EXPECT_EQ(login->GetAdvanceInfo(&doc), -1);
    EXPECT_THAT(Told(LOGIN_EVENT_STORE_FAULT), ElementsAre(kUnreadable, kUnreadable));
    // The bytes must be the same as before. Creating a new store over an unreadable one would
    // destroy whatever could still be recovered from it.
    EXPECT_EQ(testenv::ReadFile(Path("UCSystem.db")), "not a store at all");
}

TEST_F(StoreFault, AStoreAnotherProgramHoldsIsWaitedForThenToldLocked)
{
    SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}}}, "A");
    Load();
    IUIPLoginBasic* login = Login();
    ASSERT_NE(login, nullptr);
    // The open change on the test's own connection holds the lock until CommitChange(), as another
    // program would.
    Stored().BeginChange();
    const int64_t start = win32::NowMs();
    EXPECT_EQ(SaveLoginInfo(login, "0"), -1);
    // The save keeps trying for at least two seconds before it gives up, so this test takes that
    // long. No upper limit is checked.
    EXPECT_GE(win32::NowMs() - start, 2000);
    EXPECT_THAT(Told(LOGIN_EVENT_STORE_FAULT), ElementsAre(kLocked));
    // Let go, the same save goes through.
    Stored().CommitChange();
    EXPECT_EQ(SaveLoginInfo(login, "0"), 0);
    EXPECT_EQ(Stored().Value("CurrentNumber"), kNumber);
}

TEST_F(StoreFault, ASaveTheDiskRefusesAfterTheServerAcceptedIsToldAsThatNotAsARegistrationFailure)
{
    SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}}}, "A");
    Load();
    // The reply is held back so that the failures can be prepared between the start of the login
    // and its answer. Without this, saves made while the login starts could use them up.
    zoph::script::AddLoginAnswer(L"*", zoph::script::LoginAnswer::Success(SampleReply()).Held());
    GiveDocuments();
    ASSERT_EQ(StartLogin(), 0);
    // The history's save and the servers' save after the reply.
    for (int save = 0; save < 2; ++save)
        zoph::script::FailCall(L"ZophUserCfg", L"BeginTrans", ZOPH_E_STORE_UNWRITABLE, L"disk full");
    // The reply is handled from here on, and its two saves meet the two prepared failures.
    zoph::script::ReleaseHeldLogins();
    Settle();
    // The accepted reply is still announced first, then one fault for each refused save.
    EXPECT_THAT(EventCodes(), ElementsAre(LOGIN_EVENT_REPLY, LOGIN_EVENT_STORE_FAULT, LOGIN_EVENT_STORE_FAULT));
    EXPECT_THAT(Told(LOGIN_EVENT_STORE_FAULT), ElementsAre(kUnwritable, kUnwritable));
    // The login stops before the SIP registration: no AddReg is made, and the state goes back to
    // offline.
    EXPECT_TRUE(EngineCalls(L"ZophSipStack", L"AddReg").empty());
    EXPECT_EQ(Login()->GetLoginState(), LOGIN_STATE_OFFLINE);
}

TEST_F(StoreFault, TheHistoryMoveIsOneChangeThatAFailureUndoesWhole)
{
    SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}}}, "A");
    // The number stands in the middle so that a move can be seen: 1001, number, 1003 becomes 1001,
    // 1003, number.
    Stored().SetList("HistoryNumber", {"1001", kNumber, "1003"});
    Load();
    // The server refuses this login, yet the number is moved all the same, so the move does not
    // depend on a successful login.
    zoph::script::AddLoginAnswer(L"*", zoph::script::LoginAnswer::Failure(401, 53));
    // The failing pass must come first: it leaves the list as it was, and the second pass can
    // start from the same order.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the number's putting back fails" : "nothing fails");
        // The number is taken out, then put back at the end.
        if (fails)
            zoph::script::FailCall(L"ZophUserCfg", L"InsertListItem", E_FAIL, L"the list is full");
        GiveDocuments();
        ASSERT_EQ(StartLogin(), 0);
        Settle();
        const std::vector<std::string> moved = {"1001", "1003", kNumber};
        const std::vector<std::string> kept = {"1001", kNumber, "1003"};
        EXPECT_EQ(Stored().List("HistoryNumber"), fails ? kept : moved);
    }
}

TEST_F(StoreFault, ListsAreReadAsFarAsTheyMayBeAndWhatIsBeyondStaysInTheFile)
{
    // Makes 65540 items, four more than are read. Item 1, counted from 0, is then replaced by one
    // of 260 bytes, which is too long to be taken.
    std::vector<std::string> history;
    for (int i = 0; i < 65536 + 4; ++i)
        history.push_back(std::to_string(13800000000LL + i));
    const std::string tooLong(260, '9');
    history[1] = tooLong;
    Stored();  // the store made, before another program writes into it
    clienttest::WriteListDirectly(Path("UCSystem.db"), "HistoryNumber", history);
    // The second server's name is too long as well, so the server list has one entry to give and
    // one to skip.
    SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}},
                 {std::string(300, 'S'), {"10.0.0.2", "8081", "0", "", "", "", "", "", ""}}},
                "A");
    // Closes the test's own connection, so that the component opens the file as it lies on disk.
    CloseStore();
    Load();
    IUIPLoginBasic* login = Login();
    ASSERT_NE(login, nullptr);

    CMarkupSTL doc;
    ASSERT_EQ(login->GetHistoryNumber(&doc), 0);
    size_t numbers = 0;
    doc.ResetPos();
    ASSERT_TRUE(doc.FindElem());
    while (doc.FindChildElem("HistoryNumber")) {
        EXPECT_NE(doc.GetChildData(), tooLong);
        ++numbers;
    }
    // Of the first 65536 items the one that is too long is skipped, which leaves 65535. No item
    // from beyond the limit moves up to take its place.
    EXPECT_EQ(numbers, 65536u - 1);
    ASSERT_EQ(login->GetAdvanceInfo(&doc), 0);
    EXPECT_EQ(doc.GetDoc().find(std::string(300, 'S')), std::string::npos);
    EXPECT_NE(doc.GetDoc().find("<ServerName>A</ServerName>"), std::string::npos);

    // The items in these texts are counted from 0, so "item 1" is the second entry of either list.
    EXPECT_TRUE(clienttest::TraceHolds("the list HistoryNumber holds 65540 items; those from 65536 on are left"));
    EXPECT_TRUE(clienttest::TraceHolds("item 1 of the list HistoryNumber is 260 bytes long"));
    EXPECT_TRUE(clienttest::TraceHolds("item 1 of the list ServerList is 300 bytes long"));
    // Nothing was taken out of the file.
    EXPECT_EQ(Stored().List("HistoryNumber"), history);
}

TEST_F(StoreFault, ALeftoverTemporaryFileOfTheHostFolderGoesAtTheNextStartAndNothingElse)
{
    for (const char* leftover : {"dc1.TMP", "dc1A2B.TMP", "dcFFFF.TMP"})
        Write(leftover, "half a dc.conf");
    for (const char* kept : {"dc12345.TMP", "dcxy.TMP", "other.TMP", "dc.conf"})
        Write(kept, "kept");
    // Both names fit the pattern, but one is a folder and the other a symbolic link to dc.conf.
    // The clean-up must leave both, and dc.conf itself must stay as well.
    ASSERT_EQ(::mkdir(Path("dc12.TMP").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(Path("dc.conf").c_str(), Path("dc13.TMP").c_str()), 0);
    Load();
    // The clean-up is done by the time the login is available; nothing else is called before the
    // files are checked.
    ASSERT_NE(Login(), nullptr);
    for (const char* leftover : {"dc1.TMP", "dc1A2B.TMP", "dcFFFF.TMP"})
        EXPECT_FALSE(Exists(leftover)) << leftover;
    for (const char* kept : {"dc12345.TMP", "dcxy.TMP", "other.TMP", "dc.conf", "dc12.TMP", "dc13.TMP"})
        EXPECT_TRUE(Exists(kept)) << kept;
}

TEST_F(StoreFault, WithoutAUsableKeyTheRememberedPasswordIsNotKeptAndTheWindowIsToldOnce)
{
    // Each pass runs with a new component and a new store, since the notice is given once per
    // component.
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember ? "the password to be remembered" : "the password not to be remembered");
        Stored().SetValue("RememberPassWord", remember ? "1" : "0");
        Stored().SetValue("CurrentNumber", kNumber);
        SpoilKeyFile();
        Load();
        IUIPLoginBasic* login = Login();
        ASSERT_NE(login, nullptr);
        // Two reads and a save follow each other, so a notice given at each of them would show up
        // as more than one event.
        LoginInfoDoc(login, -1);
        LoginInfoDoc(login, -1);
        // The save itself succeeds: without a key just the password is dropped, and the caller
        // does not see an error.
        ASSERT_EQ(SaveLoginInfo(login, remember ? "1" : "0"), 0);
        // With nothing to remember there is nothing lost, and so the window is not told.
        EXPECT_EQ(Told(LOGIN_EVENT_PASSWORD_NOT_KEPT),
                  remember ? std::vector<std::wstring>{kNotKept} : std::vector<std::wstring>{});
        // Stored as "0" even when "1" was asked for, so that the next start does not expect a
        // password that was not kept.
        EXPECT_EQ(Stored().Value("RememberPassWord"), "0");
        const std::string record = Stored().Value(kNumber);
        EXPECT_NE(record.find("<Remeber>0</Remeber>"), std::string::npos) << record;
        EXPECT_EQ(record.find(kUserPassword), std::string::npos);
        // The component lets go of the store before its file is deleted, and the test's own
        // connection is closed after that; the next pass then starts from an empty store.
        Unload();
        ::unlink(Path("UCSystem.db").c_str());
        CloseStore();
    }
}
