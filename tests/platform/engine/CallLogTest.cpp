// The call-record store: the calls that ended wait for the store of their
// account, which takes them in on Update, lists them newest first, keeps
// them across reopening, marks and deletes them, and opens only with its
// own password.
#include "EngineHost.h"

#include "TestEnv.h"

#include "win32/text.h"
#include "win32/virtual_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// A call-record store is driven through the engine's interfaces, on a fresh host for each test.
// Records first wait in a pending list, put there by script lines, by direct adding or by scripted
// calls that end; Update then moves those of the store's account into its file, and queries read
// them back as one line of text per row. Account and password have to be set before Open, and Open
// has to come before Update. Events reach the test's receiver only when the message queue is
// pumped, so a test pumps before it looks at them.
constexpr const char* kAccount = "13800000001";
constexpr const char* kPassword = "13800000001Morvel_QuipsXN_1986";

using zoph::script::PeerAct;

// Notes the name of each event in order of arrival, so that a test can compare whole sequences.
// The log is held as a plain pointer without a reference: declare the receiver after the log's
// smart pointer, so that it is destroyed first.
class LogEvents : public com::EventReceiver {
public:
    explicit LogEvents(IZophCallLog* log) : m_log(log)
    {
        EXPECT_EQ(Hook(log, &IZophCallLogEvents::OnDataChange, this, &LogEvents::OnDataChange), S_OK);
        EXPECT_EQ(Hook(log, &IZophCallLogEvents::OnCallOutLog, this, &LogEvents::OnCallOutLog), S_OK);
        EXPECT_EQ(Hook(log, &IZophCallLogEvents::OnCallInLog, this, &LogEvents::OnCallInLog), S_OK);
        EXPECT_EQ(Hook(log, &IZophCallLogEvents::OnCallNewLog, this, &LogEvents::OnCallNewLog), S_OK);
    }
    // The hooks point at this object, so they are taken off while its members still exist.
    ~LogEvents() { UnhookAll(m_log); }

    HRESULT OnDataChange() { return Note("DataChange"); }
    HRESULT OnCallOutLog() { return Note("OutLog"); }
    HRESULT OnCallInLog() { return Note("InLog"); }
    HRESULT OnCallNewLog() { return Note("NewLog"); }

    std::vector<std::string> seen;

private:
    HRESULT Note(const char* event)
    {
        seen.push_back(event);
        return S_OK;
    }

    IZophCallLog* m_log;
};

// A row of a query as text: id, start, talk seconds, incoming number,
// outgoing number, read mark.
std::string RowText(IZophRowSet* rows, LONG row)
{
    // A null field becomes the word null, which tells an unused number column from an empty text.
    // Another type fails the expectation and gives a question mark, so the wrong member of the
    // variant is not read.
    const auto text = [&](LONG field) -> std::string {
        const _variant_t value = rows->GetData(row, _variant_t(field));
        if (value.vt == VT_NULL)
            return "null";
        EXPECT_EQ(value.vt, VT_BSTR) << field;
        return value.vt == VT_BSTR ? std::string(_bstr_t(value.bstrVal)) : "?";
    };
    // The L suffix matters: the row set takes a field by integer variant, and a text in its place
    // is refused.
    const _variant_t id = rows->GetData(row, _variant_t(1L));
    const _variant_t start = rows->GetData(row, _variant_t(4L));
    const _variant_t talk = rows->GetData(row, _variant_t(5L));
    const _variant_t read = rows->GetData(row, _variant_t(1005008L));
    EXPECT_EQ(id.vt, VT_I4);
    EXPECT_EQ(start.vt, VT_DATE);
    EXPECT_EQ(talk.vt, VT_DATE);
    EXPECT_EQ(read.vt, VT_I4);
    char startText[32];
    // A DATE counts days, so 2024-05-01 09:00 prints as 45413.3750, nine hours being 0.375 of a
    // day. Talk time is a fraction of a day too: 60 s is about 0.000694, and rounding after
    // multiplying by 86400 gives back exactly 60.
    std::snprintf(startText, sizeof startText, "%.4f", start.date);
    return std::to_string(id.lVal) + " " + startText + " " + std::to_string(std::lround(talk.date * 86400.0)) +
           "s " + text(6) + " " + text(7) + " " + std::to_string(read.lVal);
}

class CallLog : public ::testing::Test {
protected:
    std::string StorePath() const { return host.Folder() + "userdata/" + kAccount + "-CallRecord.db"; }

    IZophCallLogPtr Store(const char* password = kPassword)
    {
        // The store is returned unopened, so that a test can catch the failure of Open itself, as
        // the wrong-password test does.
        IZophCallLogPtr log = host.Make<IZophCallLog>(CLSID_ZophCallLog);
        log->GetParams()->PutValue("AccountNumber", kAccount);
        log->GetParams()->PutValue("Password", password);
        return log;
    }
    IZophCallLogPtr Opened(const char* password = kPassword)
    {
        IZophCallLogPtr log = Store(password);
        log->Open(StorePath().c_str());
        return log;
    }
    std::vector<std::string> Rows(IZophCallLog* log, LONG kind, LONG count = 50)
    {
        // Field 1005004 is the start time; -1 puts the latest first, 0 skips no rows, and count
        // caps how many come back.
        IZophRowSetPtr rows = log->Query(kind, kAccount, log->GetFieldName(1005004), -1, 0, count);
        std::vector<std::string> texts;
        for (LONG row = 0; row < rows->GetRowCount(); ++row)
            texts.push_back(RowText(rows, row));
        return texts;
    }
    // A started call module of the account.
    IZophCallModulePtr Module()
    {
        IZophCallModulePtr module = host.Make<IZophCallModule>(CLSID_ZophCallModule);
        // The account number ties the module's ended calls to the pending list that this account's
        // store reads.
        module->GetParams()->PutValue("AccountNumber", kAccount);
        module->Start();
        return module;
    }

    // Runs a step and gives the code and description of the _com_error it raised. A step that
    // raises nothing gives S_OK and an empty text, so an unexpected success shows up as a plain
    // mismatch. Exceptions of other types pass through to the test framework.
    static std::pair<HRESULT, std::wstring> Raised(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const _com_error& error) {
            return {error.Error(), std::wstring(error.Description())};
        }
        return {S_OK, std::wstring()};
    }

    // As a fixture member the host outlives the interface pointers that are local to a test body.
    EngineHost host;
};

}  // namespace

TEST_F(CallLog, EndedCallsAreTakenInByUpdateAndListedNewestFirstAlsoAfterReopening)
{
    // Virtual time lets the call below talk for exactly 65 s without waiting.
    win32::UseVirtualClock();
    // An older record of each list, as the script seeds them.
    std::string problem;
    ASSERT_TRUE(zoph::script::ApplyLine("call-record 13800000001 dialled 1001 2024-05-01T09:00:00 00:01:00 read",
                                        problem))
        << problem;
    ASSERT_TRUE(zoph::script::ApplyLine("call-record 13800000001 missed 1004 2024-05-01T09:00:00 00:00:00", problem))
        << problem;
    ASSERT_TRUE(zoph::script::ApplyLine("call-record 13900000000 missed 1004 2024-05-01T09:00:00 00:00:00", problem))
        << problem;
    IZophCallLogPtr log = Opened();
    LogEvents events(log);
    log->Update(0);
    PumpAll();
    // The dialled record gives OutLog and the missed one NewLog, followed by a single DataChange
    // for the whole update. No record was received, so InLog is absent.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"OutLog", "NewLog", "DataChange"}));

    // Two calls end: one dialled that talked 65 s, one missed.
    zoph::script::SetPeer(L"1002", {{PeerAct::Answer}});
    IZophCallModulePtr module = Module();
    IZophCallSessionPtr dialled = module->MakeCall("1002", ZOPH_MAKE_CALL_AUDIO);
    PumpAll();
    win32::AdvanceClock(65000);
    dialled->Hangup();
    ASSERT_TRUE(zoph::script::Incoming(L"1003", ZOPH_CALL_TYPE_ONLY_AUDIO));
    PumpAll();
    ASSERT_TRUE(zoph::script::Remote(L"1003", zoph::script::RemoteAct::Cancel));
    PumpAll();
    // The first Update emptied this account's list, so what is left is just the two calls, in the
    // order they ended.
    const auto pending = zoph::script::PendingCallRecords(L"13800000001");
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].kind, ZOPH_CALL_LOG_DIALLED);
    EXPECT_EQ(pending[0].number, L"1002");
    EXPECT_NEAR(pending[0].talkTime * 86400.0, 65.0, 1e-6);
    EXPECT_EQ(pending[1].kind, ZOPH_CALL_LOG_MISSED);

    events.seen.clear();
    log->Update(1500);
    // Update returns before its events are delivered; they arrive with the pumping that follows.
    EXPECT_TRUE(events.seen.empty());
    PumpAll();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"OutLog", "NewLog", "DataChange"}));
    EXPECT_TRUE(zoph::script::PendingCallRecords(L"13800000001").empty());
    EXPECT_EQ(zoph::script::PendingCallRecords(L"13900000000").size(), 1u);  // another account's store takes it
    log->Update(0);
    PumpAll();
    EXPECT_EQ(events.seen.size(), 3u);  // nothing new, nothing raised

    // The call's start depends on the clock, so the expected text is built from the session, with
    // the same four decimals as RowText.
    const std::string start = [&] {
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", dialled->GetStartTime());
        return std::string(text);
    }();
    // Ids run on across the lists: the seeds took 1 (dialled) and 2 (missed), the calls 3 and 4.
    // The call started later than its seed, so 3 stands before 1.
    const std::vector<std::string> dialledRows = {"3 " + start + " 65s null 1002 0", "1 45413.3750 60s null 1001 1"};
    EXPECT_EQ(Rows(log, ZOPH_CALL_LOG_DIALLED), dialledRows);
    std::vector<std::string> missed = Rows(log, ZOPH_CALL_LOG_MISSED);
    ASSERT_EQ(missed.size(), 2u);
    EXPECT_EQ(missed[0].substr(0, 2), "4 ");
    // The test keeps no session for the missed call, so the start time is left out and only the
    // rest of the row is compared.
    EXPECT_NE(missed[0].find(" 0s 1003 null 0"), std::string::npos) << missed[0];
    EXPECT_EQ(missed[1], "2 45413.3750 0s 1004 null 0");
    EXPECT_EQ(Rows(log, ZOPH_CALL_LOG_DIALLED, 1), std::vector<std::string>{dialledRows[0]});
    EXPECT_TRUE(Rows(log, ZOPH_CALL_LOG_RECEIVED).empty());
    EXPECT_EQ(std::wstring(log->GetFieldName(1005001)), L"id");
    EXPECT_EQ(std::wstring(log->GetFieldName(1005004)), L"start_time");

    // Record 2 was seeded unread. Its mark must go from 0 to 1 and still be 1 when a second store
    // object opens the same file.
    log->SetReaded(ZOPH_CALL_LOG_MISSED, 2);
    log->Flush();
    log->Close();
    IZophCallLogPtr reopened = Opened();
    EXPECT_EQ(Rows(reopened, ZOPH_CALL_LOG_DIALLED), dialledRows);
    missed = Rows(reopened, ZOPH_CALL_LOG_MISSED);
    ASSERT_EQ(missed.size(), 2u);
    EXPECT_EQ(missed[1], "2 45413.3750 0s 1004 null 1");
}

TEST_F(CallLog, ASeededReadMarkIsKeptAsGivenAndMarkingReadMakesItOne)
{
    std::string problem;
    // The three spellings of the mark: a number is kept as given (5), a bare read means 1, and
    // none means 0. The lines become ids 1, 2 and 3 in this order.
    for (const char* line : {"call-record 13800000001 missed 1004 2024-05-01T09:00:00 00:00:00 read 5",
                             "call-record 13800000001 missed 1005 2024-05-01T09:10:00 00:00:00 read",
                             "call-record 13800000001 missed 1006 2024-05-01T09:20:00 00:00:00"}) {
        ASSERT_TRUE(zoph::script::ApplyLine(line, problem)) << problem;
    }
    IZophCallLogPtr log = Opened();
    log->Update(0);
    // Id 3 is the record from 1006, the latest start and so the first row. The other two must keep
    // their marks of 1 and 5.
    log->SetReaded(ZOPH_CALL_LOG_MISSED, 3);
    const std::vector<std::string> rows = Rows(log, ZOPH_CALL_LOG_MISSED);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].ends_with(" 1006 null 1")) << rows[0];
    EXPECT_TRUE(rows[1].ends_with(" 1005 null 1")) << rows[1];
    EXPECT_TRUE(rows[2].ends_with(" 1004 null 5")) << rows[2];
}

TEST_F(CallLog, AnAnsweredCallIsReceivedAndDeletingTakesExactlyTheListedIds)
{
    // All four share the start 45413.5, so the start time cannot order them. The rows left after
    // deleting 2 and 4 come as 3, then 1: on equal starts the higher id is listed first.
    for (const char* number : {"1001", "1002", "1003", "1004"})
        zoph::script::AddCallRecord({L"13800000001", ZOPH_CALL_LOG_RECEIVED, win32::WideFromUtf8(number), 45413.5, 0, false});
    IZophCallLogPtr log = Opened();
    log->Update(0);
    IZophRowSetPtr ids = host.Make<IZophRowSet>(CLSID_ZophRowSet);
    // DeleteRecords looks for the ids under the store's own field name, so the name is asked of
    // the log. AddField returns the index that PutData needs.
    const LONG field = ids->AddField(log->GetFieldName(1005001));
    for (LONG id : {2L, 4L}) {
        const LONG row = ids->AddRow();
        ids->PutData(row, _variant_t(field), _variant_t(id));
    }
    log->DeleteRecords(ids);
    log->Commit(0);
    const std::vector<std::string> rows = Rows(log, ZOPH_CALL_LOG_RECEIVED);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, 2), "3 ");
    EXPECT_EQ(rows[1].substr(0, 2), "1 ");

    // An empty row set deletes nothing; Clear empties one list.
    IZophRowSetPtr none = host.Make<IZophRowSet>(CLSID_ZophRowSet);
    // The id field is still needed here: a row set without it is refused, whereas one with the
    // field and no rows is accepted.
    none->AddField(log->GetFieldName(1005001));
    log->DeleteRecords(none);
    EXPECT_EQ(Rows(log, ZOPH_CALL_LOG_RECEIVED).size(), 2u);
    log->Clear(ZOPH_CALL_LOG_RECEIVED);
    EXPECT_TRUE(Rows(log, ZOPH_CALL_LOG_RECEIVED).empty());

    // A call answered here is a received one.
    IZophCallModulePtr module = Module();
    ASSERT_TRUE(zoph::script::Incoming(L"1005", ZOPH_CALL_TYPE_ONLY_AUDIO));
    PumpAll();
    module->GetCallSessions()->GetItem(0)->Answer();
    PumpAll();
    // The only call is still item 0 after being answered. Its record is already pending when
    // Hangup returns, so Update takes it in without pumping in between.
    module->GetCallSessions()->GetItem(0)->Hangup();
    log->Update(0);
    ASSERT_EQ(Rows(log, ZOPH_CALL_LOG_RECEIVED).size(), 1u);
    EXPECT_NE(Rows(log, ZOPH_CALL_LOG_RECEIVED)[0].find(" 1005 null 0"), std::string::npos);
}

TEST_F(CallLog, BadArgumentsAreRefusedAndChangeNothing)
{
    // One stored record gives the refused calls something to damage; it is counted again after the
    // loop.
    zoph::script::AddCallRecord({L"13800000001", ZOPH_CALL_LOG_DIALLED, L"1002", 45413.5, 0, false});
    IZophCallLogPtr log = Opened();
    log->Update(0);
    const _bstr_t start = log->GetFieldName(1005004);
    IZophRowSetPtr texts = host.Make<IZophRowSet>(CLSID_ZophRowSet);
    // The field name is right but the value is a text, so the refusal concerns the type of the id.
    texts->PutData(texts->AddRow(), _variant_t(texts->AddField(log->GetFieldName(1005001))), _variant_t(L"1"));
    IZophRowSetPtr unnamed = host.Make<IZophRowSet>(CLSID_ZophRowSet);
    // The opposite case: an integer value under a name that is not the id field.
    unnamed->PutData(unnamed->AddRow(), _variant_t(unnamed->AddField("other")), _variant_t(1L));
    // The steps capture by reference and run only in the loop below, so the log must stay open
    // until then. The last two steps ask the row set instead: it holds a single row, so index 1 is
    // already past the end.
    const struct {
        const char* name;
        std::function<void()> step;
        std::wstring description;
    } rows[] = {
        {"a list that is none", [&] { log->Query(2, kAccount, start, -1, 0, 50); },
         L"the list is 0 (missed), 1 (received) or 11 (dialled)"},
        {"clearing a list that is none", [&] { log->Clear(5); },
         L"the list is 0 (missed), 1 (received) or 11 (dialled)"},
        {"marking in a list that is none", [&] { log->SetReaded(2, 1); },
         L"the list is 0 (missed), 1 (received) or 11 (dialled)"},
        {"marking a record the list has not", [&] { log->SetReaded(ZOPH_CALL_LOG_MISSED, 1); },
         L"the list has no record of this id"},
        {"a field id that is none", [&] { log->GetFieldName(1005009); }, L"no field of that id"},
        {"ordering by no field", [&] { log->Query(11, kAccount, "nothing", -1, 0, 50); },
         L"no field of that name orders the records"},
        {"an order that is neither", [&] { log->Query(11, kAccount, start, 0, 0, 50); },
         L"the order is -1 (last first) or 1 (first first)"},
        {"a negative count", [&] { log->Query(11, kAccount, start, -1, 0, -1); },
         L"the offset and the count are at least 0"},
        {"ids as texts", [&] { log->DeleteRecords(texts); }, L"a record's id is not an integer"},
        {"rows without the id field", [&] { log->DeleteRecords(unnamed); },
         L"the row set has no field of the records' ids"},
        {"a row past the end", [&] { texts->GetData(1, _variant_t(0L)); }, L"no row at this index"},
        {"a field that is text", [&] { texts->GetData(0, _variant_t(L"0")); }, L"a field is named by an integer"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Raised(row.step), std::make_pair(E_INVALIDARG, row.description));
    }
    EXPECT_EQ(Rows(log, ZOPH_CALL_LOG_DIALLED).size(), 1u);
    // Closing comes after the loop because its steps need an open store. A closed one answers
    // E_UNEXPECTED instead of E_INVALIDARG.
    log->Close();
    EXPECT_EQ(Raised([&] { log->Update(0); }),
              std::make_pair(E_UNEXPECTED, std::wstring(L"the call-record store is not open")));
}

TEST_F(CallLog, OnlyItsOwnPasswordOpensItAndAForeignOrDamagedFileIsLeftAsItIs)
{
    // Opening creates the file, and closing it before the read gives bytes that can be compared
    // after the failed attempts.
    Opened()->Close();
    const std::string made = testenv::ReadFile(StorePath());
    // One differs in its last digit, one is empty, and one begins with another account's number.
    for (const char* wrong : {"13800000001Morvel_QuipsXN_1987", "", "13900000000Morvel_QuipsXN_1986"}) {
        SCOPED_TRACE(wrong);
        IZophCallLogPtr log = Store(wrong);
        const auto [hr, description] = Raised([&] { log->Open(StorePath().c_str()); });
        EXPECT_EQ(hr, ZOPH_E_STORE_UNREADABLE);
        EXPECT_EQ(description, L"the password does not open the call-record store");
        EXPECT_EQ(log->IsOpen(), VARIANT_FALSE);
    }
    EXPECT_EQ(testenv::ReadFile(StorePath()), made);
    // The password must not stand in the file as readable text.
    EXPECT_EQ(made.find(kPassword), std::string::npos);

    // A settings store is not a call-record store, nor is a damaged file.
    const std::string settings = host.Folder() + "userdata/13800000001-ZophCall.db";
    IZophUserCfgPtr cfg = host.Make<IZophUserCfg>(CLSID_ZophUserCfg);
    // The settings store gets the same password as the call log, so the refusal below must come
    // from what the file holds and not from a wrong password.
    cfg->GetParams()->PutValue("Password", kPassword);
    cfg->Open(settings.c_str());
    cfg->Close();
    const std::string damaged = host.Folder() + "userdata/damaged.db";
    // The text that begins an SQLite file, followed by 200 bytes of 0x7F: it looks like a database
    // at first but holds no valid header.
    testenv::WriteFile(damaged, std::string("SQLite format 3") + std::string(200, '\x7f'));
    for (const std::string& path : {settings, damaged}) {
        SCOPED_TRACE(path);
        const std::string before = testenv::ReadFile(path);
        IZophCallLogPtr log = Store();
        const auto [hr, description] = Raised([&] { log->Open(path.c_str()); });
        EXPECT_TRUE(FAILED(hr));
        // An error description must not give away a part of the password.
        EXPECT_EQ(description.find(L"Morvel"), std::wstring::npos);
        EXPECT_EQ(testenv::ReadFile(path), before);
    }
    EXPECT_EQ(Raised([&] { Store()->Open(settings.c_str()); }).second,
              L"the file is not a call-record store");
}
