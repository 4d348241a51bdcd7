// A logout and a login again, as the same account or another, through the
// six real plug-ins over the engine stand-in: the calls of the account that
// left end and are told ended, nothing of them is counted or taken up by a
// later call, and every store, list and history an account sees is its own,
// the other account's files left as they were.
#include "CallRoadFixture.h"

#include "ConfUIResource.h"

#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUIPConf.h"

#include "markup/MarkupSTL.h"
#include "win32/message_queue.h"

#include <map>

using namespace e2e;

namespace {

constexpr char kOtherAccount[] = "13900000001";
constexpr char kOtherPassword[] = "other5678";

// The stores of an account, by the file's suffix.
const char* const kStoreSuffixes[] = {"-CallRecord.db", "-ZophCall.db", "-ConfLog.db", "-ConfUserCfg.db"};

class AccountChange : public CallRoad
{
protected:
    IUIPCall* Logic() { return Host().Lookup<IUIPCall>(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID); }
    IUIPConf* Conference() { return Host().Lookup<IUIPConf>(TALVIK_CONF_PLUGIN.guid, UIP_CONF_ID); }

    void LogOut()
    {
        ASSERT_TRUE(Host().Logout());
        Settle();
    }

    // `account` logged in through the login window, the engine letting it in.
    void LogInAs(const std::string& account, const std::string& password)
    {
        LetIn(account);
        LogIn(account, password);
        Settle();
    }

    int CurrentCalls()
    {
        int count = 0;
        EXPECT_EQ(0, Logic()->GetCurCallCount(&count));
        return count;
    }

    // A conference of `chairman`'s with one member, held and ended, until
    // the record store has taken it in.
    void HoldConference(const std::string& chairman, const std::string& member)
    {
        const size_t before = History().size();
        CMarkupSTL request;
        request.SetDoc(ConferenceRequest(chairman, {member}));
        ASSERT_EQ(0, Conference()->CreateConf(&request, 0));
        Settle(1000);
        int id = -1;
        ASSERT_EQ(0, Conference()->GetConfID(&id));
        ASSERT_EQ(0, Conference()->TerminateConf(&id));
        for (int step = 0; step < 100 && History().size() == before; ++step)
            Settle(100);
        ASSERT_EQ(before + 1, History().size());
    }

    // The account's conferences as their chairmen.
    std::vector<std::string> History()
    {
        std::vector<ConfLogItem> records;
        Conference()->GetConfHistory(0, &records, true);
        std::vector<std::string> chairmen;
        for (const ConfLogItem& record : records)
            chairmen.push_back(record.strCallerNumber);
        return chairmen;
    }

    // The rows the conference window's history page shows.
    int HistoryRows()
    {
        auto* page = Host().Lookup<IUICConfLog>(TALVIK_CONF_UI_PLUGIN.guid, UIC_CONF_LOG_ID);
        const HWND list = page != nullptr ? ::GetDlgItem(page->GetComponentHWnd(), IDC_LIST_CONFLOG_HISTORYLIST)
                                          : nullptr;
        return list != nullptr ? static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
    }

    // The numbers of the dialled list with the recent numbers, the
    // received and the missed list, in that order.
    std::vector<std::string> CallLists()
    {
        std::vector<CallLogInfo> rows;
        Logic()->GetDailledInfo(&rows, 1);
        Logic()->GetReceivedInfo(&rows);
        Logic()->GetMissedInfo(&rows);
        std::vector<std::string> numbers;
        for (const CallLogInfo& row : rows)
            numbers.push_back(row.strNumber);
        return numbers;
    }

    // The account's store files as they are now, by suffix; those that do
    // not exist left out.
    std::map<std::string, std::string> StoreFiles(const std::string& account)
    {
        std::map<std::string, std::string> files;
        for (const char* suffix : kStoreSuffixes) {
            const std::string file = "userdata/" + account + suffix;
            if (Exists(file))
                files[suffix] = Read(file);
        }
        return files;
    }
};

}  // namespace

TEST_F(AccountChange, ALogoutEndsTheTalkingCallAndTheNextLoginStartsWithNothingOfIt)
{
    const struct
    {
        const char* name;
        const char* account;
        const char* password;
    } rows[] = {
        {"the same account again", kAccount, kAccountPassword},
        {"another account", kOtherAccount, kOtherPassword},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RestartLoggedIn();
        Talk();

        LogOut();
        EXPECT_EQ(CALLUI_STATE_INIT, State());
        EXPECT_EQ(Text("IDS_DIAL_ERRMSG_EXPECT"), LastTip());
        EXPECT_EQ(1u, Calls(L"ZophCallSession", L"Hangup"));
        EXPECT_EQ(0, CurrentCalls());
        EXPECT_EQ(0u, zoph::script::AllocatedPorts());

        LogInAs(row.account, row.password);
        EXPECT_EQ(0, CurrentCalls());
        // The new call module numbers its calls from 1 again: the next
        // call rings, and once answered has a channel of its own.
        EXPECT_EQ(1u, RingsOf(kCaller));
        ASSERT_EQ(1u, PopUps().size());
        const size_t channels = Calls(L"ZophAudio", L"Create");
        ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], 3020)));
        Settle();
        EXPECT_EQ(CALLUI_STATE_TALKING, State());
        EXPECT_EQ(channels + 1, Calls(L"ZophAudio", L"Create"));
        EXPECT_EQ(1, CurrentCalls());
    }
}

TEST_F(AccountChange, EachAccountSeesAndWritesOnlyItsOwnHistoryListsAndStores)
{
    StartLoggedIn();
    Talk();
    Key(CALL_KEY_RED);
    HoldConference(kAccount, "8002");
    const std::vector<std::string> firstLists = CallLists();
    ASSERT_FALSE(firstLists.empty());
    ASSERT_EQ(1, HistoryRows());
    LogOut();
    const std::map<std::string, std::string> firstFiles = StoreFiles(kAccount);
    ASSERT_EQ(1u, firstFiles.count("-CallRecord.db"));
    ASSERT_EQ(1u, firstFiles.count("-ConfLog.db"));

    // A new account starts empty, and what it does is its own.
    LogInAs(kOtherAccount, kOtherPassword);
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(CallLists().empty());
    EXPECT_EQ(0, HistoryRows());
    Talk("1002");
    Key(CALL_KEY_RED);
    HoldConference(kOtherAccount, "8003");
    EXPECT_EQ(std::vector<std::string>{kOtherAccount}, History());
    const std::vector<std::string> otherLists = CallLists();
    ASSERT_FALSE(otherLists.empty());
    for (const std::string& number : otherLists)
        EXPECT_EQ("1002", number);
    EXPECT_EQ(1u, StoreFiles(kOtherAccount).count("-ConfLog.db"));
    EXPECT_EQ(1u, StoreFiles(kOtherAccount).count("-CallRecord.db"));
    LogOut();
    EXPECT_EQ(firstFiles, StoreFiles(kAccount)) << "the first account's files changed";

    // Back again: the first account's history and lists are whole.
    LogInAs(kAccount, kAccountPassword);
    EXPECT_EQ(std::vector<std::string>{kAccount}, History());
    EXPECT_EQ(firstLists, CallLists());
    EXPECT_EQ(1, HistoryRows());
}
