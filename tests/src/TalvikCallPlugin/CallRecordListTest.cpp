// The call lists through the call logic over a store the engine seeds: the
// three lists newest first with their times, read marks and names, the
// recent numbers before the dialled calls, a call that ends taken in, and
// what deleting, clearing and marking do, each change told to the call
// window.
#include "CallFixture.h"

#include "StoreFile.h"

#include "talvik/public/IUICCallBasic.h"

#include "mfc/datetime.h"
#include "win32/text.h"
#include "zoph/module.h"

#include <gtest/gtest.h>

#include <functional>

using namespace calltest;

namespace {

const std::string kSettingsStore = "userdata/13800000001-ZophCall.db";

using Event = std::pair<intptr_t, intptr_t>;

// Times share one day, so the hour and minute alone decide the order of the rows.
DATE At(int hour, int minute)
{
    return COleDateTime(2026, 3, 1, hour, minute, 0);
}

// The talk time as a fraction of a day, the unit of a DATE. Talk(61, 1) is 3661 seconds and is
// listed as 01:01:01.
DATE Talk(int minutes, int seconds)
{
    return (minutes * 60 + seconds) / 86400.0;
}

// One row as the test compares it: number, name, start, talk time, read.
std::string RowText(const CallLogInfo& row)
{
    // A missing value leaves its two bars side by side, as in 1003||2026-03-01 10:00:00, so an
    // absent name or time shows up in the comparison.
    return row.strNumber + "|" + row.strName + "|" + row.strStartTime + "|" + row.strDuration + "|" +
           (row.bReaded ? "read" : "unread");
}

std::vector<std::string> RowTexts(const std::vector<CallLogInfo>& rows)
{
    std::vector<std::string> texts;
    for (const CallLogInfo& row : rows)
        texts.push_back(RowText(row));
    return texts;
}

// A list as the call window reads it, with the parameter of its changes.
struct ListAccess
{
    const char* name;
    ZOPH_CALL_LOG_KIND kind;
    // The three functions hide which method of the call interface serves the list, so one test
    // body can run over the lists in turn.
    std::function<int(IUIPCall*, std::vector<CallLogInfo>*)> get;
    std::function<int(IUIPCall*, std::vector<int>*)> remove;
    std::function<int(IUIPCall*)> clear;
    // The first parameter of the list change event for this list. It is not the position in the
    // table below: missed is 2 and dialled is 0.
    intptr_t listParam;
};

// The order matters to the tests: expected rows are matched to it by index, kLists[0] is used as
// the missed list, and the clearing test looks at the lists further on. The dialled entry passes 0
// to leave out the recent numbers.
const ListAccess kLists[] = {
    {"missed", ZOPH_CALL_LOG_MISSED, [](IUIPCall* call, auto* out) { return call->GetMissedInfo(out); },
     [](IUIPCall* call, auto* ids) { return call->RemoveMissedInfo(ids); },
     [](IUIPCall* call) { return call->ClearMissedInfo(); }, 2},
    {"received", ZOPH_CALL_LOG_RECEIVED, [](IUIPCall* call, auto* out) { return call->GetReceivedInfo(out); },
     [](IUIPCall* call, auto* ids) { return call->RemoveReceivedInfo(ids); },
     [](IUIPCall* call) { return call->ClearReceivedInfo(); }, 1},
    {"dialled", ZOPH_CALL_LOG_DIALLED, [](IUIPCall* call, auto* out) { return call->GetDailledInfo(out, 0); },
     [](IUIPCall* call, auto* ids) { return call->RemoveDailledInfo(ids); },
     [](IUIPCall* call) { return call->ClearDailledInfo(); }, 0},
};

// Tests seed records with Seed, read them back with Rows and compare the events the window was
// told of. A seeded record waits until a query makes the store take it in, so a test that counts
// events from a later action first reads, settles and drops the events so far.
class CallRecordLists : public CallTest
{
protected:
    void SetUp() override
    {
        StartCallLogic();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use Call()
        // without a check.
        ASSERT_NE(Call(), nullptr);
        // The one entry of the book; the other numbers of these tests stay without a name.
        Host().AddressBook().AddEntry(L"1002", L"Alice");
    }

    // A record waiting for the store, as the engine keeps an ended call.
    static void Seed(ZOPH_CALL_LOG_KIND kind, const std::wstring& number, DATE start, DATE talk, LONG read = 0)
    {
        zoph::script::CallRecord record;
        // Records belong to an account, so a seeded one carries the user's, the same number the
        // login and the settings store use.
        record.account = win32::WideFromUtf8(kNumber);
        record.kind = kind;
        record.number = number;
        record.start = start;
        record.talkTime = talk;
        record.read = read;
        zoph::script::AddCallRecord(record);
    }

    std::vector<CallLogInfo> Rows(const ListAccess& list)
    {
        std::vector<CallLogInfo> rows;
        // A failed read is reported but does not end the test; the caller then works with whatever
        // rows came back, so it checks the size before it takes one by index.
        EXPECT_EQ(list.get(Call(), &rows), 0);
        return rows;
    }

    // The list changes the call window heard of, and the record data changes.
    std::vector<Event> ListChanges() const { return EventsOf(CALL_EVT_RECORD_LIST_CHANGE); }
    std::vector<Event> EventsOf(int code) const
    {
        std::vector<Event> found;
        for (const RecordedCallEvent& event : CallEvents()) {
            // Events keep their order of arrival, and the code is dropped from the pair since the
            // caller chose it.
            if (event.code == code)
                found.emplace_back(event.wParam, event.lParam);
        }
        return found;
    }

    void SetRecentNumbers(const std::vector<std::string>& numbers)
    {
        // The file is opened directly with the password made from the user's number and the
        // default one, past the call logic. The store object ends with this method, before the
        // call logic reads the list.
        clienttest::StoreFile store(Path(kSettingsStore), (std::string(kNumber) + kDefaultStorePassword).c_str());
        // A failed open returns from this method alone; the calling test goes on and fails at its
        // rows.
        ASSERT_TRUE(store.IsOpen());
        store.SetList("RecentNumber", numbers);
    }
};

}  // namespace

TEST_F(CallRecordLists, EachListShowsItsRecordsNewestFirstWithTimesMarksAndNames)
{
    // The older record is seeded first, here and in the dialled list, so newest first cannot come
    // from the order of insertion.
    Seed(ZOPH_CALL_LOG_MISSED, L"1002", At(9, 0), 0);
    Seed(ZOPH_CALL_LOG_MISSED, L"1003", At(10, 0), 0, 1);
    Seed(ZOPH_CALL_LOG_RECEIVED, L"1004", At(11, 0), Talk(2, 5), 1);
    Seed(ZOPH_CALL_LOG_DIALLED, L"1002", At(12, 0), Talk(0, 30));
    Seed(ZOPH_CALL_LOG_DIALLED, L"1005", At(13, 0), Talk(61, 1), 1);
    // Emptied before the lists are read, so the failures counted at the end are those of 1003,
    // 1004 and 1005, one for each row without a name.
    clienttest::EmptyTrace();
    const std::vector<std::string> expected[] = {
        {"1003||2026-03-01 10:00:00|00:00:00|read", "1002|Alice|2026-03-01 09:00:00|00:00:00|unread"},
        {"1004||2026-03-01 11:00:00|00:02:05|read"},
        {"1005||2026-03-01 13:00:00|01:01:01|read", "1002|Alice|2026-03-01 12:00:00|00:00:30|unread"},
    };
    for (size_t i = 0; i < std::size(kLists); ++i) {
        SCOPED_TRACE(kLists[i].name);
        const std::vector<CallLogInfo> rows = Rows(kLists[i]);
        EXPECT_EQ(RowTexts(rows), expected[i]);
        for (const CallLogInfo& row : rows)
            EXPECT_GT(row.nLogID, 0);
    }
    // A number the book does not know keeps its row, and the failure is told.
    EXPECT_EQ(clienttest::CountText("call FindNameByNumber failure."), 3u);
}

TEST_F(CallRecordLists, MissedCallsWithoutAReadMarkAreCountedAsUnread)
{
    Seed(ZOPH_CALL_LOG_MISSED, L"1002", At(9, 0), 0, 0);
    // A mark other than 0 means read, not just 1: the 5 is left out of the count, which makes it 2
    // of 3.
    Seed(ZOPH_CALL_LOG_MISSED, L"1003", At(8, 0), 0, 5);
    Seed(ZOPH_CALL_LOG_MISSED, L"1004", At(7, 0), 0, 0);
    // This count is overwritten, unlike that of GetCurCallCount, which adds to the value given.
    int count = -1;
    EXPECT_EQ(Call()->GetMissedCallCount(&count), 0);
    EXPECT_EQ(count, 2);
    std::vector<bool> marks;
    for (const CallLogInfo& row : Rows(kLists[0]))
        marks.push_back(row.bReaded);
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false}));

    // Marked read, it is counted no more; the mark is kept while registered.
    const int id = Rows(kLists[0])[0].nLogID;
    // Forgets the calls made so far, so the log compared below holds just the marking and the
    // commit that follows it.
    zoph::script::ClearCalls();
    EXPECT_EQ(Call()->SetMissedCallReaded(id), 0);
    EXPECT_EQ(logintest::CallTexts(L"ZophCallLog"),
              (std::vector<std::string>{"ZophCallLog.SetReaded(0, " + std::to_string(id) + ")",
                                        "ZophCallLog.Commit(0)"}));
    EXPECT_EQ(Call()->GetMissedCallCount(&count), 0);
    EXPECT_EQ(count, 1);

    clienttest::EmptyTrace();
    // An id without a record gives -1 and a trace, where the marking above was silent.
    EXPECT_EQ(Call()->SetMissedCallReaded(999), -1);
    EXPECT_EQ(clienttest::TextsOf("CUIPCallComp::SetMissedCallReaded"), std::vector<std::string>{"catch com error."});
}

TEST_F(CallRecordLists, TheRecentNumbersComeNewestFirstBeforeTheDialledCallsWhenAskedFor)
{
    // The store keeps the recent numbers oldest first, so C, the last one, has to be listed first.
    SetRecentNumbers({"1002", "B", "C"});
    Seed(ZOPH_CALL_LOG_DIALLED, L"X", At(12, 0), Talk(0, 30));
    Seed(ZOPH_CALL_LOG_DIALLED, L"Y", At(11, 0), Talk(0, 20));
    std::vector<CallLogInfo> rows;
    EXPECT_EQ(Call()->GetDailledInfo(&rows, 1), 0);
    // A recent number has no call behind it: start and talk time are empty, it counts as read and
    // its log id is 0. Its name is still looked up, as 1002 shows.
    EXPECT_EQ(RowTexts(rows), (std::vector<std::string>{
                                  "C||||read",
                                  "B||||read",
                                  "1002|Alice|||read",
                                  "X||2026-03-01 12:00:00|00:00:30|unread",
                                  "Y||2026-03-01 11:00:00|00:00:20|unread",
                              }));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i].nLogID, 0);

    rows.clear();
    EXPECT_EQ(Call()->GetDailledInfo(&rows, 0), 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].strNumber + rows[1].strNumber, "XY");

    // The settings store failing on the way: -1 at once.
    zoph::script::FailCall(L"ZophUserCfg", L"GetListCount", E_FAIL, L"list lost");
    rows.clear();
    // The failing recent numbers take the dialled calls with them: X and Y are in the store, but
    // no row is handed out.
    EXPECT_EQ(Call()->GetDailledInfo(&rows, 1), -1);
    EXPECT_TRUE(rows.empty());
}

TEST_F(CallRecordLists, ACallThatEndsIsListedAtTheNextReadAndTheWindowHearsOfIt)
{
    // A call of the account that ended: the engine keeps its record until
    // the store takes it in.
    IClassFactory* factory = nullptr;
    // The test makes a call module of its own straight from the engine's class factory, so the
    // call logic has no part in the call and learns of it from the store alone.
    ASSERT_EQ(zoph::GetClassObject(L"ZophUC", CLSID_ZophCallModule, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)),
              S_OK);
    IZophCallModulePtr module;
    factory->CreateInstance(nullptr, __uuidof(IZophCallModule), reinterpret_cast<void**>(&module));
    // The module holds its own reference, so the factory can go at once. A failed creation is
    // caught by the check on the module that follows.
    factory->Release();
    ASSERT_TRUE(module);
    // The account is set before the start, so the record of the call falls to the user whose lists
    // are read below.
    module->GetParams()->PutValue(L"AccountNumber", kNumber);
    module->Start();
    zoph::script::SetPeer(L"1007", {{zoph::script::PeerAct::Answer}});
    IZophCallSessionPtr session = module->MakeCall(L"1007", ZOPH_MAKE_CALL_AUDIO);
    // Settles between the steps let the peer answer before the hang-up and let the call end before
    // the list is read.
    Settle();
    session->Hangup();
    Settle();
    // Drops what the window was told up to now, so the events compared below come from the read.
    Fake().events.clear();

    std::vector<CallLogInfo> rows;
    EXPECT_EQ(Call()->GetDailledInfo(&rows, 0), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strNumber, "1007");
    Settle();
    EXPECT_EQ(ListChanges(), std::vector<Event>{Event(0, 0)});
    EXPECT_EQ(EventsOf(CALL_EVT_LOG_DATA_CHANGE), std::vector<Event>{Event(0, 0)});
}

TEST_F(CallRecordLists, EachStoreEventNamesItsListToTheWindow)
{
    Seed(ZOPH_CALL_LOG_DIALLED, L"1002", At(9, 0), 0);
    Seed(ZOPH_CALL_LOG_RECEIVED, L"1003", At(9, 0), 0);
    Seed(ZOPH_CALL_LOG_MISSED, L"1004", At(9, 0), 0);
    Fake().events.clear();
    int count = 0;
    // Asking for the missed calls alone makes the store take in the waiting records of the three
    // kinds. The window hears of three lists but of one change of the data.
    EXPECT_EQ(Call()->GetMissedCallCount(&count), 0);
    Settle();
    EXPECT_EQ(ListChanges(), (std::vector<Event>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(EventsOf(CALL_EVT_LOG_DATA_CHANGE), std::vector<Event>{Event(0, 0)});
}

TEST_F(CallRecordLists, RemovingTakesTheGivenRecordsAndTellsTheWindowOnlyWhenItWorked)
{
    for (const ListAccess& list : kLists) {
        SCOPED_TRACE(list.name);
        Seed(list.kind, L"1008", At(9, 0), 0);
        Seed(list.kind, L"1009", At(10, 0), 0);
        std::vector<CallLogInfo> rows = Rows(list);
        ASSERT_EQ(rows.size(), 2u);
        // The seeds' own changes are let through and then dropped, or they would be counted with
        // those of the removals.
        Settle();
        Fake().events.clear();
        zoph::script::ClearCalls();

        // The first row is the newest, 1009, so 1008 is the one that has to remain.
        std::vector<int> ids = {rows[0].nLogID};
        EXPECT_EQ(list.remove(Call(), &ids), 0);
        EXPECT_EQ(Methods(L"ZophCallLog"), (std::vector<std::string>{"GetFieldName", "DeleteRecords", "Commit"}));
        rows = Rows(list);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].strNumber, "1008");

        std::vector<int> none;
        // An empty list of ids succeeds and removes nothing, yet the window is still told of a
        // change.
        EXPECT_EQ(list.remove(Call(), &none), 0);
        EXPECT_EQ(Rows(list).size(), 1u);

        zoph::script::FailCall(L"ZophCallLog", L"DeleteRecords", E_FAIL, L"store busy");
        ids = {rows[0].nLogID};
        EXPECT_EQ(list.remove(Call(), &ids), -1);
        EXPECT_EQ(Rows(list).size(), 1u);
        // Two events for three removals: the real one and the empty one. The refused one left its
        // record in place and told nothing.
        EXPECT_EQ(ListChanges(), (std::vector<Event>{{list.listParam, 0}, {list.listParam, 0}}));
    }
}

TEST_F(CallRecordLists, ClearingEmptiesOneListAndLeavesTheRecentNumbers)
{
    SetRecentNumbers({"1002"});
    for (const ListAccess& list : kLists)
        Seed(list.kind, L"1008", At(9, 0), 0);
    for (size_t i = 0; i < std::size(kLists); ++i) {
        const ListAccess& list = kLists[i];
        SCOPED_TRACE(list.name);
        // This read also takes in the seeded records, and its events are dropped below before the
        // clearing is looked at.
        EXPECT_EQ(Rows(list).size(), 1u);
        Settle();
        Fake().events.clear();
        zoph::script::ClearCalls();
        EXPECT_EQ(list.clear(Call()), 0);
        // The kind is passed to the engine, which is what confines the clearing to one list; the
        // commit follows it.
        EXPECT_EQ(logintest::CallTexts(L"ZophCallLog"),
                  (std::vector<std::string>{"ZophCallLog.Clear(" + std::to_string(list.kind) + ")",
                                            "ZophCallLog.Commit(0)"}));
        EXPECT_EQ(ListChanges(), std::vector<Event>{Event(list.listParam, 0)});
        EXPECT_TRUE(Rows(list).empty());
        // The lists before this one are already cleared, so just those still to come can show that
        // their record survived.
        for (size_t j = i + 1; j < std::size(kLists); ++j)
            EXPECT_EQ(Rows(kLists[j]).size(), 1u) << kLists[j].name;
    }
    std::vector<CallLogInfo> rows;
    // The dialled calls are gone by now, so the one row left comes from the settings store, which
    // clearing the call log does not touch.
    EXPECT_EQ(Call()->GetDailledInfo(&rows, 1), 0);
    EXPECT_EQ(RowTexts(rows), std::vector<std::string>{"1002|Alice|||read"});

    zoph::script::FailCall(L"ZophCallLog", L"Clear", E_FAIL, L"store busy");
    Fake().events.clear();
    EXPECT_EQ(Call()->ClearMissedInfo(), -1);
    EXPECT_TRUE(ListChanges().empty());
}

TEST_F(CallRecordLists, TheUsersOwnNameIsTheAccountUnlessOneIsGiven)
{
    std::string name;
    EXPECT_EQ(Call()->GetMyNickName(0, name), 0);
    EXPECT_EQ(name, kNumber);
    // A name that is not empty on entry is left alone; the empty one above was filled with the
    // account.
    name = "Me";
    EXPECT_EQ(Call()->GetMyNickName(0, name), 0);
    EXPECT_EQ(name, "Me");
}
