// The settings store and the configuration files: login settings and
// passwords that survive the component, the number history, the server list
// and its one-time take-over from "Config.ini", and the message server's
// files.
#include "LoginFixture.h"

#include "TestEnv.h"

#include "login_rules/PasswordProtection.h"
#include "markup/MarkupSTL.h"
#include "win32/sockets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace logintest;
using ::testing::ElementsAre;

namespace {

const char kPassword[] = "Pw-密码-שלום-9";  // with letters of every language

std::vector<std::pair<std::string, std::string>> LoginInfoChildren(const std::string& number,
                                                                 const std::string& remember,
                                                                 const std::string& password = kPassword)
{
    return {{"AutoLogin", "1"}, {"RememberPassWord", remember}, {"CurrentNumber", number}, {"PassWord", password}};
}

// The order of the children matters: a test below inserts behind the first one and removes the one
// at index 5, MsgServerPort. A child added or moved here would silently change what those rows
// test.
std::vector<std::pair<std::string, std::string>> ServerChildren(const std::string& name, const std::string& setBySelf,
                                                              const std::string& msgIP = "msg.example",
                                                              const std::string& msgPort = "9000")
{
    return {{"ServerName", name},     {"ServerIP", "10.0.0.9"},     {"ServerPort", "8090"},
            {"SetBySelf", setBySelf}, {"MsgServerIP", msgIP},       {"MsgServerPort", msgPort},
            {"SoftServerIP", "s.ip"}, {"SoftServerPort", "5070"},   {"VideoServerIP", "v.ip"},
            {"VideoServerPort", "7000"}};
}

// A server's list has nine items: address, port, the SetBySelf flag, then address and port of the
// message, soft and video servers. With the flag "0" the last six are empty.
const std::vector<std::string> kServerA = {"10.0.0.1", "8080", "0", "", "", "", "", "", ""};
const std::vector<std::string> kServerB = {"10.0.0.2", "8081", "1", "m.ip", "1", "s.ip", "2", "v.ip", "3"};

// Two servers are in the store before the component starts: A with no further servers and B, the
// default, with all of them. Tests that need other contents write them through Stored() or start
// the component again.
class Store : public StartedLoginTest
{
protected:
    void SetUp() override
    {
        // Fixed answers keep the tests off the network. An empty string means that the name does
        // not resolve, which "unresolved.example" relies on.
        win32::SetHostResolver([](const std::string& name) {
            if (name == "msg.example")
                return std::string("192.0.2.7");
            if (name == "localhost")
                return std::string("127.0.0.1");
            return std::string();
        });
        // The servers have to be in the store before Start(), so that the component finds them
        // there.
        SeedServers({{"A", kServerA}, {"B", kServerB}}, "B");
        Start();
    }
    // The resolver is set for the whole process, not for this object, and would otherwise stay in
    // place for the tests that follow.
    void TearDown() override { win32::SetHostResolver(nullptr); }

    int SaveLoginInfo(const std::vector<std::pair<std::string, std::string>>& children)
    {
        CMarkupSTL doc;
        doc.SetDoc(Document("LoginInfo", children));
        return login->SaveLoginInfo(&doc);
    }
    // The document given for the next login and saved by it: Login's
    // result (-1 when the save failed).
    int SaveAdvanceInfo(const std::vector<std::pair<std::string, std::string>>& children)
    {
        CMarkupSTL doc;
        doc.SetDoc(Document("AdvanceInfo", children));
        // Handing the document over succeeds even for contents that are refused later. The checks
        // and the save take place in Login, so that is where a -1 shows up.
        EXPECT_EQ(login->SetAdvanceInfo(&doc), 0);
        return login->Login(kNumber, "pw", 0, 0, 0);
    }
    // Takes any getter with this signature, such as GetAdvanceInfo or GetHistoryNumber.
    // GetLoginInfo has a second parameter and therefore a helper of its own.
    std::string Doc(int (IUIPLoginBasic::*get)(CMarkupSTL*))
    {
        CMarkupSTL doc;
        EXPECT_EQ((login->*get)(&doc), 0);
        return doc.GetDoc();
    }
    std::string LoginInfoDoc(int expected = 0)
    {
        CMarkupSTL doc;
        EXPECT_EQ(login->GetLoginInfo(&doc, L""), expected);
        return doc.GetDoc();
    }
    // The store's lists as a text, for "nothing was written".
    std::string Snapshot()
    {
        TestStore& store = Stored();
        std::string text;
        // C is listed although the store starts without it, so that a server added by a save shows
        // as a difference. A "|" ends each item, so an empty list and a list with one empty item
        // give different texts.
        for (const char* list : {"ServerList", "DefaultLoginServer", "HistoryNumber", "CurrentNumber", "A", "B", "C"}) {
            text += std::string(list) + ":";
            for (const std::string& item : store.List(list))
                text += item + "|";
            text += "\n";
        }
        return text;
    }
};

}  // namespace

TEST_F(Store, LoginSettingsAndTheRememberedPasswordSurviveTheComponent)
{
    // Three saves: the number with its password, another number whose password is not to be kept,
    // then the first number again. The last one decides the current number and the setting "2"
    // read back below.
    ASSERT_EQ(SaveLoginInfo(LoginInfoChildren(kNumber, "1")), 0);
    ASSERT_EQ(SaveLoginInfo(LoginInfoChildren("13900000002", "0", "forget-me")), 0);
    ASSERT_EQ(SaveLoginInfo(LoginInfoChildren(kNumber, "2")), 0);
    // The component is gone after this and the login is fetched anew, so the values read below can
    // come from nowhere but the file.
    Teardown();
    login = Login();
    ASSERT_NE(login, nullptr);

    const std::string doc = LoginInfoDoc();
    EXPECT_EQ(ChildText(doc, "AutoLogin"), "1");
    EXPECT_EQ(ChildText(doc, "RememberPassWord"), "2");
    EXPECT_EQ(ChildText(doc, "CurrentNumber"), kNumber);
    EXPECT_EQ(ChildText(doc, "PassWord"), kPassword);

    // The file holds the password only sealed, and no password at all for
    // a number whose password is not to be remembered.
    TestStore& store = Stored();
    const std::string record = store.Value(kNumber);
    CMarkupSTL parsed;
    ASSERT_TRUE(parsed.SetDoc(record));
    ASSERT_TRUE(parsed.FindElem("PassWord") && parsed.IntoElem() && parsed.FindElem("Contact") &&
                parsed.FindChildElem("Pwd"));
    // rfind with position 0 tests whether the text starts with the prefix; its presence somewhere
    // inside would not do.
    EXPECT_EQ(parsed.GetChildData().rfind(loginpwd::kProtectedPrefix, 0), 0u);
    EXPECT_EQ(loginpwd::UnprotectPassword(parsed.GetChildData()), kPassword);
    ASSERT_TRUE(parsed.FindChildElem("Remeber"));
    // The record holds "1" although the setting saved last was "2". The record's own flag just
    // says whether the password is kept, while RememberPassWord keeps the value as given.
    EXPECT_EQ(parsed.GetChildData(), "1");

    CMarkupSTL forgotten;
    ASSERT_TRUE(forgotten.SetDoc(store.Value("13900000002")));
    ASSERT_TRUE(forgotten.FindElem("PassWord") && forgotten.IntoElem() && forgotten.FindElem("Contact") &&
                forgotten.FindChildElem("Pwd"));
    // The number still gets a record, with an empty password and the flag "0".
    EXPECT_EQ(forgotten.GetChildData(), "");
    ASSERT_TRUE(forgotten.FindChildElem("Remeber"));
    EXPECT_EQ(forgotten.GetChildData(), "0");

    // The raw bytes are searched, not the store's values, so a clear password left over in unused
    // parts of the file would be found too. The password of the store itself must not appear
    // either.
    const std::string file = Read("UCSystem.db");
    for (const char* secret : {kPassword, "forget-me", kStorePassword})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    const std::string trace = TraceBytes();
    for (const char* secret : {kPassword, "forget-me", kStorePassword})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret;
}

TEST_F(Store, APasswordRecordIsHandedOutInClearAndAnOldPlainOneIsSealedAtTheNextSave)
{
    {
        TestStore& store = Stored();
        // A plain record has no prefix before the password, which is how it differs from a sealed
        // one.
        store.SetValue(kNumber, "<PassWord><Contact><Pwd>old-plain</Pwd><Remeber>1</Remeber></Contact></PassWord>");
        // The prefix is right and the Base64 is well formed, but the 60 bytes in it were not made
        // by sealing. The failure therefore comes from the unsealing and not from the decoding.
        store.SetValue("13900000002", "<PassWord><Contact><Pwd>protected:" +
                                          loginpwd::Base64Encode(std::string(60, 'z')) +
                                          "</Pwd><Remeber>1</Remeber></Contact></PassWord>");
        store.SetValue("CurrentNumber", kNumber);
    }
    std::string record = "unchanged";
    // A number without a record is no error: the result is 0 and the output stays untouched, so a
    // caller cannot tell from the result alone whether there was a record.
    EXPECT_EQ(login->GetPassWordInfo("13700000000", record), 0);
    EXPECT_EQ(record, "unchanged");
    ASSERT_EQ(login->GetPassWordInfo(kNumber, record), 0);
    EXPECT_EQ(ChildText(record, "Contact"), "");
    CMarkupSTL doc;
    ASSERT_TRUE(doc.SetDoc(record));
    ASSERT_TRUE(doc.FindElem("PassWord") && doc.IntoElem() && doc.FindElem("Contact"));
    ASSERT_TRUE(doc.FindChildElem("Pwd"));
    EXPECT_EQ(doc.GetChildData(), "old-plain");
    ASSERT_TRUE(doc.FindChildElem("Remeber"));
    EXPECT_EQ(doc.GetChildData(), "1");
    // The plain password is read through the login settings as well, because CurrentNumber names
    // this record.
    EXPECT_EQ(ChildText(LoginInfoDoc(), "PassWord"), "old-plain");

    // A sealed password that does not open reads as none.
    ASSERT_EQ(login->GetPassWordInfo("13900000002", record), 0);
    ASSERT_TRUE(doc.SetDoc(record));
    ASSERT_TRUE(doc.FindElem("PassWord") && doc.IntoElem() && doc.FindElem("Contact") && doc.FindChildElem("Pwd"));
    // The call still answers 0 and gives the whole record, just with an empty password, so the
    // sealed text itself is not handed out as if it were one.
    EXPECT_EQ(doc.GetChildData(), "");

    // The save replaces the plain record by a sealed one. The next check looks at the bytes of the
    // file, so the old text must be gone from there too, not just from the record.
    ASSERT_EQ(SaveLoginInfo(LoginInfoChildren(kNumber, "1", "old-plain")), 0);
    EXPECT_EQ(Read("UCSystem.db").find("old-plain"), std::string::npos);
    EXPECT_EQ(ChildText(LoginInfoDoc(), "PassWord"), "old-plain");
}

TEST_F(Store, APasswordThatCannotBeSealedIsNotKept)
{
    // A key file others may read is refused by the data protection.
    const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/win32-dpapi";
    ::mkdir(folder.c_str(), 0700);
    // The key is replaced after the component has started, so the refusal must be noticed when the
    // password is sealed at the save.
    testenv::WriteFile(folder + "/key", std::string(32, 'k'));
    ::chmod((folder + "/key").c_str(), 0644);

    // The save succeeds all the same: losing the password does not stop the other settings from
    // being kept.
    ASSERT_EQ(SaveLoginInfo(LoginInfoChildren(kNumber, "1")), 0);
    EXPECT_EQ(ChildText(LoginInfoDoc(), "PassWord"), "");
    EXPECT_EQ(Read("UCSystem.db").find(kPassword), std::string::npos);
    // One error record of the save is enough; its text and the number of such records are left
    // open.
    bool traced = false;
    for (const testenv::TraceRecord& record : Trace())
        traced = traced || (record.level == "ERRO" && record.origin == "CUIPLoginBasicComp::SaveLoginInfo");
    EXPECT_TRUE(traced);
}

TEST_F(Store, TheCurrentNumberIsRecordedAndTheHistoryCleared)
{
    {
        TestStore& store = Stored();
        store.SetList("HistoryNumber", {"222", "333", "111"});
    }
    // Setting the number writes nothing by itself as far as this test is concerned;
    // RecordCurLoginNumber() is the call whose result is checked and after which the store is
    // read.
    login->SetHistoryNumber("444");
    ASSERT_EQ(login->RecordCurLoginNumber(), 0);
    login->SetHistoryNumber("555");
    ASSERT_EQ(login->RecordCurLoginNumber(), 0);
    {
        TestStore& store = Stored();
        // Recording leaves the history as it was, and 444 followed by 555 leaves one item: the
        // current number is replaced, not added to.
        EXPECT_THAT(store.List("HistoryNumber"), ElementsAre("222", "333", "111"));
        EXPECT_THAT(store.List("CurrentNumber"), ElementsAre("555"));
    }
    // Clearing empties the current number along with the history.
    ASSERT_EQ(login->ClearHistoryNumber(), 0);
    const std::string doc = Doc(&IUIPLoginBasic::GetHistoryNumber);
    bool found = true;
    // The flag is needed because the text alone cannot tell a missing element from an empty one.
    // After clearing, HistoryNumber is missing, while CurrentNumber is there with no text.
    ChildText(doc, "HistoryNumber", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(ChildText(doc, "CurrentNumber", &found), "");
    EXPECT_TRUE(found);
}

TEST_F(Store, TheServerListIsInStoreOrderThenTheDefaultServer)
{
    const std::string doc = Doc(&IUIPLoginBasic::GetAdvanceInfo);
    CMarkupSTL read;
    ASSERT_TRUE(read.SetDoc(doc));
    ASSERT_TRUE(read.FindElem("AdvanceInfo") && read.IntoElem());
    std::vector<std::string> names;
    while (read.FindElem()) {
        // Gives "tag:name" for each element. One without a ServerName child gives its own text, so
        // both forms can be compared in a single list.
        names.push_back(read.GetTagName() + ":" + (read.FindChildElem("ServerName") ? read.GetChildData() : read.GetData()));
    }
    EXPECT_THAT(names, ElementsAre("ServerList:A", "ServerList:B", "DefaultLoginServer:B"));
}

// When both values are taken, they replace address and port of the default server B, and the file
// keeps its keys with empty values. If one is missing, empty or too long, neither the server nor
// the file is changed.
TEST_F(Store, ConfigIniGivesTheDefaultServerOnceAndOnlyWithBothKeys)
{
    struct Row
    {
        std::string config;
        std::string address;  // what the default server lists
        std::string port;
        std::string left;  // "Config.ini" afterwards
    };
    // The two sides of the limit: 259 characters are still taken, 260 are not.
    const std::string longestAddress(259, 'a');
    const std::string longAddress(260, 'a');
    const Row rows[] = {
        {"[SERVER]\r\nServerIp=172.16.0.1\r\nServerPort=9443\r\n", "172.16.0.1", "9443",
         "[SERVER]\r\nServerIp=\r\nServerPort=\r\n"},
        {"[SERVER]\r\nServerIp=172.16.0.1\r\n", "10.0.0.2", "8081", "[SERVER]\r\nServerIp=172.16.0.1\r\n"},
        {"[SERVER]\r\nServerIp=\r\nServerPort=9443\r\n", "10.0.0.2", "8081",
         "[SERVER]\r\nServerIp=\r\nServerPort=9443\r\n"},
        // Values are at most 259 characters; a longer one is not taken, and
        // the file keeps it.
        {"[SERVER]\r\nServerIp=" + longestAddress + "\r\nServerPort=9443\r\n", longestAddress, "9443",
         "[SERVER]\r\nServerIp=\r\nServerPort=\r\n"},
        {"[SERVER]\r\nServerIp=" + longAddress + "\r\nServerPort=9443\r\n", "10.0.0.2", "8081",
         "[SERVER]\r\nServerIp=" + longAddress + "\r\nServerPort=9443\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.config);
        // A new component, which looks once; the file's name is matched
        // without case.
        Unload();
        // The rows before may have changed server B, so the lists are seeded again, and that
        // before Start() lets a new component look at the file.
        SeedServers({{"A", kServerA}, {"B", kServerB}}, "B");
        Write("config.ini", row.config);
        Start();
        const std::string first = Doc(&IUIPLoginBasic::GetAdvanceInfo);
        CMarkupSTL doc;
        ASSERT_TRUE(doc.SetDoc(first));
        // The second ServerList element is B, the default server, which is the one the file's
        // values go to.
        ASSERT_TRUE(doc.FindElem("AdvanceInfo") && doc.IntoElem() && doc.FindElem("ServerList") &&
                    doc.FindElem("ServerList"));
        ASSERT_TRUE(doc.FindChildElem("ServerIP"));
        EXPECT_EQ(doc.GetChildData(), row.address);
        ASSERT_TRUE(doc.FindChildElem("ServerPort"));
        EXPECT_EQ(doc.GetChildData(), row.port);
        EXPECT_EQ(Read("config.ini"), row.left);
        // Just the first two items may differ from kServerB; the flag and the six items after it
        // stay as they were.
        EXPECT_THAT(Stored().List("B"),
                    ElementsAre(row.address, row.port, "1", "m.ip", "1", "s.ip", "2", "v.ip", "3"));

        // Once per component, whatever the file holds later.
        Write("config.ini", "[SERVER]\r\nServerIp=172.16.9.9\r\nServerPort=1\r\n");
        EXPECT_EQ(Doc(&IUIPLoginBasic::GetAdvanceInfo), first);
        EXPECT_EQ(Read("config.ini"), "[SERVER]\r\nServerIp=172.16.9.9\r\nServerPort=1\r\n");
    }
}

TEST_F(Store, ServersSetByHandWriteTheMessageServersFilesResolved)
{
    struct Row
    {
        const char* msgIP;
        const char* msgPort;
        std::string dcConf;
        const char* imuServerIp;  // nullptr: no "IMUNumConfig.ini"
    };
    const Row rows[] = {
        {"localhost", "9000", "127.0.0.1\r\n9000\r\n", "127.0.0.1"},
        {"msg.example", "9001", "192.0.2.7\r\n9001\r\n", "192.0.2.7"},
        {"unresolved.example", "9002", "unresolved.example\r\n9002\r\n", "unresolved.example"},
        {"", "9003", "9003\r\n", nullptr},
        {"localhost", "", "127.0.0.1\r\n", "127.0.0.1"},
    };
    for (const Row& row : rows) {
        // The rows run in one component, so IMUNumConfig.ini is deleted before each save.
        // Otherwise the file of the row before would hide that the row with an empty address
        // writes none.
        SCOPED_TRACE(row.msgIP);
        ::unlink(Path("IMUNumConfig.ini").c_str());
        ASSERT_EQ(SaveAdvanceInfo(ServerChildren("B", "1", row.msgIP, row.msgPort)), 0);
        EXPECT_EQ(Read("dc.conf"), row.dcConf);
        if (row.imuServerIp != nullptr)
            EXPECT_EQ(Read("IMUNumConfig.ini"), "[system]\r\nServerIp=" + std::string(row.imuServerIp) + "\r\n");
        else
            EXPECT_FALSE(Exists("IMUNumConfig.ini"));
        // The store keeps the message server's name as it was entered; the resolved address goes
        // into the files alone. A name whose address changes is thus resolved again at a later
        // save.
        EXPECT_THAT(Stored().List("B"),
                    ElementsAre("10.0.0.9", "8090", "1", row.msgIP, row.msgPort, "s.ip", "5070", "v.ip", "7000"));
    }
    // No temporary file is left behind.
    EXPECT_EQ(testenv::RunShell("ls '" + Folder() + "' | grep -i -q '\\.tmp$'"), 1) << "a temporary file was left";
}

TEST_F(Store, AdvanceInfoEdgeCasesWriteWhatTheyMayAndNoMore)
{
    using Children = std::vector<std::pair<std::string, std::string>>;
    // Differs from anything the rows could write, so a dc.conf that was written again can be told
    // from one left alone.
    const std::string oldDc = "10.9.9.9\r\n1\r\n";
    struct Row
    {
        const char* name;
        Children children;
        int result;
        bool storeChanged;
        bool filesChanged;
    };
    Children newServer = ServerChildren("C", "1");
    Children withPosition = newServer;
    // The position goes right behind the server's name, as a child of its own; "x2" in the next
    // list is there to show that it must be a number.
    withPosition.insert(withPosition.begin() + 1, {"ServerListPos", "2"});
    Children badPosition = newServer;
    badPosition.insert(badPosition.begin() + 1, {"ServerListPos", "x2"});
    Children noMsgPort = ServerChildren("B", "1");
    // Index 5 is MsgServerPort. A missing port fails the save, whereas a port that is present but
    // empty is accepted and just leaves out its line.
    noMsgPort.erase(noMsgPort.begin() + 5);
    // Two kinds of failure. A bad name or a new server without a valid position is refused before
    // anything is written. With a bad message server the store is changed first and the files are
    // then left alone, so a -1 does not mean that nothing was saved. A line break is refused
    // because dc.conf holds one value per line, and "evil\r\nline" would add a line. The last row
    // must stay last, as the checks after the loop read what it leaves.
    const std::vector<Row> rows = {
        {"new server without a position", newServer, -1, false, false},
        {"new server with a position that is no number", badPosition, -1, false, false},
        {"refused name HistoryNumber", ServerChildren("HistoryNumber", "1"), -1, false, false},
        {"refused name CurrentNumber", ServerChildren("CurrentNumber", "1"), -1, false, false},
        {"refused name ServerList", ServerChildren("ServerList", "1"), -1, false, false},
        {"refused name DefaultLoginServer", ServerChildren("DefaultLoginServer", "1"), -1, false, false},
        {"refused empty name", ServerChildren("", "1"), -1, false, false},
        {"line break in the message server", ServerChildren("B", "1", "evil\r\nline", "9000"), -1, true, false},
        {"line feed in the message port", ServerChildren("B", "1", "msg.example", "90\n00"), -1, true, false},
        {"no message server port", noMsgPort, -1, true, false},
        {"new server with a position", withPosition, 0, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts back servers and files, so that each row is judged by itself whatever the row
        // before has saved.
        SeedServers({{"A", kServerA}, {"B", kServerB}}, "B");
        Stored().SetList("C", {});
        Write("dc.conf", oldDc);
        ::unlink(Path("IMUNumConfig.ini").c_str());
        // Taken after the store was put back and before the save, so a difference can come from
        // the save alone.
        const std::string before = Snapshot();
        EXPECT_EQ(SaveAdvanceInfo(row.children), row.result);
        EXPECT_EQ(Snapshot() != before, row.storeChanged);
        EXPECT_EQ(Read("dc.conf") != oldDc, row.filesChanged);
        EXPECT_EQ(Exists("IMUNumConfig.ini"), row.filesChanged);
    }
    TestStore& store = Stored();
    // Position "2" puts C behind the two servers already there, and saving it also makes it the
    // default.
    EXPECT_THAT(store.List("ServerList"), ElementsAre("A", "B", "C"));
    EXPECT_THAT(store.List("DefaultLoginServer"), ElementsAre("C"));
}

TEST_F(Store, SetBySelfZeroEmptiesTheFurtherServersAndWritesNoFile)
{
    Write("dc.conf", "10.9.9.9\r\n1\r\n");
    // The document names no message, soft or video server, and none is needed while SetBySelf is
    // "0".
    ASSERT_EQ(SaveAdvanceInfo({{"ServerName", "B"}, {"ServerIP", "10.0.0.7"}, {"ServerPort", "80"}, {"SetBySelf", "0"}}),
              0);
    TestStore& store = Stored();
    // B had all its further servers before; they are emptied and not kept for a later switch back
    // to "1".
    EXPECT_THAT(store.List("B"), ElementsAre("10.0.0.7", "80", "0", "", "", "", "", "", ""));
    EXPECT_THAT(store.List("DefaultLoginServer"), ElementsAre("B"));
    // The message server's file of an earlier setting is neither rewritten nor deleted.
    EXPECT_EQ(Read("dc.conf"), "10.9.9.9\r\n1\r\n");
    EXPECT_FALSE(Exists("IMUNumConfig.ini"));
}

TEST_F(Store, NumbersThatNameTheStoresOwnEntriesAreRefused)
{
    // A password record is stored under the number itself, next to the settings. A number called
    // "AutoSD" would overwrite the setting of that name, and so such names are refused, as is the
    // empty one.
    for (const char* number : {"AutoLogin", "RememberPassWord", "CurrentNumber", "AutoSD", "AutoZD", "AutoWaitTime", ""}) {
        SCOPED_TRACE(number);
        {
            // Both entries are set again in each pass, with values that a wrongly accepted save
            // would replace.
            TestStore& store = Stored();
            store.SetValue("AutoSD", "5");
            store.SetValue("CurrentNumber", "13700000000");
        }
        EXPECT_EQ(SaveLoginInfo(LoginInfoChildren(number, "1")), -1);
        TestStore& store = Stored();
        EXPECT_EQ(store.Value("AutoSD"), "5");
        // The refusal comes before the current number is written, so the save does not go through
        // in part.
        EXPECT_EQ(store.Value("CurrentNumber"), "13700000000");
    }
}

TEST_F(Store, DefaultServerEntriesAreWrittenWithoutTouchingTheLists)
{
    // The last argument is the SetBySelf flag. With false the six further values are dropped
    // although they are given, and A ends with "0" and empty items; with true they are kept, as
    // for D.
    ASSERT_EQ(login->SaveDefaultServerIP("A", "10.1.1.1", "81", "m", "82", "s", "83", "v", "84", false), 0);
    ASSERT_EQ(login->SaveDefaultServerIP("D", "10.4.4.4", "91", "m", "92", "s", "93", "v", "94", true), 0);
    // A server's list is stored under its name, so the name "ServerList" would overwrite the list
    // of the servers.
    EXPECT_EQ(login->SaveDefaultServerIP("ServerList", "1", "2", "", "", "", "", "", "", true), -1);
    TestStore& store = Stored();
    EXPECT_THAT(store.List("A"), ElementsAre("10.1.1.1", "81", "0", "", "", "", "", "", ""));
    EXPECT_THAT(store.List("D"), ElementsAre("10.4.4.4", "91", "1", "m", "92", "s", "93", "v", "94"));
    // D now has entries of its own but is not listed, and B stays the default: this call writes a
    // server's values and leaves it to others to list or choose it.
    EXPECT_THAT(store.List("ServerList"), ElementsAre("A", "B"));
    EXPECT_THAT(store.List("DefaultLoginServer"), ElementsAre("B"));
}
