// The conference-record store: seeded when made, filled by Update from the
// conferences the server kept, read as row sets with typed cells, deleted
// from, kept across reopening, opened only with its own password and never
// by a foreign file; and the conference account's settings store, whose
// chairman list keeps its order.
#include "EngineHost.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kAccount = "13800000001";
// The record store and the settings store are both made with this password, so when a settings
// file is refused as a record store, the password is not the reason.
constexpr const char* kPassword = "13800000001Morvel_QuipsXN_1986";
// A DATE counts days, with the time of day as the fraction: 10:00 on this day is 45413.4167.
// Subtracting this value leaves the part of the day.
const DATE kMay1 = 45413.0;  // 2024-05-01

// Counts the store's change events. It hooks itself in the constructor and unhooks in the
// destructor through a plain pointer that holds no reference, so declare it after the log pointer,
// which must outlive it.
class LogEvents : public com::EventReceiver {
public:
    explicit LogEvents(IZophConfLog* log) : m_log(log)
    {
        EXPECT_EQ(Hook(log, &IZophConfLogEvents::OnDataChange, this, &LogEvents::OnDataChange), S_OK);
    }
    ~LogEvents() { UnhookAll(m_log); }

    HRESULT OnDataChange()
    {
        ++changes;
        return S_OK;
    }

    int changes = 0;

private:
    IZophConfLog* m_log;
};

// Uses EXPECT because gtest's ASSERT needs a function that returns void. On a wrong type it
// returns "?" and does not read a union member that is not set, so the caller's comparison fails
// too.
std::string Text(const _variant_t& value)
{
    EXPECT_EQ(value.vt, VT_BSTR);
    return value.vt == VT_BSTR ? std::string(_bstr_t(value.bstrVal)) : "?";
}

// A record row as text: id, caller, start, seconds, subject; the cells'
// types checked on the way.
std::string RecordText(IZophRowSet* rows, LONG row)
{
    const _variant_t id = rows->GetData(row, _variant_t(L"_id"));
    const _variant_t start = rows->GetData(row, _variant_t(L"time"));
    const _variant_t duration = rows->GetData(row, _variant_t(L"duration"));
    EXPECT_EQ(id.vt, VT_I4);
    // The start comes as a plain double but the duration as a DATE, hence dblVal for one and date
    // for the other below.
    EXPECT_EQ(start.vt, VT_R8);
    EXPECT_EQ(duration.vt, VT_DATE);
    char startText[32];
    // Four decimals of a day are steps of about 8.6 seconds, enough to tell the seeded times
    // apart: 09:00 is exactly .3750 and 10:00 rounds to .4167.
    std::snprintf(startText, sizeof startText, "%.4f", start.dblVal);
    // The duration is a fraction of a day: 90 seconds are stored as about 0.00104, and multiplying
    // by 86400 and rounding gives 90 again despite the floating-point error.
    return std::to_string(id.lVal) + " " + Text(rows->GetData(row, _variant_t(L"caller"))) + " " + startText + " " +
           std::to_string(std::lround(duration.date * 86400.0)) + "s " +
           Text(rows->GetData(row, _variant_t(L"desc")));
}

// A member row as text: callee, join and depart in hours, cause.
std::string MemberText(IZophRowSet* rows, LONG row)
{
    const _variant_t join = rows->GetData(row, _variant_t(L"joinTime"));
    const _variant_t depart = rows->GetData(row, _variant_t(L"departTime"));
    // The two ids are checked for their type here but left out of the text.
    EXPECT_EQ(rows->GetData(row, _variant_t(L"_id")).vt, VT_I4);
    EXPECT_EQ(rows->GetData(row, _variant_t(L"record")).vt, VT_I4);
    EXPECT_EQ(join.vt, VT_R8);
    EXPECT_EQ(depart.vt, VT_R8);
    // Times are written as minutes since midnight of kMay1: 10:01 becomes 601. Rounding absorbs
    // the error of the day fraction.
    return Text(rows->GetData(row, _variant_t(L"callee"))) + " " +
           std::to_string(std::lround((join.dblVal - kMay1) * 24 * 60)) + "-" +
           std::to_string(std::lround((depart.dblVal - kMay1) * 24 * 60)) + "min " +
           Text(rows->GetData(row, _variant_t(L"cause")));
}

// Turns a raised _com_error into a comparable pair. A step that raises nothing gives S_OK and an
// empty text, so a refusal that fails to happen shows up as a mismatch. Other exception types pass
// through to gtest.
std::pair<HRESULT, std::wstring> Raised(const std::function<void()>& step)
{
    try {
        step();
    } catch (const _com_error& error) {
        return {error.Error(), std::wstring(error.Description())};
    }
    return {S_OK, std::wstring()};
}

class ConfLog : public ::testing::Test {
protected:
    // The parts are joined without a separator, so Folder() has to end in a slash.
    std::string StorePath() const { return host.Folder() + "userdata/" + kAccount + "-ConfLog.db"; }

    // Makes the store object without opening it, as the parameters must be in place before Open. A
    // null password leaves the parameter out altogether, which Open reports differently from an
    // empty one.
    IZophConfLogPtr Store(const char* password = kPassword)
    {
        IZophConfLogPtr log = host.Make<IZophConfLog>(CLSID_ZophConfLog);
        IZophAttrListPtr params = log->GetParams();
        params->PutValue("AccountNumber", kAccount);
        if (password != nullptr)
            params->PutValue("Password", password);
        return log;
    }
    // Call Seed first where records are wanted: they are taken in when Open makes the file, not on
    // a later reopening. A failure in Open is raised and ends the test.
    IZophConfLogPtr Opened()
    {
        IZophConfLogPtr log = Store();
        log->Open(StorePath().c_str());
        log->Prepare(1500);
        return log;
    }
    static std::vector<std::string> Records(IZophConfLog* log, const char* column = "time", bool ascending = true)
    {
        // No filter, from row 0, and a count of -1 for no limit.
        IZophRowSetPtr rows = log->Query("", column, ascending ? VARIANT_TRUE : VARIANT_FALSE, 0, -1);
        std::vector<std::string> texts;
        for (LONG row = 0; row < rows->GetRowCount(); ++row)
            texts.push_back(RecordText(rows, row));
        return texts;
    }
    static std::vector<std::string> Members(IZophConfLog* log, LONG id)
    {
        IZophRowSetPtr rows = log->GetMembers(id);
        std::vector<std::string> texts;
        for (LONG row = 0; row < rows->GetRowCount(); ++row)
            texts.push_back(MemberText(rows, row));
        return texts;
    }
    // Two seeded records, the earlier with two member rows.
    static void Seed()
    {
        // Ids follow the order of the script lines, so the 10:00 record gets 1 and the 09:00
        // record gets 2. Order by id and order by time therefore differ, which the sorting checks
        // rely on. Member lines belong to the record line above them.
        zoph::script::Script script;
        std::vector<std::string> problems;
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(zoph::script::ParseScript(
            "conf-record 13800000001 2024-05-01T10:00:00 3600 Weekly plan\n"
            "conf-record-member 8002 2024-05-01T10:01:00 2024-05-01T10:30:00 1\n"
            "conf-record-member 8003 2024-05-01T10:02:00 2024-05-01T11:00:00 left early\n"
            "conf-record 8001 2024-05-01T09:00:00 90\n",
            script, problems))
            << problems.front();
        zoph::script::Apply(script);
    }

    // gtest builds a new fixture for each test, so each has its own host, and it outlives the
    // pointers local to the test body.
    EngineHost host;
};

}  // namespace

TEST_F(ConfLog, ASeededStoreKeepsItsRecordsAcrossReopeningAndTakesTheServersOnUpdate)
{
    Seed();
    IZophConfLogPtr log = Opened();
    EXPECT_EQ(log->IsOpen(), VARIANT_TRUE);
    struct stat folder {};
    ASSERT_EQ(::stat((host.Folder() + "userdata").c_str(), &folder), 0);
    // The mask drops the file-type bits of st_mode; what remains must give access to the owner
    // alone.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // The 09:00 record comes first although its id is 2. Its script line had no subject, so its
    // text ends in a space.
    EXPECT_EQ(Records(log), (std::vector<std::string>{"2 8001 45413.3750 90s ",
                                                      "1 13800000001 45413.4167 3600s Weekly plan"}));
    EXPECT_EQ(Records(log, "time", false).front(), "1 13800000001 45413.4167 3600s Weekly plan");
    // Without a column name, record 1 comes first, unlike in the order by time.
    EXPECT_EQ(Records(log, "").front().substr(0, 2), "1 ");
    EXPECT_EQ(Members(log, 1), (std::vector<std::string>{"8002 601-630min 1", "8003 602-660min left early"}));
    EXPECT_TRUE(Members(log, 2).empty());
    IZophRowSetPtr one = log->GetRecord(2);
    ASSERT_EQ(one->GetRowCount(), 1);
    EXPECT_EQ(RecordText(one, 0), "2 8001 45413.3750 90s ");
    EXPECT_EQ(Text(one->GetData(0, _variant_t(1L))), "8001");  // by number too
    // An unknown id gives a row set without rows, not a null pointer or an error.
    EXPECT_EQ(log->GetRecord(9)->GetRowCount(), 0);

    // A conference of the account ends; Update takes in what the server kept.
    LogEvents events(log);
    IZophCTCModulePtr module = host.Make<IZophCTCModule>(CLSID_ZophCTCModule);
    module->GetParams()->PutValue("AccountNumber", kAccount);
    module->Start();
    // A busy 8003 does not join, which is why the stored conference has a single member row, for
    // 8002.
    zoph::script::SetConfMember(L"8003", {zoph::script::ConfAnswer::Busy});
    IZophCTCSessionPtr session = module->CreateSession("Weekly", "", 5, ZOPH_CTC_CONF_TYPE_COMMON);
    session->SetChairman("8001", "");
    session->StartConf("", VARIANT_FALSE);
    session->AddMember("8002", "", "", VARIANT_TRUE);
    session->AddMember("8003", "", "", VARIANT_TRUE);
    PumpAll();
    // Update succeeds while the conference is running but takes nothing in, as the unchanged event
    // count below confirms.
    EXPECT_EQ(log->Update(1500, 0), S_OK);  // the conference runs still
    session->Terminate();
    PumpAll();
    EXPECT_EQ(events.changes, 0);
    EXPECT_EQ(log->Update(1500, 0), S_OK);
    // Both calls return S_OK, so the return value does not tell whether anything was added; the
    // event does, and it comes once for the two calls.
    EXPECT_EQ(log->Update(1500, 0), S_OK);  // nothing more
    PumpAll();
    EXPECT_EQ(events.changes, 1);
    // Shared by the checks before closing and after reopening. The ended conference takes the next
    // id, 3, and sorts last by time.
    const auto checkEnded = [](IZophConfLog* store) {
        const std::vector<std::string> records = Records(store);
        ASSERT_EQ(records.size(), 3u);
        // The start and duration depend on when the test runs, so only the 14 leading characters,
        // id and caller, and the 7 trailing ones are compared.
        EXPECT_EQ(records.back().substr(0, 14), "3 13800000001 ");
        EXPECT_EQ(records.back().substr(records.back().size() - 7), " Weekly");
        IZophRowSetPtr members = store->GetMembers(3);
        ASSERT_EQ(members->GetRowCount(), 1);
        EXPECT_EQ(Text(members->GetData(0, _variant_t(L"callee"))), "8002");
        EXPECT_EQ(Text(members->GetData(0, _variant_t(L"cause"))), "2");
        EXPECT_EQ(members->GetData(0, _variant_t(L"record")).lVal, 3);
    };
    checkEnded(log);
    log->Flush();
    log->Close();
    EXPECT_EQ(log->IsOpen(), VARIANT_FALSE);

    // Reopened, with a script that would seed a new store.
    zoph::script::Reset();
    // The same two records are offered again. If reopening took them in, the store would hold five
    // records and the count of three in checkEnded would fail.
    Seed();
    IZophConfLogPtr again = Opened();
    checkEnded(again);
    EXPECT_EQ(Members(again, 1).size(), 2u);
}

TEST_F(ConfLog, DeleteTakesTheRecordsOfARowSetWithTheirMembersAndCommitReportsIt)
{
    Seed();
    IZophConfLogPtr log = Opened();
    LogEvents events(log);
    // No record has the id -1, so this gives an empty row set that already has the record columns,
    // ready to be filled with ids for Delete.
    IZophRowSetPtr list = log->GetRecord(-1);
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_EQ(log->Delete(list), S_OK);
    EXPECT_EQ(log->Commit(1500), S_OK);
    PumpAll();
    EXPECT_EQ(events.changes, 0);  // nothing went

    // Delete needs just the _id; the other cells of the row stay unset.
    list->PutData(list->AddRow(), _variant_t(L"_id"), _variant_t(1L));
    list->PutData(list->AddRow(), _variant_t(L"_id"), _variant_t(7L));  // no such record
    // Id 7 is passed over without an error, and record 1 is still deleted.
    EXPECT_EQ(log->Delete(list), S_OK);
    // Delete alone reports nothing; the event belongs to the Commit that follows.
    EXPECT_EQ(events.changes, 0);
    EXPECT_EQ(log->Commit(1500), S_OK);
    PumpAll();
    EXPECT_EQ(events.changes, 1);
    EXPECT_EQ(Records(log).size(), 1u);
    EXPECT_TRUE(Members(log, 1).empty());

    EXPECT_EQ(log->Clear(), S_OK);
    EXPECT_EQ(log->Commit(1500), S_OK);
    // A second Commit has no change left to report, so the count goes from 1 to 2 and not to 3.
    EXPECT_EQ(log->Commit(1500), S_OK);
    PumpAll();
    EXPECT_EQ(events.changes, 2);
    EXPECT_TRUE(Records(log).empty());
}

TEST_F(ConfLog, BadQueriesRowSetsAndCellsAreRefusedAndChangeNothing)
{
    Seed();
    IZophConfLogPtr log = Opened();
    IZophRowSetPtr texts = log->GetRecord(-1);
    // The text "1" looks like an id but is not converted; Delete insists on an integer.
    texts->PutData(texts->AddRow(), _variant_t(L"_id"), _variant_t(L"1"));
    IZophRowSetPtr unnamed = host.Make<IZophRowSet>(CLSID_ZophRowSet);
    // AddField returns the number of the new column, which names the cell at once. The column is
    // "id", without the underscore that Delete looks for.
    unnamed->PutData(unnamed->AddRow(), _variant_t(unnamed->AddField("id")), _variant_t(1L));
    IZophRowSetPtr empty = log->GetRecord(-1);
    // The row exists but its _id cell was not written, which is refused with the same message as
    // an id of the wrong type.
    empty->AddRow();
    IZophRowSetPtr rows = log->GetRecord(1);
    // The steps run in the loop below, not here, and capture the row sets by reference. All of
    // them fail with E_INVALIDARG, so the description is what tells one cause from another.
    const struct {
        const char* name;
        std::function<void()> step;
        std::wstring description;
    } cases[] = {
        {"a column that carries a statement", [&] { log->Query("", "time; drop table x", VARIANT_TRUE, 0, -1); },
         L"no column of that name orders the records"},
        {"a column outside the layout", [&] { log->Query("", "callee", VARIANT_TRUE, 0, -1); },
         L"no column of that name orders the records"},
        {"a filter", [&] { log->Query("caller = '8001'", "", VARIANT_TRUE, 0, -1); }, L"the store takes no filter"},
        {"a first row before the start", [&] { log->Query("", "", VARIANT_TRUE, -1, -1); },
         L"the first row is at least 0 and the count at least -1"},
        {"a count below -1", [&] { log->Query("", "", VARIANT_TRUE, 0, -2); },
         L"the first row is at least 0 and the count at least -1"},
        {"ids as texts", [&] { log->Delete(texts); }, L"a record's _id is not an integer"},
        {"a row without its id", [&] { log->Delete(empty); }, L"a record's _id is not an integer"},
        {"rows without the column _id", [&] { log->Delete(unnamed); }, L"the row set has no column _id"},
        {"a row past the end", [&] { rows->GetData(1, _variant_t(L"caller")); }, L"no row at this index"},
        {"a row before the start", [&] { rows->GetData(-1, _variant_t(L"caller")); }, L"no row at this index"},
        {"a column it has not", [&] { rows->GetData(0, _variant_t(L"callee")); }, L"no field of this name"},
        {"a column number it has not", [&] { rows->GetData(0, _variant_t(5L)); }, L"no field of this number"},
        {"a column named by a date", [&] { rows->GetData(0, _variant_t(1.0, VT_DATE)); },
         L"a field is named by an integer or a text"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Raised(row.step), std::make_pair(E_INVALIDARG, row.description));
    }
    EXPECT_EQ(Records(log).size(), 2u);
    EXPECT_EQ(Members(log, 1).size(), 2u);
    // Starting at row 1 leaves one of the two records, although five were asked for. A start past
    // the end, as in the next check, gives an empty set and no error.
    EXPECT_EQ(log->Query("", "", VARIANT_TRUE, 1, 5)->GetRowCount(), 1);
    EXPECT_EQ(log->Query("", "", VARIANT_TRUE, 5, 5)->GetRowCount(), 0);

    // The script's refusals and empty results, one call each.
    std::string problem;
    for (const char* line : {"refuse-call ZophConfLog Delete", "refuse-call ZophConfLog Commit",
                             "null-result ZophConfLog Query", "null-result ZophConfLog GetRecord",
                             "null-result ZophConfLog GetMembers"}) {
        ASSERT_TRUE(zoph::script::ApplyLine(line, problem)) << problem;
    }
    // S_FALSE is a success code and raises nothing, so a caller must compare the value. `rows`
    // holds record 1, so a Delete that went through would lower the count checked below.
    EXPECT_EQ(log->Delete(rows), S_FALSE);
    EXPECT_EQ(log->Commit(1500), S_FALSE);
    EXPECT_FALSE(log->Query("", "", VARIANT_TRUE, 0, -1));
    EXPECT_FALSE(log->GetRecord(1));
    EXPECT_FALSE(log->GetMembers(1));
    // The one scripted null Query was used up above, so Records gets a real row set again.
    EXPECT_EQ(Records(log).size(), 2u);

    log->Close();
    // A closed store is a matter of state, hence E_UNEXPECTED where bad arguments gave
    // E_INVALIDARG.
    EXPECT_EQ(Raised([&] { log->Query("", "", VARIANT_TRUE, 0, -1); }),
              std::make_pair(E_UNEXPECTED, std::wstring(L"the conference-record store is not open")));
}

TEST_F(ConfLog, DatesThatDoNotConvertComeAsTheirText)
{
    zoph::script::ConfRecord record;
    record.caller = L"8001";
    record.members = {{L"8002", 0, 0, L"1"}};
    // Makes the store hand out its date cells as texts that do not parse.
    record.unreadableDates = true;
    zoph::script::SeedConfRecord(record);
    IZophConfLogPtr log = Opened();
    IZophRowSetPtr rows = log->Query("", "", VARIANT_TRUE, 0, -1);
    IZophRowSetPtr members = log->GetMembers(1);
    for (const _variant_t& cell : {rows->GetData(0, _variant_t(L"time")), rows->GetData(0, _variant_t(L"duration")),
                                   members->GetData(0, _variant_t(L"joinTime"))}) {
        ASSERT_EQ(cell.vt, VT_BSTR);
        VARIANT converted;
        // VariantChangeType clears its destination first, so the VARIANT must be initialised
        // before it is passed.
        VariantInit(&converted);
        EXPECT_TRUE(FAILED(VariantChangeType(&converted, &cell, 0, VT_R8)));
        EXPECT_TRUE(FAILED(VariantChangeType(&converted, &cell, 0, VT_DATE)));
    }
}

TEST_F(ConfLog, OnlyItsOwnPasswordOpensItAndAForeignFileADirectoryOrALinkIsLeftAsItIs)
{
    Seed();
    Opened()->Close();
    // The bytes of the closed file are the baseline: each refused attempt below must leave them
    // exactly as they are.
    const std::string made = testenv::ReadFile(StorePath());
    EXPECT_EQ(made.find(kPassword), std::string::npos);
    EXPECT_EQ(Raised([&] { Store(nullptr)->Open(StorePath().c_str()); }),
              std::make_pair(E_INVALIDARG, std::wstring(L"no password was given in the parameter \"Password\"")));
    // An empty password counts as given, so it fails as a wrong one and not with the E_INVALIDARG
    // of a missing parameter.
    for (const char* wrong : {"13800000001Morvel_QuipsXN_1987", ""}) {
        SCOPED_TRACE(wrong);
        IZophConfLogPtr log = Store(wrong);
        const auto [hr, description] = Raised([&] { log->Open(StorePath().c_str()); });
        EXPECT_EQ(hr, ZOPH_E_STORE_UNREADABLE);
        EXPECT_EQ(description, L"the password does not open the conference-record store");
        EXPECT_EQ(log->IsOpen(), VARIANT_FALSE);
    }
    EXPECT_EQ(testenv::ReadFile(StorePath()), made);

    // A settings store, a folder and a link to the store are no store to open.
    const std::string settings = host.Folder() + "userdata/13800000001-ConfUserCfg.db";
    IZophUserCfgPtr cfg = host.Make<IZophUserCfg>(CLSID_ZophUserCfg);
    cfg->GetParams()->PutValue("Password", kPassword);
    cfg->Open(settings.c_str());
    cfg->Close();
    const std::string folder = host.Folder() + "userdata/folder.db";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string link = host.Folder() + "userdata/link.db";
    // The link leads to a real store and the right password is used, so a refusal can only come
    // from its being a link.
    ASSERT_EQ(::symlink(StorePath().c_str(), link.c_str()), 0);
    for (const std::string& path : {settings, folder, link}) {
        SCOPED_TRACE(path);
        // Where FileExists does not count the path as a file, both sides compare as empty texts.
        const std::string before = testenv::FileExists(path) ? testenv::ReadFile(path) : std::string();
        IZophConfLogPtr log = Store();
        const auto [hr, description] = Raised([&] { log->Open(path.c_str()); });
        // Which code comes back may differ between the three, so just the failure is required,
        // together with a message that does not repeat the password.
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(description.find(L"Morvel"), std::wstring::npos);
        EXPECT_EQ(log->IsOpen(), VARIANT_FALSE);
        EXPECT_EQ(testenv::FileExists(path) ? testenv::ReadFile(path) : std::string(), before);
    }
    EXPECT_EQ(Raised([&] { Store()->Open(settings.c_str()); }).second, L"the file is not a conference-record store");
    EXPECT_EQ(testenv::ReadFile(StorePath()), made);
}

TEST_F(ConfLog, TheConferenceAccountsSettingsStoreKeepsTheChairmanListsOrder)
{
    const std::string path = host.Folder() + "userdata/13800000001-ConfUserCfg.db";
    // Each call makes a new object on the same path, so the second one reads what the first left
    // in the file.
    const auto open = [&] {
        IZophUserCfgPtr cfg = host.Make<IZophUserCfg>(CLSID_ZophUserCfg);
        cfg->GetParams()->PutValue("Password", kPassword);
        cfg->Open(path.c_str());
        return cfg;
    };
    IZophUserCfgPtr cfg = open();
    // Inserting at the current count appends. A list not yet written counts 0, so it needs no
    // creating first.
    for (const char* number : {"100", "200", "300"})
        cfg->InsertListItem("HistoryChairManNum", number, cfg->GetListCount("HistoryChairManNum"));
    // "200" used again moves to the end.
    cfg->DeleteListItem("HistoryChairManNum", 1);
    // The deletion left two entries, so this inserts at index 2, after "300".
    cfg->InsertListItem("HistoryChairManNum", "200", cfg->GetListCount("HistoryChairManNum"));
    cfg->Flush();
    cfg->Close();

    IZophUserCfgPtr again = open();
    std::vector<std::string> numbers;
    for (LONG i = 0; i < again->GetListCount("HistoryChairManNum"); ++i)
        numbers.push_back(std::string(again->GetListItem("HistoryChairManNum", i)));
    // The order is that of insertion; sorted numbers would give 100, 200, 300.
    EXPECT_EQ(numbers, (std::vector<std::string>{"100", "300", "200"}));
}
