// The documents the login window builds and reads.
#include "loginui_rules/LoginDocuments.h"

#include <gtest/gtest.h>

#include <climits>

using namespace loginui;

namespace {
// Gives a fixed, non-empty name, so that the rows of the address check differ only in address and
// port.
AdvanceFields Server(const std::string& ip, const std::string& port)
{
    AdvanceFields fields;
    fields.serverName = "n";
    fields.serverIP = ip;
    fields.serverPort = port;
    return fields;
}
// The exact prefix of a built document, including the line break after the declaration.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";
}

// Builds the document and reads it back with the parser, so the order, the names and the values
// are checked without comparing the whole text.
TEST(LoginDocuments, LoginInfoHoldsItsFourFieldsInOrderAfterTheDeclaration)
{
    // The password holds markup characters on purpose. It must come back unchanged from the
    // parser, which works only if the builder escapes it.
    const std::string doc = BuildLoginInfo(1, 0, "1001", "pw<&>");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(0u, doc.rfind(kDecl, 0));
    CMarkupSTL read;
    ASSERT_TRUE(read.SetDoc(doc));
    ASSERT_TRUE(read.FindElem("LoginInfo"));
    const char* const names[] = {"AutoLogin", "RememberPassWord", "CurrentNumber", "PassWord"};
    const char* const values[] = {"1", "0", "1001", "pw<&>"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(read.FindChildElem()) << i;
        EXPECT_EQ(names[i], read.GetChildTagName());
        EXPECT_EQ(values[i], read.GetChildData());
    }
    // A fifth field would be found here.
    EXPECT_FALSE(read.FindChildElem());
}

TEST(LoginDocuments, AdvanceInfoCarriesTheSelfSetServersOnlyWhenSetBySelf)
{
    // The six self-set values are filled for both rows, so their absence in the first row can come
    // only from the flag being 0.
    AdvanceFields fields{"Main", "10.0.0.1", "5060", 0, "m", "1", "s", "2", "v", "3"};
    struct Row {
        int setBySelf;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {0, {"ServerName", "ServerIP", "ServerPort", "SetBySelf"}},
        {1,
         {"ServerName", "ServerIP", "ServerPort", "SetBySelf", "MsgServerIP", "MsgServerPort", "SoftServerIP",
          "SoftServerPort", "VideoServerIP", "VideoServerPort"}},
    };
    for (const Row& row : rows) {
        fields.setBySelf = row.setBySelf;
        const std::string doc = BuildAdvanceInfo(fields);
        EXPECT_EQ(0u, doc.rfind(kDecl, 0));
        CMarkupSTL read;
        ASSERT_TRUE(read.SetDoc(doc));
        ASSERT_TRUE(read.FindElem("AdvanceInfo"));
        std::vector<std::string> names;
        // Each call moves on to the next child, so the names are collected in document order and a
        // misplaced element fails as well as a missing one.
        while (read.FindChildElem())
            names.push_back(read.GetChildTagName());
        EXPECT_EQ(row.names, names);
        // The address check must accept both forms, since address and port are written whatever
        // the flag is.
        EXPECT_TRUE(CheckServerAddress(doc));
    }
}

// Both values must be there and not empty, with the address first. In the last row both are filled
// but the port stands before the address, and the check still fails. A document that is empty or
// has an unclosed root fails too.
TEST(LoginDocuments, TheAddressCheckWantsAddressAndPort)
{
    struct Row {
        const char* name;
        std::string doc;
        bool ok;
    };
    const Row rows[] = {
        {"both", BuildAdvanceInfo(Server("1.2.3.4", "5060")), true},
        {"no address", BuildAdvanceInfo(Server("", "5060")), false},
        {"no port", BuildAdvanceInfo(Server("1.2.3.4", "")), false},
        {"empty document", "", false},
        {"not a document", "<AdvanceInfo>", false},
        {"port before address does not read", "<AdvanceInfo><ServerPort>1</ServerPort><ServerIP>a</ServerIP></AdvanceInfo>", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.ok, CheckServerAddress(row.doc)) << row.name;
}

TEST(LoginDocuments, StoredDocumentsReadWithMissingPartsEmpty)
{
    CMarkupSTL history;
    ASSERT_TRUE(history.SetDoc(kDecl + "<HistoryNumberList><HistoryNumber>1</HistoryNumber><HistoryNumber>2</HistoryNumber>"
                                        "<CurrentNumber>2</CurrentNumber></HistoryNumberList>"));
    const HistoryList list = ReadHistory(history);
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), list.numbers);
    EXPECT_EQ("2", list.current);
    // Never given a document; reading it must yield an empty list.
    CMarkupSTL empty;
    EXPECT_TRUE(ReadHistory(empty).numbers.empty());

    struct Row {
        const char* doc;
        int autoLogin;
        int remember;
        const char* password;
    };
    // Numbers are read strictly: text such as yes gives 0, and 4294967297, which is 2 to the 32nd
    // plus 1, gives 0 and not the 1 that cutting it to 32 bits would leave. INT_MIN still fits and
    // is kept. The remember value 2 stays 2, so it is not reduced to a yes or no. Under another
    // root nothing is read.
    const Row rows[] = {
        {"<LoginInfo><AutoLogin>1</AutoLogin><RememberPassWord>1</RememberPassWord><PassWord>p</PassWord></LoginInfo>", 1, 1, "p"},
        {"<LoginInfo><AutoLogin>yes</AutoLogin><RememberPassWord>2</RememberPassWord></LoginInfo>", 0, 2, ""},
        {"<LoginInfo/>", 0, 0, ""},
        {"<LoginInfo><AutoLogin>4294967297</AutoLogin><RememberPassWord>-2147483648</RememberPassWord></LoginInfo>",
         0, INT_MIN, ""},
        {"<Other><AutoLogin>1</AutoLogin></Other>", 0, 0, ""},
    };
    for (const Row& row : rows) {
        CMarkupSTL doc;
        doc.SetDoc(row.doc);
        const StoredLogin login = ReadStoredLogin(doc);
        EXPECT_EQ(row.autoLogin, login.autoLogin) << row.doc;
        EXPECT_EQ(row.remember, login.rememberPassword) << row.doc;
        EXPECT_EQ(row.password, login.password) << row.doc;
    }
}

TEST(LoginDocuments, TheServerListReadsEachServerAfterItsNameAndTheDefaultAfterTheLast)
{
    // A server with all ten values, so it counts as complete.
    const std::string a = "<ServerList><ServerName>A</ServerName><ServerIP>10.0.0.1</ServerIP><ServerPort>80</ServerPort>"
                          "<SetBySelf>1</SetBySelf><MsgServerIP>m</MsgServerIP><MsgServerPort>1</MsgServerPort>"
                          "<SoftServerIP>s</SoftServerIP><SoftServerPort>2</SoftServerPort>"
                          "<VideoServerIP>v</VideoServerIP><VideoServerPort>3</VideoServerPort></ServerList>";
    // No name: its values are searched from its first child.
    const std::string unnamed = "<ServerList><ServerIP>10.0.0.2</ServerIP><ServerPort>81</ServerPort></ServerList>";
    struct Row {
        const char* name;
        std::string doc;
        bool readable;
        std::vector<std::string> names;  // "-" for a server without one
        // One flag per server, in the order of names. The unnamed server lacks SetBySelf and the
        // six values after it, so its flag is false.
        std::vector<bool> complete;
        // A missing default and an empty one are different results: the row without servers has an
        // empty DefaultLoginServer and expects hasDefault to be true with empty text.
        const char* defaultServer;  // nullptr: none
    };
    const Row rows[] = {
        {"two servers", "<AdvanceInfo>" + a + unnamed + "<DefaultLoginServer>A</DefaultLoginServer></AdvanceInfo>",
         true, {"A", "-"}, {true, false}, "A"},
        {"the default before a server is not read",
         "<AdvanceInfo><DefaultLoginServer>A</DefaultLoginServer>" + a + "</AdvanceInfo>", true, {"A"}, {true}, nullptr},
        {"no servers", "<AdvanceInfo><DefaultLoginServer/></AdvanceInfo>", true, {}, {}, ""},
        {"another root", "<LoginInfo>" + a + "</LoginInfo>", false, {}, {}, nullptr},
        {"empty", "", false, {}, {}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMarkupSTL doc;
        // The result is not asserted because one row is an empty document; ReadServerList has to
        // report that through readable.
        doc.SetDoc(row.doc);
        const ServerList list = ReadServerList(doc);
        EXPECT_EQ(row.readable, list.readable);
        std::vector<std::string> names;
        std::vector<bool> complete;
        for (const ServerEntry& server : list.servers) {
            names.push_back(server.named ? server.name : "-");
            complete.push_back(server.complete);
        }
        EXPECT_EQ(row.names, names);
        EXPECT_EQ(row.complete, complete);
        EXPECT_EQ(row.defaultServer != nullptr, list.hasDefault);
        // Without a default the text must be empty too, not just the flag false.
        EXPECT_EQ(row.defaultServer != nullptr ? row.defaultServer : "", list.defaultServer);
    }

    // The rows above compare only names and flags; this part compares the values themselves.
    CMarkupSTL doc;
    doc.SetDoc("<AdvanceInfo>" + a + unnamed + "</AdvanceInfo>");
    const ServerList list = ReadServerList(doc);
    ASSERT_EQ(2u, list.servers.size());
    const ServerEntry& first = list.servers[0];
    // The values are all different except the two that are 1, so nearly every mix-up of two fields
    // would show.
    EXPECT_EQ((std::vector<std::string>{"10.0.0.1", "80", "1", "m", "1", "s", "2", "v", "3"}),
              (std::vector<std::string>{first.serverIP, first.serverPort, first.setBySelf, first.msgServerIP,
                                        first.msgServerPort, first.softServerIP, first.softServerPort,
                                        first.videoServerIP, first.videoServerPort}));
    // Having no name must not cost the unnamed server its first value.
    EXPECT_EQ("10.0.0.2", list.servers[1].serverIP);
    EXPECT_EQ("81", list.servers[1].serverPort);
    // A value that is absent reads as empty text.
    EXPECT_EQ("", list.servers[1].setBySelf);
}

TEST(LoginDocuments, PasswordRecordsReadInBothForms)
{
    struct Row {
        const char* name;
        std::string record;
        int remember;
        const char* password;
    };
    // Contact may be the root or lie one level below it. The tag is spelled Remeber in the record,
    // and the reader depends on that spelling. Pwd is looked for first and Remeber after it, so
    // with the two swapped the password is still read but remember stays 0. A Pwd outside Contact
    // is ignored.
    const Row rows[] = {
        {"as the login logic writes it", "<PassWord><Contact><Pwd>abc</Pwd><Remeber>1</Remeber></Contact></PassWord>", 1, "abc"},
        {"Contact as root", "<Contact><Pwd>abc</Pwd><Remeber>0</Remeber></Contact>", 0, "abc"},
        {"Remeber before Pwd does not read", "<Contact><Remeber>1</Remeber><Pwd>abc</Pwd></Contact>", 0, "abc"},
        {"no Contact", "<PassWord><Pwd>abc</Pwd></PassWord>", 0, ""},
        {"unparsable", "<PassWord><Contact>", 0, ""},
        {"empty", "", 0, ""},
    };
    for (const Row& row : rows) {
        const PasswordRecord record = ReadPassWordRecord(row.record);
        EXPECT_EQ(row.remember, record.remember) << row.name;
        EXPECT_EQ(row.password, record.password) << row.name;
    }
}
