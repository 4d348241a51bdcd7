// The conference logic's pure parts: what it reads of the login's
// documents, the conference size, the own-number rule, the stores' names,
// the history's sort columns and date texts, the engine's error text, the
// chairman list's steps, and the records both conference plug-ins share.
#include "ConfFixture.h"

#include "conf_logic/ConfRequests.h"
#include "conf_logic/ConfRules.h"
#include "conf_logic/LoginDocuments.h"

#include "markup/MarkupSTL.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace conftest;
using conflogic::CapacityRead;
using conflogic::ConfServers;
using zoph::script::ReplyElement;

namespace {

using Children = std::vector<std::pair<std::string, std::string>>;

// The conference reply with the service element of the SIP account taken
// out, or with an element's text replaced.
std::vector<ReplyElement> WithoutService()
{
    std::vector<ReplyElement> reply = ConfReply();
    // Only the children go; the service_terminal element and its attributes stay. Account and
    // password can therefore still be read while the server address cannot, which differs from
    // removing the element with logintest::Without.
    for (ReplyElement& element : reply) {
        if (element.name == L"service_terminal")
            element.children.clear();
    }
    return reply;
}

_variant_t Date(DATE value)
{
    _variant_t date;
    // DATE is a double, so a variant built directly from the value would hold a plain number
    // (VT_R8). Setting the type by hand gives the date case that the time test needs beside the
    // number case.
    date.vt = VT_DATE;
    date.date = value;
    return date;
}

// What a full ConfReply yields when no server is set by hand: account, its password, address,
// port, access code and outer login, in the order of the fields.
const ConfServers kFromReply = {"sip1001", "sip-Secret-55", "10.0.0.5", "5060", "9", "outer-7"};

}  // namespace

// Each row checks the result and also what is left in the servers when reading fails, since fields
// read before the failure stay filled.
TEST(ConfRules, TheModuleTakesItsAccountAndServerFromTheLoginsDocuments)
{
    struct Row
    {
        const char* name;
        Children advance;
        std::string reply;
        bool read;
        ConfServers servers;
    };
    // A server set by hand counts only when both its address and its port have text; the rows
    // below leave one of them empty or out.
    const Children bySelf = logintest::AdvanceChildren("A", {{"SoftServerIP", "10.0.0.8"}, {"SoftServerPort", "5070"}});
    // Only address and port change; account, password, access code and outer login still come from
    // the reply.
    ConfServers setByHand = kFromReply;
    setByHand.address = "10.0.0.8";
    setByHand.port = "5070";
    const Row rows[] = {
        {"servers not set by hand", logintest::AdvanceChildren(), ReplyDoc(ConfReply()), true, kFromReply},
        {"a SIP server set by hand needs no service", bySelf, ReplyDoc(WithoutService()), true, setByHand},
        {"half a server set by hand is none",
         logintest::AdvanceChildren("A", {{"SoftServerIP", "10.0.0.8"}, {"SoftServerPort", ""}}),
         ReplyDoc(ConfReply()), true, kFromReply},
        {"without outgoingAccCode and outerLogin", logintest::AdvanceChildren(),
         ReplyDoc(logintest::Without(logintest::Without(ConfReply(), L"outgoingAccCode"), L"outerLogin")), true,
         {"sip1001", "sip-Secret-55", "10.0.0.5", "5060", "", ""}},
        {"no service and no server set by hand", logintest::AdvanceChildren(), ReplyDoc(WithoutService()), false,
         {"sip1001", "sip-Secret-55", "", "", "9", "outer-7"}},
        {"set by hand without SoftServerPort", logintest::AdvanceChildren("A", {{"SoftServerIP", "10.0.0.8"}}),
         ReplyDoc(ConfReply()), false, {"", "", "10.0.0.8", "", "", ""}},
        {"AdvanceInfo without SetBySelf", {{"ServerIP", "10.0.0.1"}}, ReplyDoc(ConfReply()), false, {}},
        {"a reply without service_terminal", logintest::AdvanceChildren(),
         ReplyDoc(logintest::Without(ConfReply(), L"service_terminal")), false, {"", "", "", "", "9", "outer-7"}},
        {"a reply of another root", logintest::AdvanceChildren(), "<reply><outerLogin>x</outerLogin></reply>", false,
         {}},
        {"a reply that does not parse", logintest::AdvanceChildren(), "<data><service_terminal user=", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMarkupSTL advance;
        advance.SetDoc(AdvanceDoc(row.advance));
        // Made anew for each row, so a field left over from the row before cannot pass for one
        // that was read.
        ConfServers servers;
        EXPECT_EQ(conflogic::ReadConfServers(advance, row.reply, servers), row.read);
        EXPECT_EQ(servers, row.servers);
    }
}

TEST(ConfRules, TheModulesParametersComeInOrderAndOuterLoginOnlyWhenGiven)
{
    using Params = std::vector<std::pair<std::string, std::string>>;
    // The parameters are compared as a vector of pairs, so their order counts as well as their
    // values. The account number and its password come from the call's arguments; the rest comes
    // from the servers, except for serviceType, which is 3000 in both cases.
    const Params common = {{"user", "sip1001"},     {"pswd", "sip-Secret-55"},        {"addr", "10.0.0.5"},
                           {"port", "5060"},        {"serviceType", "3000"},          {"accessNumber", "9"},
                           {"AccountNumber", "138"}, {"AccountPassword", "secret"}};
    Params withOuter = common;
    withOuter.emplace_back("outerLogin", "outer-7");
    EXPECT_EQ(conflogic::ConfModuleParams(kFromReply, "138", "secret"), withOuter);
    ConfServers noOuter = kFromReply;
    // An empty outer login leaves the pair out altogether instead of adding it with an empty
    // value; accessNumber and the others stay as they were.
    noOuter.outerLogin.clear();
    EXPECT_EQ(conflogic::ConfModuleParams(noOuter, "138", "secret"), common);
}

TEST(ConfRules, TheLoginServerNeedsBothItsElements)
{
    struct Row
    {
        const char* name;
        std::string advance;
        bool read;
        std::string address;
        std::string port;
    };
    // The address is stored before the port is looked for, so a missing port returns false with
    // the new address and the old port. Without an address the port is not taken even though it is
    // there.
    const Row rows[] = {
        {"both", AdvanceDoc(logintest::AdvanceChildren()), true, "10.0.0.1", "8080"},
        {"no port: the address stays", AdvanceDoc({{"ServerIP", "10.0.0.1"}}), false, "10.0.0.1", "old"},
        {"no address", AdvanceDoc({{"ServerPort", "8080"}}), false, "old", "old"},
        {"another root", logintest::Document("LoginInfo", {{"ServerIP", "1"}, {"ServerPort", "2"}}), false, "old",
         "old"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMarkupSTL advance;
        advance.SetDoc(row.advance);
        // A starting text that no document holds tells a value left alone from one that was
        // emptied.
        std::string address = "old";
        std::string port = "old";
        EXPECT_EQ(conflogic::ReadLoginServer(advance, address, port), row.read);
        EXPECT_EQ(address, row.address);
        EXPECT_EQ(port, row.port);
    }
}

TEST(ConfRules, TheConferenceSizeIsTheLeadingNumberOfAShortText)
{
    struct Row
    {
        const char* text;  // NULL: no maxConfCapacity
        CapacityRead read;
        int capacity;
    };
    // The limit is on the length, not the value: nine digits are taken, while 1234567890 has ten
    // and counts as overflow although it would fit a 32-bit int. Text without a leading number is
    // taken as 0. A negative number is stored and reported as Negative, so a caller has to look at
    // the result before using the capacity.
    const Row rows[] = {
        {"8", CapacityRead::Taken, 8},
        {"0", CapacityRead::Taken, 0},
        {"abc", CapacityRead::Taken, 0},
        {"12x", CapacityRead::Taken, 12},
        {"+5", CapacityRead::Taken, 5},
        {"999999999", CapacityRead::Taken, 999999999},
        {"-3", CapacityRead::Negative, -3},
        {"1234567890", CapacityRead::Overflow, 77},
        {nullptr, CapacityRead::Missing, 77},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text != nullptr ? row.text : "(none)");
        const std::vector<ReplyElement> reply = row.text != nullptr
                                                    ? logintest::WithText(ConfReply(), L"maxConfCapacity",
                                                                          win32::WideFromUtf8(row.text))
                                                    : logintest::Without(ConfReply(), L"maxConfCapacity");
        // No row holds 77, so finding it afterwards shows that Overflow and Missing leave the
        // caller's value alone.
        int capacity = 77;
        EXPECT_EQ(conflogic::ReadConfCapacity(ReplyDoc(reply), capacity), row.read);
        EXPECT_EQ(capacity, row.capacity);
    }
    int capacity = 77;
    // The element is there, but under a root other than data, which counts as missing.
    EXPECT_EQ(conflogic::ReadConfCapacity("<other><maxConfCapacity>3</maxConfCapacity></other>", capacity),
              CapacityRead::Missing);
    EXPECT_EQ(capacity, 77);
}

TEST(ConfRules, AnOwnNumberIsALongerTailOfTheAccount)
{
    // A number is the user's own when it matches the end of the account and has at least 7 digits.
    // 4567801 is the account's last 7 digits and counts; 567801 also matches the end but has only
    // 6, so a short extension is not mistaken for the user.
    const std::string account = "1391234567801";  // 13 digits
    const std::pair<const char*, bool> rows[] = {
        {"1391234567801", true},   // the account
        {"234567801", true},       // its last 9 digits
        {"4567801", true},         // 7
        {"567801", false},         // 6: an extension
        {"91234567802", false},    // 11, the last digit differs
        {"11391234567801", false},  // longer than the account
        {"", false},
    };
    for (const auto& [number, own] : rows) {
        SCOPED_TRACE(number);
        EXPECT_EQ(conflogic::IsOwnNumber(number, account), own);
    }
}

TEST(ConfRules, StoresAreNamedAfterTheAccountInsideTheUserDataFolder)
{
    struct Row
    {
        const char* folder;
        const char* account;
        const char* path;
    };
    // The path is folder, userdata, a backslash, account and suffix put together as they are, so
    // the folder brings its own trailing separator. An empty folder, or an account with a slash of
    // either kind, gives an empty path; such an account could otherwise lead out of the userdata
    // folder.
    const Row rows[] = {
        {"/h/", "13800000001", "/h/userdata\\13800000001-ConfLog.db"},
        {"", "13800000001", ""},
        {"/h/", "../13800000001", ""},
        {"/h/", "a/b", ""},
        {"/h/", "a\\b", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.account);
        EXPECT_EQ(conflogic::ConfStorePath(row.folder, row.account, conflogic::kConfLogSuffix), row.path);
    }
    // The suffix alone tells an account's two stores apart.
    EXPECT_EQ(conflogic::ConfStorePath("/h/", "138", conflogic::kUserCfgSuffix), "/h/userdata\\138-ConfUserCfg.db");
}

TEST(ConfRules, SortColumnsNameTheStoresColumns)
{
    // Columns outside 0 to 2 give an empty text, not a null pointer; EXPECT_STREQ tells the two
    // apart.
    const std::pair<int, const char*> rows[] = {{0, "caller"}, {1, "time"}, {2, "desc"}, {3, ""}, {-1, ""}};
    for (const auto& [column, name] : rows)
        EXPECT_STREQ(conflogic::SortColumnName(column), name) << column;
}

TEST(ConfRules, StoredTimesReadAsDatesAndDurationsAsTheirTimeOfDay)
{
    // A DATE counts days from 1899-12-30, with the time of day as the fraction: 45413 is
    // 2024-05-01 and .5 is noon.
    const DATE may1Noon = 45413.5;  // 2024-05-01 12:00
    struct Row
    {
        const char* name;
        _variant_t value;
        std::string time;
        std::string duration;
    };
    // A duration keeps only the fraction of the day: 25 hours is 1.0417 days, which reads as
    // 01:00:00 with the whole day dropped, and as 01:00 on 1899-12-31 when taken for a time.
    // Adding 0.25 to noon gives 18:00. A text is converted to a number first; one that is no
    // number, or a value beyond the date range, gives empty texts.
    const Row rows[] = {
        {"a number", _variant_t(may1Noon), "2024-05-01 12:00:00", "12:00:00"},
        {"a date", Date(may1Noon + 0.25), "2024-05-01 18:00:00", "18:00:00"},
        {"25 hours", Date(25.0 / 24), "1899-12-31 01:00:00", "01:00:00"},
        {"a text of a number", _variant_t(L"45413.5"), "2024-05-01 12:00:00", "12:00:00"},
        {"a text of nothing", _variant_t(L"soon"), "", ""},
        {"out of every calendar", _variant_t(1e12), "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(conflogic::RecordTimeText(row.value), row.time);
        EXPECT_EQ(conflogic::DurationText(row.value), row.duration);
    }
}

TEST(ConfRules, CellsReadAsTextsAndIds)
{
    EXPECT_EQ(conflogic::CellText(_variant_t(L"8002")), "8002");
    EXPECT_EQ(conflogic::CellText(_variant_t(2L)), "2");
    // An empty cell reads as an empty text, not as an error.
    EXPECT_EQ(conflogic::CellText(_variant_t()), "");
    EXPECT_EQ(conflogic::IntegerCell(_variant_t(7L)), 7);
    EXPECT_EQ(conflogic::IntegerCell(_variant_t(L"12")), 12);
    // Text that is no number gives 0, so the result does not tell it from a stored 0.
    EXPECT_EQ(conflogic::IntegerCell(_variant_t(L"x")), 0);
}

TEST(ConfRules, AnEngineErrorReadsWithItsCodeAndDescription)
{
    // The code is written as eight hexadecimal digits with leading zeros, so 1 becomes 00000001.
    // An empty description still leaves the comma and the space at the end.
    EXPECT_EQ(conflogic::EngineErrorText(static_cast<long>(0x80004005), "Unspecified"),
              "SDK Error and ErrorCode: 80004005, Unspecified");
    EXPECT_EQ(conflogic::EngineErrorText(1, ""), "SDK Error and ErrorCode: 00000001, ");
}

namespace {

// A chairman list over a vector, counting the store's calls.
struct VectorList
{
    std::vector<std::string> items;
    // Counts removals and insertions together, which lets a test show that an operation only read.
    int writes = 0;

    conflogic::ChairmanList List()
    {
        // The functions are given by position: count, read, remove, insert. They hold a pointer to
        // this object, so it must outlive the list made from it.
        return {
            [this] { return static_cast<long>(items.size()); },
            [this](long index) { return items.at(static_cast<size_t>(index)); },
            [this](long index) {
                ++writes;
                items.erase(items.begin() + index);
            },
            [this](const std::string& number, long position) {
                ++writes;
                // A position equal to the size appends, which is how a number gets to the end of
                // the list.
                items.insert(items.begin() + position, number);
            },
        };
    }
};

}  // namespace

TEST(ConfRules, TheLatestChairmanGoesLastAndTheListNeverShrinks)
{
    using List = std::vector<std::string>;
    struct Row
    {
        List before;
        const char* number;
        List after;
    };
    // A known number moves to the end and a new one is added there, so three entries become four
    // and nothing is dropped to make room. With a duplicate only the first match moves: 200, 100,
    // 200 becomes 100, 200, 200.
    const Row rows[] = {
        {{"100", "200", "300"}, "200", {"100", "300", "200"}},
        {{"100", "200", "300"}, "400", {"100", "200", "300", "400"}},
        {{"100", "200", "300"}, "300", {"100", "200", "300"}},
        {{}, "100", {"100"}},
        {{"200", "100", "200"}, "200", {"100", "200", "200"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        VectorList store{row.before};
        conflogic::MakeLatestChairman(store.List(), row.number);
        EXPECT_EQ(store.items, row.after);
    }
}

TEST(ConfRules, ReadingTheChairmenPassesOverEmptyItemsAndAppends)
{
    VectorList store{{"100", "", "300"}};
    // The entry already there shows that the numbers are appended; a caller who wants only the
    // stored ones starts with an empty vector.
    std::vector<std::string> numbers = {"kept"};
    conflogic::ReadChairmen(store.List(), numbers);
    EXPECT_EQ(numbers, (std::vector<std::string>{"kept", "100", "300"}));
    EXPECT_EQ(store.writes, 0);
}

TEST(ConfRecords, DefaultsCopiesAndReservedBytes)
{
    const ConfMemberInfo member;
    // A new member may speak by default; this is the one number here that does not start at zero.
    EXPECT_EQ(member.bCanSpeak, 1);
    EXPECT_EQ(member.nID + member.nReserved + member.bIsChairman + member.nState, 0);
    EXPECT_TRUE(member.strName.empty() && member.strNumber.empty() && member.strPassword.empty());

    ConfLogItem record;
    record.nID = 3;
    record.strSubject = "Weekly";
    // Only the reserved array is filled, as the record also holds strings that must not be
    // overwritten bytewise. The pattern shows whether the copy constructor carries these bytes
    // along.
    std::memset(record.byReserved, 0x5A, sizeof record.byReserved);
    const ConfLogItem copy = record;
    EXPECT_EQ(copy.nID, 3);
    EXPECT_EQ(copy.strSubject, "Weekly");
    EXPECT_EQ(std::memcmp(copy.byReserved, record.byReserved, sizeof copy.byReserved), 0);

    ConfSessionInfo session;
    session.vecMembers.resize(2);
    session.vecMembers[1].strNumber = "8002";
    session.byReserved[31] = 9;
    ConfSessionInfo other;
    // Declared first and assigned afterwards, so that the assignment operator runs and not the
    // copy constructor used for the record above.
    other = session;
    // Changing the copy must leave the source at 8002: each record owns its members instead of
    // sharing them.
    other.vecMembers[1].strNumber = "8003";
    EXPECT_EQ(session.vecMembers[1].strNumber, "8002");
    EXPECT_EQ(other.vecMembers.size(), 2u);
    EXPECT_EQ(other.byReserved[31], 9);
}

namespace conflogic {
// Has to be in the namespace of CreateRequest, where googletest finds it by argument-dependent
// lookup; a failed comparison then prints the fields instead of raw bytes.
void PrintTo(const CreateRequest& request, std::ostream* out)
{
    *out << "{" << request.subject << ", " << ::testing::PrintToString(request.members) << ", " << request.password
         << ", " << request.chairman << "}";
}
}  // namespace conflogic

TEST(ConfRules, ACreateRequestReadsInItsOrder)
{
    using Members = std::vector<std::string>;
    struct Row
    {
        const char* name;
        std::string request;
        bool read;
        conflogic::CreateRequest expected;
    };
    // Reading goes forward only and stops at the first thing missing, keeping what it has. With
    // the chairman before the password, p is read and no chairman is found after it. With the
    // members after the password, the search for the password starts behind them and fails. A
    // member without num ends the reading after 8002, so 8003 is never reached.
    const Row rows[] = {
        {"members, an empty num passed over", CreateRequest("Weekly", {"8002", "", "8003"}, "123", "8001"), true,
         {"Weekly", Members{"8002", "8003"}, "123", "8001"}},
        {"nobody and nothing", CreateRequest("", {}, ""), true, {"", {}, "", ""}},
        {"a member without num", CreateRequest("Weekly", {"8002", nullptr, "8003"}, "123"), false,
         {"Weekly", Members{"8002"}, "", ""}},
        {"no password", CreateRequest({{"subject", "S"}, {"memberlist", ""}, {"chairman", "8001"}}, {"8002"}), false,
         {"S", Members{"8002"}, "", ""}},
        {"the chairman before the password",
         CreateRequest({{"subject", "S"}, {"memberlist", ""}, {"chairman", "8001"}, {"password", "p"}}, {}), false,
         {"S", {}, "p", ""}},
        {"the members after the password",
         CreateRequest({{"subject", "S"}, {"password", "p"}, {"memberlist", ""}, {"chairman", ""}}, {"8002"}), false,
         {"S", Members{"8002"}, "", ""}},
        {"another root", "<conf><subject>S</subject></conf>", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMarkupSTL doc;
        doc.SetDoc(row.request);
        // The failing rows compare partly filled requests, so each row starts from an empty one.
        conflogic::CreateRequest request;
        EXPECT_EQ(conflogic::ReadCreateRequest(doc, request), row.read);
        EXPECT_EQ(request, row.expected);
    }
}

TEST(ConfRules, AJoinRequestNeedsAnIdAndItsPasswordElement)
{
    struct Row
    {
        std::string request;
        bool read;
        conflogic::JoinRequest expected;
    };
    // An empty password is accepted, a missing element is not. An empty id fails, yet the password
    // is still filled in, so a caller must go by the result and not by the fields. With confpsw
    // first, the search after confid finds none.
    const Row rows[] = {
        {JoinRequest("12345", "pw"), true, {"12345", "pw"}},
        {JoinRequest("12345", ""), true, {"12345", ""}},
        {JoinRequest("", "pw"), false, {"", "pw"}},
        {logintest::Document("confinfo", {{"confid", "12345"}}), false, {"12345", ""}},
        {logintest::Document("confinfo", {{"confpsw", "pw"}, {"confid", "12345"}}), false, {"12345", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        CMarkupSTL doc;
        doc.SetDoc(row.request);
        conflogic::JoinRequest request;
        EXPECT_EQ(conflogic::ReadJoinRequest(doc, request), row.read);
        EXPECT_EQ(request, row.expected);
    }
}

TEST(ConfRules, TextsOfNumbersAndInvitations)
{
    // Reading stops at the first character that is no digit, so 1001x gives 1001 and x1 gives 0. A
    // number too large for 32 bits is held at 2147483647 instead of wrapping round.
    const std::pair<const char*, int32_t> numbers[] = {
        {"12345", 12345}, {"1001x", 1001}, {"x1", 0}, {"", 0}, {"-7", -7}, {"99999999999", 2147483647},
    };
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(conflogic::LeadingDecimal(text), value) << text;
    EXPECT_EQ(conflogic::Parenthesized("Smith", "8001"), "Smith(8001)");
}
