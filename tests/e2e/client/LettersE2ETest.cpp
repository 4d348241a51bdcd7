// Every text a user types or reads keeps its letters, with the client in
// Hebrew and in English, through the six real plug-ins over the engine
// stand-in: texts with Hebrew letters and with "Köln Ñandú Łódź Ångström"
// come back identical on the windows, in what reached the engine, in the
// stores and, after a restart, on the windows again. And what a run of the
// client left in its host folder before its texts became UTF-8 (its texts
// in code page 936) reads right.
#include "CallRoadFixture.h"

#include "ConfUIResource.h"
#include "LoginUIResource.h"

#include "skin/kit_driver.h"
#include "talvik/public/PluginDefines.h"
#include "win32/text.h"

#include <algorithm>
#include <ostream>

using namespace e2e;

namespace {

// The conference window, its create and history pages, its button panel
// and the panel's history unit.
constexpr int kConfWindow = 26946;
constexpr int kCreatePage = 26947;
constexpr int kHistoryPage = 26949;
constexpr int kConfPanel = 70022;
constexpr int kHistoryUnit = 70023;
// The call window's tabs of the dialled and received calls; the pop-up's
// accept button.
constexpr int kDialledTab = 1002;
constexpr int kReceivedTab = 1003;
constexpr int kAccept = 3020;

// A text of a locale table: its section, key and the text that stands
// there.
struct LocaleText
{
    const char* section;
    const char* key;
    std::string text;
};

// The table with the texts of `texts` in place of its own.
std::string WithTexts(std::string table, const std::vector<LocaleText>& texts)
{
    for (const LocaleText& text : texts) {
        const size_t section = table.find(std::string("\n[") + text.section + "]");
        const size_t key = table.find(std::string("\n") + text.key + "=", section);
        EXPECT_NE(std::string::npos, section) << text.section;
        EXPECT_NE(std::string::npos, key) << text.key;
        if (section != std::string::npos && key != std::string::npos)
            table.replace(key + 1, table.find('\n', key + 1) - key - 1, std::string(text.key) + "=" + text.text);
    }
    return table;
}

std::wstring Wide(const std::string& text) { return win32::WideFromUtf8(text); }

class LettersRoad : public CallRoad
{
protected:
    HWND Top(int templateId)
    {
        win32::WindowQuery query;
        query.parent = nullptr;
        query.templateId = templateId;
        query.visibleOnly = true;
        return Driver().Find(query);
    }
    HWND Page(int templateId)
    {
        win32::WindowQuery query;
        query.templateId = templateId;
        query.visibleOnly = true;
        for (HWND page : Driver().FindAll(query)) {
            if (::GetParent(page) != nullptr)
                return page;
        }
        return nullptr;
    }
    std::vector<mfc::driver::RowState> Rows(HWND list) { return mfc::driver::List(list).rows; }

    // The call window shown on the tab of that command; its list `list`.
    HWND CallList(int tab, int list)
    {
        EXPECT_EQ(0, CallWindow()->ShowCallBasic());
        const HWND window = CallWindow()->GetComponentHWnd();
        EXPECT_TRUE(skin::driver::ClickUnit(Driver(), ::GetDlgItem(window, IDC_CONTROL_PANNEL), tab));
        Settle();
        return ::GetDlgItem(window, list);
    }

    // The conference window shown, on its create page.
    HWND ConfCreate()
    {
        Host().Activate("TalvikConfUIPlugin");
        Settle();
        return Page(kCreatePage);
    }

    // The conference window shown, on its history page: its list.
    HWND ConfHistory()
    {
        Host().Activate("TalvikConfUIPlugin");
        Settle();
        EXPECT_TRUE(skin::driver::ClickUnit(Driver(), ::GetDlgItem(Top(kConfWindow), kConfPanel), kHistoryUnit));
        Settle();
        return ::GetDlgItem(Page(kHistoryPage), IDC_LIST_CONFLOG_HISTORYLIST);
    }
};

struct Letters
{
    const char* name;
    const char* language;
    const char* letters;
};

void PrintTo(const Letters& row, std::ostream* out) { *out << row.name; }

class LettersE2E : public LettersRoad, public ::testing::WithParamInterface<Letters>
{
protected:
    // The row's letters, told apart by what they stand for.
    std::string Letter(const char* what) const { return std::string(GetParam().letters) + " " + what; }

    // The entries of the context menu a right click on the list's first
    // row shows.
    std::vector<std::wstring> ContextMenu(HWND list)
    {
        const size_t before = Menus().size();
        EXPECT_TRUE(mfc::driver::RightClickRow(Driver(), list, 0));
        Settle();
        const std::vector<win32::ShownRecord> menus = Menus();
        if (menus.size() != before + 1)
            return {L"no menu"};
        std::vector<std::wstring> entries;
        for (const win32::ShownMenuItem& item : menus.back().items)
            entries.push_back(item.text);
        return entries;
    }

    // A conference with that subject and that member, typed, added,
    // started and stopped: the subject and the member's row as the create
    // page showed them while it ran.
    std::pair<std::wstring, std::wstring> HoldConference(const std::string& subject, const std::string& member)
    {
        const HWND create = ConfCreate();
        EXPECT_TRUE(Driver().Click(::GetDlgItem(create, IDC_EDIT_CRETECONF_TOPIC)));
        Driver().Type(Wide(subject));
        EXPECT_TRUE(Driver().Click(::GetDlgItem(create, IDC_EDIT_CRETECONF_MEMBERS)));
        Driver().Type(Wide(member));
        EXPECT_TRUE(Driver().Click(::GetDlgItem(create, IDC_BUTTON_CRETECONF_ADDMEM)));
        Settle();
        EXPECT_TRUE(Driver().Click(::GetDlgItem(create, IDC_BUTTON_CREATECONF_START)));
        Settle(2000);
        const std::vector<mfc::driver::RowState> rows = Rows(::GetDlgItem(create, IDC_LIST_CREATECONF_MEMBER));
        const std::wstring shown = Driver().State(::GetDlgItem(create, IDC_EDIT_CRETECONF_TOPIC)).text;
        Driver().Answer(win32::ModalKind::Box, IDOK);
        EXPECT_TRUE(Driver().Click(::GetDlgItem(create, IDC_BUTTON_CREATECONF_STOP)));
        Settle(2000);
        // The chair's row first, then the member's.
        return {shown, rows.size() == 2 ? rows[1].cells.at(0).text : L"rows: " + std::to_wstring(rows.size())};
    }

    // The history's one row: its chair and its subject.
    std::pair<std::wstring, std::wstring> HistoryRow()
    {
        const std::vector<mfc::driver::RowState> rows = Rows(ConfHistory());
        if (rows.size() != 1)
            return {L"rows: " + std::to_wstring(rows.size()), L""};
        return {rows[0].cells.at(0).text, rows[0].cells.at(2).text};
    }

private:
    std::vector<win32::ShownRecord> Menus()
    {
        std::vector<win32::ShownRecord> menus;
        for (const win32::ShownRecord& record : Driver().Shown()) {
            if (record.kind == win32::ShownKind::Menu)
                menus.push_back(record);
        }
        return menus;
    }
};

}  // namespace

TEST_P(LettersE2E, ComeBackIdenticalThroughTheWindowsTheEngineAndTheStoresAfterARestart)
{
    const std::string subject = Letter("1");
    const std::string name = Letter("2");  // the caller's, and the conference member's
    const std::vector<LocaleText> texts = {
        {"TalvikCallUIPlugin", "IDS_DIAL_CAPTION_NEW_AUDIOCALL", Letter("3")},  // the pop-up's title
        {"TalvikCallUIPlugin", "IDS_DIAL_ERRMSG_EXPECT", Letter("4")},          // the far end hung up
        {"TalvikCallUIPlugin", "IDS_CALLLOG_MENU_AUDIO", Letter("5")},          // the call lists' own entry
        {"TalvikConfUIPlugin", "IDS_CONF_CREATECONF_CMDFUNC_ITEMSTRING", Letter("6")},  // the conference's
        {"TalvikConfPlugin", "IDS_UIPCONF_CHAIRMAN_NUM", Letter("7")},                  // the user as chair
    };
    const std::string table = std::string("locale/") + GetParam().language + ".ini";
    Write(table, WithTexts(Read(table), texts));
    Write("dashboard.ini", "[AddressBook]\r\n" + std::string(kCaller) + "=" + name + "\r\n");
    StartLoggedIn(GetParam().language, "reply maxConfCapacity 8\n");
    Engine(std::string("conf-member ") + kCaller + " answer");

    // A call comes in: its pop-up's title; taken, then the far end hangs up.
    Engine(std::string("incoming ") + kCaller + " audio");
    ASSERT_EQ(1u, PopUps().size());
    EXPECT_EQ(Wide(texts[0].text), Driver().State(PopUps()[0]).text);
    ASSERT_TRUE(Driver().Click(::GetDlgItem(PopUps()[0], kAccept)));
    Settle();
    Engine(std::string("remote ") + kCaller + " hangup");
    EXPECT_EQ(Wide(texts[1].text), LastTip());

    // The received list's row, by the caller's name, and its context menu
    // with the conference window's entry.
    const HWND received = CallList(kReceivedTab, IDC_LIST_RECEIVED);
    ASSERT_EQ(1u, Rows(received).size());
    EXPECT_EQ(Wide(name + "(" + kCaller + ")"), Rows(received)[0].cells.at(0).text);
    const std::vector<std::wstring> entries = ContextMenu(received);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(Wide(texts[2].text), entries[0]);
    EXPECT_EQ(Wide(texts[3].text), entries[1]);

    // A conference: the subject typed and the caller added by number, shown
    // by name; the subject as the engine took it.
    EXPECT_EQ(std::make_pair(Wide(subject), Wide(name)), HoldConference(subject, kCaller));
    const std::vector<zoph::script::Call> sessions = EngineCalls(L"ZophCTCModule", L"CreateSession");
    ASSERT_EQ(1u, sessions.size());
    EXPECT_EQ(Wide(subject), sessions[0].args.at(0));

    // The history's row, the user as chair; the same from the store after
    // a restart.
    const auto row = std::make_pair(Wide(texts[4].text), Wide(subject));
    EXPECT_EQ(row, HistoryRow());
    Stop();
    EXPECT_EQ(std::vector<std::string>{subject},
              clienttest::ConfRecordSubjects(Path(std::string("userdata/") + kAccount + "-ConfLog.db"), kAccount));
    Start(GetParam().language);
    LogIn();
    EXPECT_EQ(row, HistoryRow());

    // The trace is UTF-8 text.
    EXPECT_TRUE(win32::IsUtf8(clienttest::TraceBytes()));
}

INSTANTIATE_TEST_SUITE_P(Languages, LettersE2E,
                         ::testing::Values(Letters{"HebrewLettersInHebrew", "he", "ישיבת צוות"},
                                           Letters{"LatinLettersInHebrew", "he", "Köln Ñandú Łódź Ångström"},
                                           Letters{"HebrewLettersInEnglish", "en", "ישיבת צוות"},
                                           Letters{"LatinLettersInEnglish", "en", "Köln Ñandú Łódź Ångström"}),
                         [](const ::testing::TestParamInfo<Letters>& info) { return std::string(info.param.name); });

using EarlierRun = LettersRoad;

// What a run of the client left in its host folder before its texts became
// UTF-8, its texts in code page 936, reads right: the server "总部 Café" in
// the login window, the conference "周会 Café" in the history, the call to
// 1001 in the dialled list, the recording folder "D:\录音\Café\" in the
// conference options; and the files hold UTF-8 once written.
TEST_F(EarlierRun, WhatItLeftReadsRight)
{
    CopyEarlierRun();
    Start();
    OpenShown();
    const HWND panel =
        Host().Lookup<IUICLoginAdvance>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_ADVANCE_ID)->GetComponentHWnd();
    const mfc::driver::ComboState servers = mfc::driver::Combo(::GetDlgItem(panel, IDC_COMBO_SERVERLIST));
    EXPECT_EQ(std::vector<std::wstring>{L"总部 Café"}, servers.items);
    EXPECT_EQ(0, servers.selection);
    EXPECT_EQ(L"192.0.2.10", Driver().State(::GetDlgItem(panel, IDC_EDIT_SERVERIP)).text);
    const std::vector<std::wstring> numbers = mfc::driver::Combo(Item(IDC_COMBO_CALLNUM)).items;
    EXPECT_NE(numbers.end(), std::find(numbers.begin(), numbers.end(), L"13800000000"));

    // The login goes to that server.
    const std::string account = kAccount;
    clienttest::ApplyScript("login " + account + " success\nreply Result/Code 0\nreply nativePrefix 86\n"
                            "reply areaCode 10\nreply outgoingAccCode 9\n"
                            "attr service_terminal user " + account + "\n"
                            "attr service_terminal/service addr 192.0.2.10\n"
                            "attr service_terminal/service port 5060\n"
                            "register " + account + " 1 2\n");
    TypeLogin(Wide(account), Wide(kAccountPassword));
    ClickLogin();
    for (int step = 0; step < 600 && Delivered(NOTIFY_LOGIN_SUCCESS) < 6; ++step)
        Settle(100);
    ASSERT_EQ(6, Delivered(NOTIFY_LOGIN_SUCCESS));
    const std::vector<zoph::script::Call> set = EngineCalls(L"ZophLogin", L"SetServer");
    ASSERT_EQ(1u, set.size());
    EXPECT_EQ((std::vector<std::wstring>{L"192.0.2.10", L"5060"}), set[0].args);

    // The records.
    const std::vector<mfc::driver::RowState> history = Rows(ConfHistory());
    ASSERT_EQ(1u, history.size());
    EXPECT_EQ(L"周会 Café", history[0].cells.at(2).text);
    const std::vector<mfc::driver::RowState> dialled = Rows(CallList(kDialledTab, IDC_LIST_DIALED));
    ASSERT_EQ(1u, dialled.size());
    EXPECT_EQ(L"1001", dialled[0].cells.at(0).text);

    // The recording folder; then one in another language, which makes
    // config.ini UTF-8.
    ASSERT_TRUE(Driver().Click(::GetDlgItem(ConfCreate(), IDC_STATIC_CREATECONF_OPTION)));
    Settle();
    win32::WindowQuery options;
    options.templateId = IDD_CONFOPTION_DIALOG;
    const HWND tapePath = ::GetDlgItem(Driver().Find(options), IDC_EDIT_CONFOPTION_TAPEPATH);
    EXPECT_EQ(L"D:\\录音\\Café\\", Driver().State(tapePath).text);
    ::SetWindowTextW(tapePath, L"D:\\录音\\ישיבות\\");
    Settle();
    Stop();

    // The files as any other reader sees them: UTF-8 now.
    EXPECT_EQ("[Conference]\r\nTapePath=D:\\录音\\ישיבות\\\r\n", Read(std::string(kAccount) + "/config.ini"));
    clienttest::StoreFile store(Path("UCSystem.db"));
    EXPECT_EQ(std::vector<std::string>{"总部 Café"}, store.List("ServerList"));
    EXPECT_EQ("会议室 Café", store.Value("备注"));
}
