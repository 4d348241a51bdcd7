// The conference history over a record store seeded as a deployment's
// would be: the records in each order with their names, dates and
// durations, a record and its member rows by id, deletions and clearing
// with the history page told; and the chairman list.
#include "ConfFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace conftest;

namespace {

// Three past conferences: the user's own (two members), one of a number
// the address book knows, lasting 25 hours, and one of a number it does
// not know.
constexpr char kSeed[] =
    "conf-record 13800000001 2024-05-01T10:00:00 3600 Weekly plan\n"
    "conf-record-member 8002 2024-05-01T10:01:00 2024-05-01T10:30:00 1\n"
    "conf-record-member 8003 2024-05-01T10:02:00 2024-05-01T11:00:00 2\n"
    "conf-record 8001 2024-05-01T09:00:00 90000 Alpha\n"
    "conf-record 8005 2024-04-30T08:00:00 60 Zulu\n"
    "store-list HistoryChairManNum 100 200 300\n";

// ASSERT_TRUE returns only from the function it stands in, so lines that do not parse end this
// helper alone: nothing is applied, the failure is recorded and the calling test still runs on.
void Seed(const std::string& lines)
{
    zoph::script::Script script;
    std::vector<std::string> problems;
    ASSERT_TRUE(zoph::script::ParseScript(lines, script, problems)) << problems.front();
    zoph::script::Apply(script);
}

// A record as "id|caller|name|start|duration|subject".
std::string Text(const ConfLogItem& item)
{
    // All six fields are joined even when empty, so a record without a name shows two bars in a
    // row, as in kUnknown.
    return std::to_string(item.nID) + "|" + item.strCallerNumber + "|" + item.strCallerName + "|" +
           item.strStartTime + "|" + item.strDuration + "|" + item.strSubject;
}

std::string Text(const ConfMemberLogItem& item)
{
    // The cause stays the text the record carries; the number comes first because an unknown
    // member's name repeats it.
    return item.strCalleeNumber + "|" + item.strCalleeName + "|" + item.strJoinTime + "|" + item.strDepartTime +
           "|" + item.strCause;
}

// Ids follow the order of seeding, from 1. The caller is the signed-in account, so the name is
// kChairmanText and not an address book entry; 3600 seconds read as 01:00:00.
const std::string kOwn = std::string("1|13800000001|") + kChairmanText + "|2024-05-01 10:00:00|01:00:00|Weekly plan";
// The expected duration shows the hours within a day only: 90000 seconds are 25 hours, and 90000 -
// 86400 = 3600 reads as 01:00:00.
const std::string kSmith = "2|8001|Smith|2024-05-01 09:00:00|01:00:00|Alpha";
// 8005 has no address book entry, and a record's name then stays empty; a member's name falls back
// to the number instead.
const std::string kUnknown = "3|8005||2024-04-30 08:00:00|00:01:00|Zulu";

// Gives each test a signed-in account whose record store already holds the three seeded
// conferences, and the component to read them through. The expected texts above depend on the seed
// and on the two address book entries together.
class ConfHistory : public ConfTest
{
protected:
    void SetUp() override
    {
        // What a store made afresh holds; the store is made at start-up.
        Seed(kSeed);
        // The seed has to be applied before this call, and the login has to come after it, since
        // the component is fetched for a signed-in account with its store open.
        StartOnline();
        // Only 8001 and 8003 get names. 8005 and 8002 are left out on purpose, so that a record
        // and a member without an entry are both covered.
        Host().AddressBook().AddEntry(L"8001", L"Smith");
        Host().AddressBook().AddEntry(L"8003", L"Jones");
        NotifyLogin();
        conf = Conf();
        // A fatal failure in SetUp keeps the test body from running, so the tests use conf without
        // checking it.
        ASSERT_NE(conf, nullptr);
    }

    // The defaults ask for column 3, which names no sort column, so the records come in the order
    // of their ids.
    std::vector<std::string> Records(int column = 3, bool ascending = true)
    {
        // A fresh vector for each read, because GetConfHistory appends to what it is given.
        std::vector<ConfLogItem> records;
        EXPECT_EQ(conf->GetConfHistory(column, &records, ascending), 0);
        std::vector<std::string> texts;
        for (const ConfLogItem& record : records)
            texts.push_back(Text(record));
        return texts;
    }

    // Borrowed from the plug-in and not deleted here. A teardown ends the component, so a test
    // that sends one must fetch the pointer again.
    IUIPConf* conf = nullptr;
};

}  // namespace

// Checks two things for each row: the records as the caller gets them, and the column and
// direction handed to the store's query.
TEST_F(ConfHistory, RecordsComeInTheOrderOfEachColumnWithTheirNamesAndTimes)
{
    struct Row
    {
        int column;
        bool ascending;
        const char* query;  // the store's column
        std::vector<std::string> records;
    };
    // Callers sort as text, not as numbers: "13800000001" comes before "8001" because '1' is less
    // than '8'. By subject the order is Alpha, Weekly plan, Zulu, which puts record 2 first.
    const Row rows[] = {
        {0, true, "caller", {kOwn, kSmith, kUnknown}},
        {0, false, "caller", {kUnknown, kSmith, kOwn}},
        {1, true, "time", {kUnknown, kSmith, kOwn}},
        {1, false, "time", {kOwn, kSmith, kUnknown}},
        {2, true, "desc", {kSmith, kOwn, kUnknown}},
        {3, true, "", {kOwn, kSmith, kUnknown}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.column) + (row.ascending ? " up" : " down"));
        // Without this the Query calls of earlier rows would be counted too, and the size check
        // below would fail from the second row on.
        zoph::script::ClearCalls();
        EXPECT_EQ(Records(row.column, row.ascending), row.records);
        const std::vector<std::string> query = ArgsOf(L"ZophConfLog", L"Query");
        ASSERT_EQ(query.size(), 1u);
        // The first argument is empty, then come the column, the direction and two fixed numbers.
        // Row one gives ", caller, -1, 0, -1"; a descending row has 0 in place of the first -1.
        EXPECT_EQ(query[0], std::string(", ") + row.query + (row.ascending ? ", -1" : ", 0") + ", 0, -1");
    }

    // The caller's vector is appended to.
    std::vector<ConfLogItem> records(1);
    EXPECT_EQ(conf->GetConfHistory(1, &records, true), 0);
    // One element was there before and three records were added: 1 + 3 = 4. The element at the
    // front keeps its id of 0.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].nID, 0);
}

TEST_F(ConfHistory, ARecordAndItsMembersByIdAndAnUnknownIdReadsNothing)
{
    ConfLogItem record;
    EXPECT_EQ(conf->GetConfHistoryByID(2, &record), 0);
    EXPECT_EQ(Text(record), kSmith);

    std::vector<ConfMemberLogItem> members;
    EXPECT_EQ(conf->GetConfHistoryMemInfoByID(1, &members), 0);
    EXPECT_EQ(members.size(), 2u);
    std::vector<std::string> texts;
    for (const ConfMemberLogItem& member : members)
        texts.push_back(Text(member));
    // A number the address book does not know names itself.
    EXPECT_EQ(texts, (std::vector<std::string>{"8002|8002|2024-05-01 10:01:00|2024-05-01 10:30:00|1",
                                               "8003|Jones|2024-05-01 10:02:00|2024-05-01 11:00:00|2"}));
    // Record 3 has no member rows. That is a success and not a failure, and the two members read
    // before stay in the vector.
    EXPECT_EQ(conf->GetConfHistoryMemInfoByID(3, &members), 0);
    EXPECT_EQ(members.size(), 2u);

    // Drops the row reads of the successful calls above, so that the last check speaks for the
    // unknown id alone.
    zoph::script::ClearCalls();
    ConfLogItem untouched;
    // A mark that no seeded record has as its id; it shows whether the failing call wrote to the
    // caller's record.
    untouched.nID = 77;
    EXPECT_EQ(conf->GetConfHistoryByID(9, &untouched), -1);
    EXPECT_EQ(untouched.nID, 77);
    EXPECT_TRUE(ArgsOf(L"ZophRowSet", L"get_Data").empty());
}

TEST_F(ConfHistory, DatesThatDoNotConvertReadEmptyAndTheReadGoesOn)
{
    // Unreadable dates can only be seeded into a store made afresh: end
    // this one's component and file first.
    NotifyConf(NOTIFY_TEARDOWN);
    // The result of 0 also proves that the file was there under this name; otherwise the login
    // below could reopen the old records.
    ASSERT_EQ(::unlink(Path("userdata/13800000001-ConfLog.db").c_str()), 0);
    zoph::script::Reset();
    zoph::script::ConfRecord odd;
    odd.caller = L"8001";
    odd.subject = L"Odd";
    odd.unreadableDates = true;
    // A member with zero for both times and a cause of "0": the times must read as empty, while
    // the cause is text and stays.
    odd.members = {{L"8002", 0, 0, L"0"}};
    zoph::script::SeedConfRecord(odd);
    Seed("conf-record 8005 2024-04-30T08:00:00 60 Zulu\n");
    // The login makes the store again and so takes up the new seed, with ids starting at 1. The
    // component fetched in SetUp went with the teardown, hence the new request.
    NotifyLogin();
    conf = Conf();
    // The odd record keeps its id, caller, name and subject and loses only start and duration; the
    // record after it is still read in full.
    EXPECT_EQ(Records(), (std::vector<std::string>{"1|8001|Smith|||Odd", "2|8005||2024-04-30 08:00:00|00:01:00|Zulu"}));
    std::vector<ConfMemberLogItem> members;
    EXPECT_EQ(conf->GetConfHistoryMemInfoByID(1, &members), 0);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(Text(members[0]), "8002|8002|||0");
}

TEST_F(ConfHistory, DeletionsAndClearingAreCommittedAndTheHistoryPageIsTold)
{
    // Nothing to delete still deletes an empty list and commits.
    zoph::script::ClearCalls();
    std::vector<int> none;
    EXPECT_EQ(conf->DeleteConfHistory(&none), 0);
    // For an empty list the store is asked for record -1, an id none of the seeded records has,
    // and the result of that is what gets deleted.
    EXPECT_EQ(ArgsOf(L"ZophConfLog", L"GetRecord"), std::vector<std::string>{"-1"});
    EXPECT_EQ(Methods(L"ZophConfLog").back(), "Commit");
    EXPECT_EQ(ArgsOf(L"ZophConfLog", L"Commit"), std::vector<std::string>{"1500"});
    EXPECT_EQ(ArgsOf(L"ZophConfLog", L"Delete").size(), 1u);
    Settle();
    // No record went, so no event is due. Settle runs first so that an event still on its way
    // would be counted.
    EXPECT_TRUE(HistoryCodes().empty());

    std::vector<int> two = {1, 3};
    EXPECT_EQ(conf->DeleteConfHistory(&two), 0);
    // Record 2 keeps its id after its neighbours are gone; ids are not renumbered.
    EXPECT_EQ(Records(), std::vector<std::string>{kSmith});
    Settle();
    // Two ids in one call give one event, not one for each record.
    EXPECT_EQ(HistoryCodes(), std::vector<int>{CONF_EVT_CONFLOG_CHANGED});
    const RecordedConfEvent changed = Window().EventsOf(UIC_CONF_LOG_ID).front();
    // The event carries nothing about which records went, so the page can only read the list
    // again.
    EXPECT_EQ(changed.wParam, 0);
    EXPECT_EQ(changed.lParam, 0);

    zoph::script::ClearCalls();
    EXPECT_EQ(conf->DeleteAllConfHistory(), 0);
    // Compared before Records() is called, because that would add its own Query to the store's
    // calls.
    EXPECT_EQ(Methods(L"ZophConfLog"), (std::vector<std::string>{"IsOpen", "Clear", "Commit"}));
    EXPECT_TRUE(Records().empty());
    Settle();
    // The count runs over the whole test: one event from the deletion and one from the clearing.
    EXPECT_EQ(HistoryCodes().size(), 2u);
}

TEST_F(ConfHistory, RefusalsOfTheStoreFailWithTheirTexts)
{
    struct Row
    {
        const wchar_t* method;
        bool all;  // DeleteAllConfHistory, else DeleteConfHistory
        const char* trace;
    };
    // Commit stands here twice because both ways of deleting end with it, and each writes the
    // failure under its own method name.
    const Row rows[] = {
        {L"Delete", false, "Delete Com method failed"},
        {L"Commit", false, "Commit Com method failed"},
        {L"Clear", true, "Clear Com method failed"},
        {L"Commit", true, "Commit Com method failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Utf8(row.method));
        clienttest::EmptyTrace();
        // A refusal must not outlast its row: the second row gets as far as Commit only if Delete,
        // refused in the first, works again.
        ASSERT_TRUE(zoph::script::RefuseCall(L"ZophConfLog", row.method));
        std::vector<int> ids = {2};
        EXPECT_EQ(row.all ? conf->DeleteAllConfHistory() : conf->DeleteConfHistory(&ids), -1);
        const std::vector<std::string> traces =
            clienttest::TextsOf(row.all ? "CUIPConfComp::DeleteAllConfHistory" : "CUIPConfComp::DeleteConfHistory");
        EXPECT_EQ(traces, std::vector<std::string>{row.trace});
    }
}

TEST_F(ConfHistory, TheLatestChairmanGoesLast)
{
    std::vector<std::string> numbers;
    EXPECT_EQ(conf->GetChairManHistoryList(&numbers), 0);
    EXPECT_EQ(numbers, (std::vector<std::string>{"100", "200", "300"}));
    // 200 is already in the list, so it moves to the end and is not doubled: 100, 300, 200. 400 is
    // new and goes after it.
    EXPECT_EQ(conf->SetChairManHistoryList("200"), 0);
    EXPECT_EQ(conf->SetChairManHistoryList("400"), 0);
    // Shows that the list is appended to the caller's vector, which is not cleared first.
    numbers = {"kept"};
    EXPECT_EQ(conf->GetChairManHistoryList(&numbers), 0);
    EXPECT_EQ(numbers, (std::vector<std::string>{"kept", "100", "300", "200", "400"}));
}

TEST_F(FakeLoginConfTest, WithoutAnOpenStoreTheHistoryFails)
{
    // The component exists but no start-up has run, so it holds neither a record store nor a row
    // set.
    LoadWithLogin();
    IUIPConf* conf = Conf();
    ConfLogItem record;
    std::vector<ConfLogItem> records;
    std::vector<std::string> numbers;
    EXPECT_EQ(conf->GetConfHistoryByID(1, &record), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::GetConfHistoryByID"),
              std::vector<std::string>{"spRowSet or spConfLog is NULL "});
    // 80004003 is E_POINTER: here the absent object shows up as an engine error and not through a
    // text of its own.
    EXPECT_EQ(conf->GetChairManHistoryList(&numbers), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::GetChairManHistoryList"),
              std::vector<std::string>{"SDK Error and ErrorCode: 80004003, "});

    // Made, but not opened: the account names no plain file.
    Fake().account = "a/b";
    // The start-up still reports 0 when the stores stay closed, so success here does not mean that
    // the history can be read.
    EXPECT_EQ(conf->InitializeConfUIP(), 0);
    clienttest::EmptyTrace();
    EXPECT_EQ(conf->GetConfHistoryByID(1, &record), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::GetConfHistoryByID"),
              std::vector<std::string>{"ZophConfLog database is not opened!"});
    EXPECT_EQ(conf->GetConfHistory(0, &records, true), -1);
    std::vector<int> ids = {1};
    EXPECT_EQ(conf->DeleteConfHistory(&ids), -1);
    EXPECT_EQ(conf->DeleteAllConfHistory(), -1);
    std::vector<ConfMemberLogItem> members;
    EXPECT_EQ(conf->GetConfHistoryMemInfoByID(1, &members), -1);
    // GetConfHistory fails without writing a trace, unlike GetConfHistoryByID above; its result is
    // the only sign.
    EXPECT_EQ(clienttest::TextsOf("CUIPConfComp::GetConfHistory"), std::vector<std::string>{});
}
