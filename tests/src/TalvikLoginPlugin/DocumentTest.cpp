// The login documents: how they are read (children in order, each searched
// forward, a missing one stopping the reading), how they are written, and
// the stored form of passwords.
#include "LoginFixture.h"

#include "TestEnv.h"

#include "login_rules/LoginDocuments.h"
#include "login_rules/PasswordProtection.h"
#include "markup/MarkupSTL.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <sys/stat.h>

using namespace logintest;

namespace {


// Tests the login documents at two levels: the free functions of logindoc and loginpwd against
// tables of texts, and the running component, where documents are saved to the store and built
// back from it. The rule behind most tables is that reading goes forward: a child standing before
// the current position is not found any more. A save writes values as it reads them, so a missing
// child ends it with -1 and leaves the earlier values stored. The component tests share one store
// within a test, so its values are reset before each row.
std::string LoginInfo(const std::vector<std::pair<std::string, std::string>>& children)
{
    return Document("LoginInfo", children);
}

// The children stand in the order the reading expects. The set is also used under a wrong root,
// where the root is then the one reason for failing.
const std::vector<std::pair<std::string, std::string>> kFullLoginInfo = {
    {"AutoLogin", "1"}, {"RememberPassWord", "1"}, {"CurrentNumber", kNumber}, {"PassWord", "pw-1"}};

}  // namespace

TEST(ChildReader, ReadsChildrenInOrderEachAfterTheOneBefore)
{
    struct Row
    {
        const char* text;
        bool opens;
        // Names and expected values belong together by index. A text that does not open has
        // neither, so its row ends with the Open check.
        std::vector<const char*> names;
        std::vector<std::optional<std::string>> values;
    };
    // An absent child gives nullopt, while the empty element B gives an empty string; the two must
    // stay apart. A repeated name is found once per element, so a third search for A after two
    // fails. Entities are decoded, turning "x &amp; y" into "x & y".
    const Row rows[] = {
        {"<R><A>1</A><B>2</B><C>3</C></R>", true, {"A", "B", "C"}, {"1", "2", "3"}},
        // Out of order: C stands before B, where the search for it starts.
        {"<R><A>1</A><C>3</C><B>2</B></R>", true, {"A", "B", "C"}, {"1", "2", std::nullopt}},
        // A missing child leaves the position: the next one is still found.
        {"<R><A>1</A><C>3</C></R>", true, {"A", "B", "C"}, {"1", std::nullopt, "3"}},
        {"<R><A>1</A><A>2</A></R>", true, {"A", "A", "A"}, {"1", "2", std::nullopt}},
        {"<R><A>x &amp; y</A><B/></R>", true, {"A", "B"}, {"x & y", ""}},
        {"<Other><A>1</A></Other>", false, {}, {}},
        {"<R><A>1</A>", false, {}, {}},
        {"", false, {}, {}},
        {"not xml", false, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        logindoc::ChildReader reader;
        // Open refuses another root as well as text that is cut off or no XML, before a child is
        // asked for.
        ASSERT_EQ(reader.Open(row.text, "R"), row.opens);
        for (size_t i = 0; i < row.names.size(); ++i)
            EXPECT_EQ(reader.Next(row.names[i]), row.values[i]) << row.names[i];
    }
}

TEST(AdvanceInfo, TheSingleServerFormReadsEachChildAfterTheOneBefore)
{
    using Children = std::vector<std::pair<std::string, std::string>>;
    struct Row
    {
        const char* name;
        std::string text;
        // Unset means that the child was not found, which is not the same as a child that is there
        // and empty.
        std::optional<std::string> serverName, serverListPos, serverIP, serverPort, setBySelf, videoServerPort;
    };
    const Children full = {{"ServerName", "A"},      {"ServerListPos", "2"},       {"ServerIP", "10.0.0.1"},
                           {"ServerPort", "8080"},   {"SetBySelf", "1"},           {"MsgServerIP", "m"},
                           {"MsgServerPort", "1"},   {"SoftServerIP", "s"},        {"SoftServerPort", "2"},
                           {"VideoServerIP", "v"},   {"VideoServerPort", "3"}};
    // With the port first, the missing name and position leave the search at the start, ServerIP
    // is found as the second child, and no ServerPort stands after it. With the address first,
    // finding ServerName moves past ServerIP, which is then missing too.
    const std::vector<Row> rows = {
        {"all of them", Document("AdvanceInfo", full), "A", "2", "10.0.0.1", "8080", "1", "3"},
        // Without a name or a position the search goes on from where it was.
        {"only the address", Document("AdvanceInfo", {{"ServerIP", "10.0.0.2"}, {"ServerPort", "80"}}),
         std::nullopt, std::nullopt, "10.0.0.2", "80", std::nullopt, std::nullopt},
        {"the port before the address", Document("AdvanceInfo", {{"ServerPort", "80"}, {"ServerIP", "10.0.0.2"}}),
         std::nullopt, std::nullopt, "10.0.0.2", std::nullopt, std::nullopt, std::nullopt},
        {"the address before the name", Document("AdvanceInfo", {{"ServerIP", "10.0.0.2"}, {"ServerName", "A"}}),
         "A", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<logindoc::AdvanceInfo> read = logindoc::ReadAdvanceInfo(row.text);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->serverName, row.serverName);
        EXPECT_EQ(read->serverListPos, row.serverListPos);
        EXPECT_EQ(read->serverIP, row.serverIP);
        EXPECT_EQ(read->serverPort, row.serverPort);
        EXPECT_EQ(read->setBySelf, row.setBySelf);
        EXPECT_EQ(read->videoServerPort, row.videoServerPort);
    }
    // All the children are there and in order; the wrong root alone makes the reading fail.
    EXPECT_FALSE(logindoc::ReadAdvanceInfo(Document("LoginInfo", full)));
    EXPECT_FALSE(logindoc::ReadAdvanceInfo("<AdvanceInfo><ServerIP>"));
}

TEST(PassWordRecord, IsPassWordWithContactHoldingPwdThenRemeber)
{
    const std::string record = logindoc::BuildPassWordRecord("protected:AAAA", "1");
    // rfind with position 0 can match at the very start only, so this asks whether the record
    // begins with the declaration.
    EXPECT_EQ(record.rfind(kLoginDocDeclaration, 0), 0u);
    CMarkupSTL doc;
    ASSERT_TRUE(doc.SetDoc(record));
    ASSERT_TRUE(doc.FindElem("PassWord"));
    ASSERT_TRUE(doc.IntoElem());
    ASSERT_TRUE(doc.FindElem("Contact"));
    // Each FindChildElem steps to the next child, so the calls check the order as well as the
    // names. The failing third call shows that there are just two.
    ASSERT_TRUE(doc.FindChildElem());
    EXPECT_EQ(doc.GetChildTagName(), "Pwd");
    EXPECT_EQ(doc.GetChildData(), "protected:AAAA");
    ASSERT_TRUE(doc.FindChildElem());
    // The tag is compared letter for letter. Changing its spelling would break the match with
    // records already stored under it.
    EXPECT_EQ(doc.GetChildTagName(), "Remeber");
    EXPECT_EQ(doc.GetChildData(), "1");
    EXPECT_FALSE(doc.FindChildElem());

    const std::optional<logindoc::PassWordRecord> read = logindoc::ReadPassWordRecord(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pwd, "protected:AAAA");
    EXPECT_EQ(read->remember, "1");
    // The Contact part alone is refused: the PassWord element has to be the root.
    EXPECT_FALSE(logindoc::ReadPassWordRecord("<Contact><Pwd>x</Pwd></Contact>"));
    EXPECT_FALSE(logindoc::ReadPassWordRecord("<PassWord><Contact>"));
}

TEST(Numbers, FlagsPortsAndPositionsReadAsTheDocumentsMeanThem)
{
    // Ten thousand digits fit no integer type, so the readers have to notice the overflow while
    // they go through the text.
    const std::string digits(10000, '9');
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so " 7x" gives 7. Text without a leading number gives 0, but a value outside int
    // gives nullopt, as 2147483648 does, one above INT_MAX. Leading zeros do not count towards an
    // overflow.
    const std::pair<std::string, std::optional<int>> integers[] = {
        {"1", 1},   {"2", 2},   {" 7x", 7},         {"-3", -3},          {"", 0},
        {"abc", 0}, {"+5", 5},  {"0", 0},           {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", std::nullopt},  {"-2147483649", std::nullopt}, {"4294967297", std::nullopt},
        {digits, std::nullopt},        {"000000000000000000000012", 12}};
    // The text is cut to 30 characters so that a failure does not print all ten thousand digits.
    for (const auto& [text, value] : integers)
        EXPECT_EQ(logindoc::LeadingInteger(text), value) << text.substr(0, 30);
    // Ports take neither blanks nor a sign, so " 5060" and "-1" give 0. Above 65535 there is no
    // value: 4294972356 is 2^32 + 5060 and would pass for 5060 if it wrapped to 32 bits.
    const std::pair<std::string, std::optional<long>> ports[] = {
        {"5060", 5060},     {"5060abc", 5060},           {"", 0},        {"x5060", 0},    {" 5060", 0},
        {"-1", 0},          {"65535", 65535},            {"65536", std::nullopt},         {"4294972356", std::nullopt},
        {digits, std::nullopt}, {"0005060", 5060}};
    for (const auto& [text, value] : ports)
        EXPECT_EQ(logindoc::PortNumber(text), value) << text.substr(0, 30);
    // A position must be digits from end to end: "1a" is refused, where LeadingInteger would read
    // 1.
    const std::pair<const char*, std::optional<long>> positions[] = {
        {"0", 0}, {"12", 12}, {"", std::nullopt}, {"-1", std::nullopt}, {"1a", std::nullopt}, {" 1", std::nullopt}};
    for (const auto& [text, value] : positions)
        EXPECT_EQ(logindoc::ListPosition(text), value) << text;
}

TEST(StoredPassword, Base64RoundTripsAndRefusesWhatIsNotBase64)
{
    // Lengths 0 to 3 go through each case of padding. The last string is given with its length of
    // 6 because it starts with a zero byte, which would otherwise end it at once.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                    std::string("\x00\xFF\x80 \xC3\xDC", 6)}) {
        const std::string text = loginpwd::Base64Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(loginpwd::Base64Decode(text), bytes) << text;
    }
    // Four bytes make one full group and one left over: "abc" gives YWJj, and "d" gives ZA with
    // two padding signs.
    EXPECT_EQ(loginpwd::Base64Encode("abcd"), "YWJjZA==");
    // In turn: a length that is no multiple of four, padding inside a group, a character outside
    // the alphabet, more text after the padding, and padding alone.
    for (const char* bad : {"YWJjZA=", "YW=jZA==", "YWJj!A==", "YQ==YQ==", "===="})
        EXPECT_FALSE(loginpwd::Base64Decode(bad)) << bad;
}

TEST(StoredPassword, IsSealedAndOnlyASealedFormThatOpensGivesThePassword)
{
    const std::optional<std::string> stored = loginpwd::ProtectPassword("pw-密码");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->rfind(loginpwd::kProtectedPrefix, 0), 0u);
    // The start of the plain password must not be readable in the stored text.
    EXPECT_EQ(stored->find("pw-"), std::string::npos);
    EXPECT_NE(loginpwd::ProtectPassword("pw-密码"), stored) << "a fresh nonce each time";
    EXPECT_EQ(loginpwd::UnprotectPassword(*stored), "pw-密码");
    // An empty password is stored as empty text, without the prefix of a sealed one.
    EXPECT_EQ(loginpwd::ProtectPassword(""), std::string());

    // Plain text is read as it stands; a sealed form that does not open is
    // no password, never the blob.
    const std::pair<std::string, std::string> rows[] = {
        {"plain-pw", "plain-pw"},
        {"", ""},
        {"protected:", ""},
        {"protected:!!!!", ""},
        {"protected:" + loginpwd::Base64Encode(std::string(48, 'x')), ""},
        {stored->substr(0, stored->size() - 4) + "AAA=", ""},
    };
    // The 48 letters x are good Base64 that was never sealed, so decoding works and opening fails.
    // The last row swaps the final four characters for "AAA=", which still decodes but damages the
    // sealed bytes.
    for (const auto& [text, plain] : rows)
        EXPECT_EQ(loginpwd::UnprotectPassword(text), plain) << text;
}

// Starts the component before each test, so that login and the store are ready for use. Values()
// turns the store into a map of the names that hold something.
class Documents : public StartedLoginTest
{
protected:
    void SetUp() override { Start(); }

    // The store's values that the documents write.
    std::map<std::string, std::string> Values()
    {
        TestStore& store = Stored();
        std::map<std::string, std::string> values;
        for (const char* name :
             {"AutoLogin", "RememberPassWord", "CurrentNumber", "AutoSD", "AutoZD", "AutoWaitTime", kNumber}) {
            const std::string value = store.Value(name);
            // An empty value counts as not written. The row loop below relies on this when it
            // resets the store by writing empty strings.
            if (!value.empty())
                values[name] = value;
        }
        return values;
    }
};

TEST_F(Documents, AreReadInOrderAndStoredAsFarAsTheyRead)
{
    enum class Op { SaveLogin, SaveAuto, SetLogin, SetAdvance };
    struct Row
    {
        const char* name;
        Op op;
        std::string text;
        int result;
        // Names only, in no special order, as the comparison sorts them first.
        std::vector<std::string> stored;  // the value names written
    };
    // "no password" stores the three values read before the missing child, but no record under the
    // number itself. "auto info without AutoZD" stops at the gap, so AutoWaitTime stays unwritten
    // although it is in the document. The two Set operations succeed and write none of these
    // names.
    const std::vector<Row> rows = {
        {"login info", Op::SaveLogin, LoginInfo(kFullLoginInfo), 0,
         {"AutoLogin", "CurrentNumber", "RememberPassWord", kNumber}},
        // RememberPassWord is found past CurrentNumber, which is then
        // searched for after it in vain.
        {"number before remember", Op::SaveLogin,
         LoginInfo({{"AutoLogin", "1"}, {"CurrentNumber", kNumber}, {"RememberPassWord", "1"}, {"PassWord", "x"}}),
         -1, {"AutoLogin", "RememberPassWord"}},
        {"no password", Op::SaveLogin,
         LoginInfo({{"AutoLogin", "0"}, {"RememberPassWord", "1"}, {"CurrentNumber", kNumber}}), -1,
         {"AutoLogin", "CurrentNumber", "RememberPassWord"}},
        {"empty document", Op::SaveLogin, "", -1, {}},
        {"login info under another root", Op::SaveLogin, Document("AutoInfo", kFullLoginInfo), -1, {}},
        {"auto info", Op::SaveAuto,
         Document("AutoInfo", {{"AutoSD", "1"}, {"AutoZD", "0"}, {"AutoWaitTime", "30"}}), 0,
         {"AutoSD", "AutoWaitTime", "AutoZD"}},
        {"auto info without AutoZD", Op::SaveAuto,
         Document("AutoInfo", {{"AutoSD", "1"}, {"AutoWaitTime", "30"}}), -1, {"AutoSD"}},
        {"set login info", Op::SetLogin, LoginInfo(kFullLoginInfo), 0, {}},
        {"set advance info", Op::SetAdvance, Document("AdvanceInfo", {{"ServerName", "A"}}), 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            // Resets what the former row stored; otherwise its values would be taken for writes of
            // this row.
            TestStore& store = Stored();
            for (const char* name :
                 {"AutoLogin", "RememberPassWord", "CurrentNumber", "AutoSD", "AutoZD", "AutoWaitTime", kNumber})
                store.SetValue(name, "");
        }
        CMarkupSTL doc;
        doc.SetDoc(row.text);
        int result = 0;
        switch (row.op) {
        case Op::SaveLogin:
            result = login->SaveLoginInfo(&doc);
            break;
        case Op::SaveAuto:
            result = login->SaveAutoInfo(&doc);
            break;
        case Op::SetLogin:
            result = login->SetLoginInfo(&doc);
            break;
        case Op::SetAdvance:
            result = login->SetAdvanceInfo(&doc);
            break;
        }
        EXPECT_EQ(result, row.result);
        std::vector<std::string> stored;
        // The map hands out its names sorted.
        for (const auto& [name, value] : Values())
            stored.push_back(name);
        std::vector<std::string> expected = row.stored;
        // The place of kNumber among the names depends on its text, so sorting here saves the
        // table from having to know the order.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored, expected);
    }
}

TEST_F(Documents, AreWrittenWithTheDeclarationAndTheirChildrenInOrder)
{
    SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}},
                 {"B", {"10.0.0.2", "8081", "1", "m", "1", "s", "2", "v", "3"}}},
                "B");
    {
        TestStore& store = Stored();
        store.SetValue("AutoSD", "1");
        store.SetValue("AutoZD", "0");
        store.SetValue("AutoWaitTime", "15");
        // The empty entry in the middle must be left out of the written list, which goes from 139
        // straight to 138.
        store.SetList("HistoryNumber", {"139", "", "138"});
        store.SetList("CurrentNumber", {"138"});
    }
    login->SetHistoryNumber("138");
    // The element names of a document, in order, one level per "/".
    auto shape = [](const std::string& text) {
        // A second document is parsed from the text, so the walk does not move the position of the
        // one under test.
        CMarkupSTL doc;
        EXPECT_TRUE(doc.SetDoc(text));
        std::vector<std::string> names;
        // The walk has to begin before the root, since FindElem searches forward from the current
        // position.
        doc.ResetPos();
        if (!doc.FindElem())
            return names;
        names.push_back(doc.GetTagName());
        doc.IntoElem();
        while (doc.FindElem()) {
            std::string name = doc.GetTagName() + "=" + doc.GetData();
            // FindChildElem has already stepped onto the first child here, so its data is taken
            // first and the loop goes on from the second. An element with neither data nor
            // children keeps the plain "name=" form.
            if (doc.GetData().empty() && doc.FindChildElem()) {
                name = doc.GetTagName() + "{" + doc.GetChildData();
                while (doc.FindChildElem())
                    name += "," + doc.GetChildData();
                name += "}";
            }
            names.push_back(name);
        }
        return names;
    };
    using ::testing::ElementsAre;
    CMarkupSTL doc;
    ASSERT_EQ(login->GetAutoInfo(&doc, L""), 0);
    EXPECT_EQ(doc.GetDoc().rfind(kLoginDocDeclaration, 0), 0u);
    EXPECT_THAT(shape(doc.GetDoc()), ElementsAre("AutoInfo", "AutoSD=1", "AutoZD=0", "AutoWaitTime=15"));
    ASSERT_EQ(login->GetHistoryNumber(&doc), 0);
    EXPECT_THAT(shape(doc.GetDoc()),
                ElementsAre("HistoryNumberList", "HistoryNumber=139", "HistoryNumber=138", "CurrentNumber=138"));
    ASSERT_EQ(login->GetAdvanceInfo(&doc), 0);
    EXPECT_EQ(doc.GetDoc().rfind(kLoginDocDeclaration, 0), 0u);
    // A server shows as its name and nine fields in the order they were seeded. Empty fields are
    // written as well, which gives the row of commas after the 0 of server A.
    EXPECT_THAT(shape(doc.GetDoc()), ElementsAre("AdvanceInfo", "ServerList{A,10.0.0.1,8080,0,,,,,,}",
                                                 "ServerList{B,10.0.0.2,8081,1,m,1,s,2,v,3}",
                                                 "DefaultLoginServer=B"));
    ASSERT_EQ(login->GetHeadImgInfo(&doc), 0);
    // Elements without a value are still written, so a reader going forward finds each of them in
    // its place.
    EXPECT_THAT(shape(doc.GetDoc()), ElementsAre("HeadImgInfo", "SerIp=", "Port=", "MuUser=138", "MuPwd="));

    // The copies carry text and position.
    CMarkupSTL given;
    given.SetDoc(Document("AdvanceInfo", {{"ServerName", "B"}, {"ServerIP", "10.0.0.2"}}));
    ASSERT_EQ(login->SetAdvanceInfo(&given), 0);
    CMarkupSTL copy;
    ASSERT_EQ(login->GetCurrentAdvanceInfo(&copy), 0);
    // The given text comes back unchanged, not rebuilt from the fields that were read.
    EXPECT_EQ(copy.GetDoc(), given.GetDoc());
    // Succeeds because the copy's position stands before the root, as it did in the given
    // document.
    EXPECT_TRUE(copy.FindElem("AdvanceInfo"));
}

TEST_F(Documents, WithoutServersTheAdvanceInfoHoldsOnlyTheDefaultServer)
{
    CMarkupSTL doc;
    ASSERT_EQ(login->GetAdvanceInfo(&doc), 0);
    // ChildText gives an empty string for a missing child too, so this cannot tell whether the
    // element is there; the found flag used below can.
    EXPECT_EQ(ChildText(doc.GetDoc(), "DefaultLoginServer"), "");
    EXPECT_EQ(ChildText(doc.GetDoc(), "ServerList"), "");
    bool found = false;
    ChildText(doc.GetDoc(), "ServerList", &found);
    EXPECT_FALSE(found);
    ASSERT_EQ(login->GetHistoryNumber(&doc), 0);
    ChildText(doc.GetDoc(), "HistoryNumber", &found);
    EXPECT_FALSE(found);
    ChildText(doc.GetDoc(), "CurrentNumber", &found);
    // CurrentNumber is written even when there is no number, while HistoryNumber appears only for
    // entries that exist.
    EXPECT_TRUE(found);
}
