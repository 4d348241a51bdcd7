// What the call logic reads of the login and of the host, directly: the
// login reply, the server settings, a port's text, the stores' paths and a
// value of the host's configuration.
#include "HostTest.h"

#include "call_logic/HostConfig.h"
#include "call_logic/LoginData.h"
#include "call_logic/StorePaths.h"

#include "talvik/public/IHostServices.h"
#include "talvik/public/IPluginHost.h"
#include "talvik/public/PluginDefines.h"

#include "markup/MarkupSTL.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using calllogic::LoginAdvInfo;
using calllogic::LoginResultInfo;

namespace {

// A reply's children after the root "data".
std::string Reply(const std::string& children)
{
    // Only the children vary between rows. A row that needs a root other than "data", or broken
    // XML, writes its whole document itself.
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<data>" + children + "</data>";
}

// The user and password are attributes of the terminal, the address and port those of a service
// nested inside it. Whole() repeats these four values, so change both together.
const std::string kTerminal =
    "<service_terminal user=\"sip1001\" pwd=\"sip-Secret-55\"><service addr=\"10.0.0.5\" port=\"5060\"/>"
    "</service_terminal>";

// A partial result. Fields not named here keep their defaults, so comparing a whole struct with it
// also proves that a failed read filled in nothing further on.
LoginResultInfo Parsed(const std::string& prefix, const std::string& area, const std::string& access,
                       const std::string& user = "", const std::string& pwd = "")
{
    LoginResultInfo info;
    info.strNativePrefix = prefix;
    info.strAreaCode = area;
    info.strAccessNumber = access;
    info.strUser = user;
    info.strPassword = pwd;
    return info;
}

// What a complete reply gives. The terminal's user and password each land in two fields: "sip1001"
// is both strUser and strAccountNumber. The service type "3000" stands nowhere in the reply, so it
// does not come from the XML.
LoginResultInfo Whole()
{
    LoginResultInfo info = Parsed("86", "10", "9", "sip1001", "sip-Secret-55");
    info.strServerAddr = "10.0.0.5";
    info.strServerPort = "5060";
    info.strAccountNumber = "sip1001";
    info.strAccountPassword = "sip-Secret-55";
    info.strServiceType = "3000";
    return info;
}

}  // namespace

TEST(CallRules, TheLoginReplyReadsInTheServersOrderAndKeepsWhatItReadBeforeAFailure)
{
    // The expected struct is checked for failing rows too, because a false result still leaves
    // behind what was read up to that point.
    struct Row
    {
        const char* name;
        std::string xml;
        bool ok;
        LoginResultInfo expected;
    };
    const std::string head = "<nativePrefix>86</nativePrefix><areaCode>10</areaCode>";
    // The search only goes forward. With the terminal before outgoingAccCode, 86, 10 and 9 are
    // read, then no terminal follows the 9, so the user stays empty. Without areaCode the read
    // ends after 86, though the access number and the terminal are there. Text that is not well
    // formed gives nothing at all, not even its complete nativePrefix.
    const Row rows[] = {
        {"in order, among others",
         Reply("<staffid>1</staffid>" + head + "<maxPerPBook>5</maxPerPBook><outgoingAccCode>9</outgoingAccCode>" +
               kTerminal + "<faxFileLimit>2</faxFileLimit>"),
         true, Whole()},
        {"not XML", "<data><nativePrefix>86</nativePrefix>", false, {}},
        {"another root", "<reply>" + head + "<outgoingAccCode>9</outgoingAccCode>" + kTerminal + "</reply>", false, {}},
        {"no areaCode", Reply("<nativePrefix>86</nativePrefix><outgoingAccCode>9</outgoingAccCode>" + kTerminal),
         false, Parsed("86", "", "")},
        {"service_terminal before outgoingAccCode", Reply(head + kTerminal + "<outgoingAccCode>9</outgoingAccCode>"),
         false, Parsed("86", "10", "9")},
        {"a terminal without its service",
         Reply(head + "<outgoingAccCode>9</outgoingAccCode><service_terminal user=\"u\" pwd=\"p\"/>"), false,
         Parsed("86", "10", "9", "u", "p")},
        {"the service beside the terminal",
         Reply(head + "<outgoingAccCode>9</outgoingAccCode><service_terminal user=\"u\" pwd=\"p\"/>"
                      "<service addr=\"a\" port=\"1\"/>"),
         false, Parsed("86", "10", "9", "u", "p")},
        {"empty texts", Reply("<nativePrefix/><areaCode/><outgoingAccCode/>" + kTerminal), true,
         [] {
             // An element that is present but empty counts as found: the parse succeeds and only
             // these three texts are empty. A missing element, in contrast, fails it.
             LoginResultInfo info = Whole();
             info.strNativePrefix.clear();
             info.strAreaCode.clear();
             info.strAccessNumber.clear();
             return info;
         }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMarkupSTL doc;
        doc.SetDoc(row.xml);
        // A new struct for each row, so that a value left from the row before cannot pass for one
        // that was read.
        LoginResultInfo info;
        EXPECT_EQ(calllogic::ParseLoginResult(doc, info), row.ok);
        EXPECT_EQ(info, row.expected);
    }
}

TEST(CallRules, TheServerSettingsReadTheSelfSetServersOnlyWhenSetBySelf)
{
    struct Row
    {
        const char* name;
        std::string children;
        bool ok;
        LoginAdvInfo expected;
    };
    const std::string login = "<ServerName>A</ServerName><ServerIP>10.0.0.1</ServerIP><ServerPort>8080</ServerPort>";
    const std::string soft = "<SoftServerIP>10.0.0.8</SoftServerIP><SoftServerPort>5070</SoftServerPort>";
    // Any SetBySelf tried other than 0 asks for the soft switch and video servers, "2" as well as
    // "1"; with 0 they are ignored even when present. Elements in between, such as MsgServerIP,
    // are skipped. A missing port fails the parse, but a port that is no number does not: "80x"
    // gives 80, "port" gives 0 and " 7" gives 7.
    const Row rows[] = {
        {"not set by hand", login + "<SetBySelf>0</SetBySelf>" + soft, true, {"10.0.0.1", 8080, "", 0, "", 0}},
        {"set by hand",
         login + "<SetBySelf>1</SetBySelf><MsgServerIP>m</MsgServerIP>" + soft +
             "<VideoServerIP>10.0.0.9</VideoServerIP><VideoServerPort>7000</VideoServerPort>",
         true, {"10.0.0.1", 8080, "10.0.0.8", 5070, "10.0.0.9", 7000}},
        {"set by hand without the video port",
         login + "<SetBySelf>1</SetBySelf>" + soft + "<VideoServerIP>10.0.0.9</VideoServerIP>", false,
         {"10.0.0.1", 8080, "10.0.0.8", 5070, "10.0.0.9", 0}},
        {"no SetBySelf", login, false, {"10.0.0.1", 8080, "", 0, "", 0}},
        {"the port before the address",
         "<ServerPort>8080</ServerPort><ServerIP>10.0.0.1</ServerIP><SetBySelf>0</SetBySelf>", false,
         {"10.0.0.1", 0, "", 0, "", 0}},
        {"ports as far as they are digits",
         "<ServerIP>h</ServerIP><ServerPort>80x</ServerPort><SetBySelf>2</SetBySelf><SoftServerIP>s</SoftServerIP>"
         "<SoftServerPort>port</SoftServerPort><VideoServerIP>v</VideoServerIP><VideoServerPort> 7</VideoServerPort>",
         true, {"h", 80, "s", 0, "v", 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMarkupSTL doc;
        doc.SetDoc("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<AdvanceInfo>" + row.children + "</AdvanceInfo>");
        LoginAdvInfo servers;
        EXPECT_EQ(calllogic::ParseLoginAdvInfo(doc, servers), row.ok);
        EXPECT_EQ(servers, row.expected);
    }

    // Under another root nothing is read, although a ServerIP is there.
    CMarkupSTL other;
    other.SetDoc("<LoginInfo><ServerIP>h</ServerIP></LoginInfo>");
    LoginAdvInfo servers;
    EXPECT_FALSE(calllogic::ParseLoginAdvInfo(other, servers));
    EXPECT_EQ(servers, LoginAdvInfo{});
}

TEST(CallRules, APortIsItsLeadingDecimalDigitsWithinThirtyTwoBits)
{
    // Leading blanks and one sign are taken, then digits up to the first other character: "12ab"
    // gives 12, and "0x10" stops at the x and gives 0. Values beyond the range are clamped, not
    // wrapped. A text without digits also gives 0, so the result alone does not tell it from a
    // real "0".
    const std::pair<const char*, int32_t> rows[] = {
        {"", 0},          {"5060", 5060},     {"  42", 42},           {"+7", 7},
        {"-3", -3},       {"12ab", 12},       {"ab12", 0},            {"2147483647", INT32_MAX},
        {"99999999999", INT32_MAX},          {"-99999999999", INT32_MIN}, {"0x10", 0},
    };
    for (const auto& [text, port] : rows)
        EXPECT_EQ(calllogic::DecimalPort(text), port) << text;
}

TEST(CallRules, AStoreLiesInTheUserDataFolderOnlyForAPlainAccount)
{
    struct Row
    {
        std::wstring folder;
        std::string account;
        std::wstring path;
    };
    // An empty path means no store. The account becomes part of a file name, so an empty one, dots
    // alone, a separator of either kind, a colon or an embedded NUL is refused. The NUL row passes
    // its length, 3, since the literal alone would end at "a".
    const Row rows[] = {
        {L"/h/", "13800000001", L"/h/userdata/13800000001-ZophCall.db"},
        {L"/h/", "中", L"/h/userdata/\u4E2D-ZophCall.db"},  // the account in the ANSI code page
        {L"", "13800000001", L""},
        {L"/h/", "", L""},
        {L"/h/", "..", L""},
        {L"/h/", ".", L""},
        {L"/h/", "../13800000001", L""},
        {L"/h/", "a\\b", L""},
        {L"/h/", "c:b", L""},
        {L"/h/", std::string("a\0b", 3), L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.account);
        EXPECT_EQ(calllogic::UserStorePath(row.folder, row.account, calllogic::kSettingsStoreSuffix), row.path);
    }
    // The suffix alone tells the two stores of an account apart. The folder has to end with its
    // separator already, and without one the result is empty, not a path relative to the working
    // directory.
    EXPECT_EQ(calllogic::UserStorePath(L"/h/", "1", calllogic::kCallRecordStoreSuffix), L"/h/userdata/1-CallRecord.db");
    EXPECT_EQ(calllogic::UserDataFolder(L"/h/"), L"/h/userdata/");
    EXPECT_EQ(calllogic::UserDataFolder(L""), L"");
}

namespace {

// A configuration service that answers as scripted and counts its uses.
class ScriptedConfig : public IConfigFileService
{
public:
    std::vector<int> lengths;  // what each call answers, in turn
    std::wstring text;         // written into a buffer, as far as it goes
    bool terminate = true;     // a NUL after the text when there is room
    // Throws from GetValue after the call has been counted and noted, so a test can still see that
    // it was made.
    bool raise = false;
    int calls = 0;
    int releases = 0;
    std::vector<std::wstring> asked;

    void Release() override { ++releases; }
    int GetStatus() override { return 0; }
    int GetValue(const wchar_t* section, const wchar_t* key, wchar_t* buffer, int size, int flag) override
    {
        // Noted as "section/key/flag", before anything can throw.
        asked.push_back(std::wstring(section) + L"/" + key + L"/" + std::to_wstring(flag));
        // Once the script has run out, further calls answer 0.
        const int answer = calls < static_cast<int>(lengths.size()) ? lengths[calls] : 0;
        ++calls;
        if (raise)
            throw std::runtime_error("config");
        // A null buffer only asks for the length. The text is written whatever the answer is, so a
        // call that answers 0 may still have filled the buffer.
        if (buffer != nullptr) {
            // With a size of 3 and the text "abcdef", "abc" is written and no room is left for a
            // NUL.
            const size_t room = static_cast<size_t>(size);
            const size_t count = std::min(text.size(), room);
            std::wmemcpy(buffer, text.data(), count);
            if (terminate && count < room)
                buffer[count] = L'\0';
        }
        return answer;
    }
};

// Gives out its service only when both the GUID and the id match; with no service set, the lookup
// fails with a null result.
class ConfigHost : public IPluginHost
{
public:
    IConfigFileService* service = nullptr;
    int lookups = 0;

    void Release() override {}
    int GetStatus() override { return 0; }
    bool LookupComponent(const char* guid, int componentId, IBaseInterface** out) override
    {
        ++lookups;
        *out = std::strcmp(guid, CONFIG_FILE_SERVICE_GUID) == 0 && componentId == CONFIG_FILE_SERVICE_ID ? service
                                                                                                         : nullptr;
        return *out != nullptr;
    }
};

}  // namespace

TEST(CallRules, AHostValueIsReadByItsLengthAndTheServiceIsReleasedOnEveryPath)
{
    struct Row
    {
        const char* name;
        std::vector<int> lengths;
        std::wstring text;
        bool terminate;
        bool raise;
        std::wstring value;
        int calls;
    };
    // The first call asks for the length, the second fetches the text: L"a.wav" answers 6, its
    // five characters and the NUL. A first answer of 0 or less ends it after one call. If the
    // second answers 0, the value is empty although the buffer was written. A text without a NUL
    // is bounded by the length, "abc" for 3, and one with a NUL inside ends there.
    const Row rows[] = {
        {"a value", {6, 6}, L"a.wav", true, false, L"a.wav", 2},
        {"no value", {0}, L"", true, false, L"", 1},
        {"a length below zero", {-1}, L"", true, false, L"", 1},
        {"no second answer", {6, 0}, L"a.wav", true, false, L"", 2},
        {"a text that fills the buffer", {3, 3}, L"abcdef", false, false, L"abc", 2},
        {"a NUL inside", {6, 6}, std::wstring(L"ab\0cd", 5), true, false, L"ab", 2},
        {"a service that throws", {6, 6}, L"a.wav", true, true, L"", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedConfig config;
        config.lengths = row.lengths;
        config.text = row.text;
        config.terminate = row.terminate;
        config.raise = row.raise;
        ConfigHost host;
        host.service = &config;
        EXPECT_EQ(calllogic::GetHostConfigValue(L"callui", L"ring", &host), row.value);
        EXPECT_EQ(config.calls, row.calls);
        // Exactly one release in each row, the throwing one included: the exception must neither
        // leak the reference nor leave the function.
        EXPECT_EQ(config.releases, 1);
        EXPECT_EQ(config.asked.front(), L"callui/ring/1");
    }

    // A host without the service is asked once and gives an empty value; a null host gives the
    // same.
    ConfigHost empty;
    EXPECT_EQ(calllogic::GetHostConfigValue(L"callui", L"ring", &empty), L"");
    EXPECT_EQ(empty.lookups, 1);
    EXPECT_EQ(calllogic::GetHostConfigValue(L"callui", L"ring", nullptr), L"");
}

namespace {

// Adds nothing to HostTest; it only gives the test below its own suite name.
class HostConfigValue : public clienttest::HostTest
{
};

}  // namespace

TEST_F(HostConfigValue, TheHostsServiceReadsItsFileAndIsReleased)
{
    Write("dashboard.ini", "[callui]\r\nring=sound\\bell.wav\r\nempty=\r\n");
    Load({});
    EXPECT_EQ(calllogic::GetHostConfigValue(L"callui", L"ring", &Host()), L"sound\\bell.wav");
    // Section and key are found whatever their case. An empty value and a missing key both read as
    // an empty text, so a caller cannot tell them apart.
    EXPECT_EQ(calllogic::GetHostConfigValue(L"CALLUI", L"Ring", &Host()), L"sound\\bell.wav");
    EXPECT_EQ(calllogic::GetHostConfigValue(L"callui", L"empty", &Host()), L"");
    EXPECT_EQ(calllogic::GetHostConfigValue(L"callui", L"none", &Host()), L"");
    // After all four reads no reference to a host object may be left.
    EXPECT_EQ(Host().OutstandingReferences(), 0);
}
