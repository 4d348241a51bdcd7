// The server-settings panel: the server list in the login logic's order,
// the default server's fields, the self-set rows, the filtered edits and
// the keys it keeps to itself.
#include "LoginUIFixture.h"

#include <unistd.h>

using namespace loginuitest;

namespace {

// One server as the tests describe it. Every value is text, as it stands in the document, so a
// test can also give an empty one, as kMid does for its rows.
struct Server {
    std::string name;
    std::string ip;
    std::string port;
    std::string setBySelf;
    std::string rows[6];  // message, soft-client and video servers: address, port
};

// Builds one ServerList element. Values go in as they are, without escaping, so a test value must
// not hold markup characters such as & or <.
std::string ServerEntry(const Server& server)
{
    // Paired by index with Server::rows: for kAlpha, index 1 joins MsgServerPort and 7000.
    // Reordering one array without the other puts values under the wrong tags.
    const char* const names[] = {"MsgServerIP",    "MsgServerPort", "SoftServerIP",
                                 "SoftServerPort", "VideoServerIP", "VideoServerPort"};
    std::string entry = "<ServerList><ServerName>" + server.name + "</ServerName><ServerIP>" + server.ip +
                        "</ServerIP><ServerPort>" + server.port + "</ServerPort><SetBySelf>" + server.setBySelf +
                        "</SetBySelf>";
    for (int i = 0; i < 6; ++i)
        entry += std::string("<") + names[i] + ">" + server.rows[i] + "</" + names[i] + ">";
    return entry + "</ServerList>";
}

// Joins the servers in the order given. A null defaultName leaves the DefaultLoginServer element
// out altogether, which differs from an empty one. The default goes after the servers because
// ReadServerList does not pick it up when it stands before them.
std::string ServerList(const std::vector<Server>& servers, const char* defaultName)
{
    std::string doc = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<AdvanceInfo>";
    for (const Server& server : servers)
        doc += ServerEntry(server);
    if (defaultName != nullptr)
        doc += std::string("<DefaultLoginServer>") + defaultName + "</DefaultLoginServer>";
    return doc + "</AdvanceInfo>";
}

// Zulu comes before Alpha in the tests' lists, so a panel that sorted its entries would be
// noticed. Zulu has its self-set flag off but its rows filled, which lets a test tell disabled
// rows from empty ones.
const Server kZulu{"Zulu", "10.0.0.26", "5060", "0", {"m1", "1", "s1", "2", "v1", "3"}};
const Server kAlpha{"Alpha", "10.0.0.1", "5061", "1", {"msg.example", "7000", "soft.example", "7001", "video.example", "7002"}};
const Server kMid{"Mid", "10.0.0.13", "5062", "0", {"", "", "", "", "", ""}};

// In the same order as Server::rows, since the first test uses one index for both the control and
// its expected text.
constexpr int kSelfSetEdits[] = {IDC_EDIT_MSGSERVERIP,   IDC_EDIT_MSGSERVERPORT, IDC_EDIT_SOFTSERVERIP,
                                 IDC_EDIT_SOFTSERVERPORT, IDC_EDIT_VIDEOSERVERIP, IDC_EDIT_VIDEOSERVERPORT};

}  // namespace

class ServerPanelTest : public LoginUITest
{
protected:
    // Puts the server document and the setting in place before Load and OpenShown, so that
    // whichever step reads them finds this test's values. A null setting writes no ini file. The
    // returned handle is the panel's own window, not the login window's.
    HWND OpenWith(const std::string& servers, const char* setting = "1")
    {
        Logic().advanceDoc = servers;
        if (setting != nullptr)
            Write("UICConfig.ini", std::string("[UICLogin]\r\nDialog_UICLoginAdv_UC=") + setting + "\r\n");
        Load();
        OpenShown();
        return Advance()->GetComponentHWnd();
    }
    std::wstring Field(int id) { return Driver().State(PanelItem(id)).text; }
};

TEST_F(ServerPanelTest, ServersKeepTheirOrderAndTheDefaultFillsTheFieldsWithItsSelfSetRows)
{
    // Alpha is the default but stands second, so the selection expected below is index 1. Picking
    // the first entry would give 0, and so would sorting the names.
    const HWND panel = OpenWith(ServerList({kZulu, kAlpha, kMid}, "Alpha"));
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(IDD_UICLOGINADV_DIALOG, Driver().State(panel).templateId);
    const mfc::driver::ComboState list = mfc::driver::Combo(PanelItem(IDC_COMBO_SERVERLIST));
    EXPECT_EQ((std::vector<std::wstring>{L"Zulu", L"Alpha", L"Mid"}), list.items) << "not sorted";
    EXPECT_EQ(1, list.selection);
    EXPECT_EQ(L"10.0.0.1", Field(IDC_EDIT_SERVERIP));
    EXPECT_EQ(L"5061", Field(IDC_EDIT_SERVERPORT));
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), mfc::driver::Check(PanelItem(IDC_CHECK_SELF_SET)));
    EXPECT_TRUE(Driver().State(PanelItem(IDC_CHECK_SELF_SET)).enabled);
    // What kAlpha holds in its rows, as wide text because the controls report wide strings.
    const wchar_t* const rows[] = {L"msg.example", L"7000", L"soft.example", L"7001", L"video.example", L"7002"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kSelfSetEdits[i]);
        const win32::WindowState state = Driver().State(PanelItem(kSelfSetEdits[i]));
        EXPECT_EQ(rows[i], state.text);
        EXPECT_TRUE(state.enabled);
        // Enabled and visible are separate here: the self-set flag enables the edits, yet they
        // stay hidden even with the setting at 1.
        EXPECT_FALSE(state.visible) << "nothing shows the rows";
    }

    // Another pick refills the fields; self-set rows off come disabled.
    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), Item(ID_PTOP_ADVANCE), IDC_UNIT_ADVANCE));
    // Index 0 is Zulu, whose self-set flag is 0, so this one pick must change the address, the
    // port, the check box and the enabled state of six edits.
    ASSERT_TRUE(mfc::driver::PickComboItem(Driver(), PanelItem(IDC_COMBO_SERVERLIST), 0));
    EXPECT_EQ(L"10.0.0.26", Field(IDC_EDIT_SERVERIP));
    EXPECT_EQ(L"5060", Field(IDC_EDIT_SERVERPORT));
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), mfc::driver::Check(PanelItem(IDC_CHECK_SELF_SET)));
    for (int id : kSelfSetEdits)
        EXPECT_FALSE(Driver().State(PanelItem(id)).enabled) << id;
    // Disabled rows are still filled from the picked server; they are not cleared.
    EXPECT_EQ(L"m1", Field(IDC_EDIT_MSGSERVERIP));
}

TEST_F(ServerPanelTest, TheLaterOfTwoDefaultEntriesWins)
{
    Server second = kAlpha;
    second.ip = "10.9.9.9";
    OpenWith(ServerList({kAlpha, kZulu, second}, "Alpha"));
    EXPECT_EQ(L"10.9.9.9", Field(IDC_EDIT_SERVERIP));
}

// Without a default the panel does not fall back to the first server: both entries are listed, but
// the combo box reports CB_ERR, its value for no selection.
TEST_F(ServerPanelTest, WithoutADefaultNothingIsSelectedAndTheFieldsStayEmpty)
{
    OpenWith(ServerList({kZulu, kAlpha}, nullptr));
    const mfc::driver::ComboState list = mfc::driver::Combo(PanelItem(IDC_COMBO_SERVERLIST));
    EXPECT_EQ(2u, list.items.size());
    EXPECT_EQ(CB_ERR, list.selection);
    EXPECT_EQ(L"", Field(IDC_EDIT_SERVERIP));
    EXPECT_EQ(L"", Field(IDC_EDIT_SERVERPORT));
}

TEST_F(ServerPanelTest, AFailedServerListIsTracedAndLeavesTheListEmpty)
{
    // The document still holds Zulu, so the empty list must come from the failed result and not
    // from a lack of data.
    Logic().advanceResult = -1;
    OpenWith(ServerList({kZulu}, "Zulu"));
    EXPECT_TRUE(mfc::driver::Combo(PanelItem(IDC_COMBO_SERVERLIST)).items.empty());
    EXPECT_TRUE(TraceHolds("GetAdvanceInfo failure."));
}

TEST_F(ServerPanelTest, TheSettingZeroOrNoneHidesThePortTheSelfSetBoxAndRowC)
{
    struct Row {
        const char* setting;  // nullptr: no file
        bool shown;
    };
    // Each pass is a full run with its own file, load and window. Only the port edit and its label
    // follow the setting; the self-set box and row C are expected hidden in all three passes, and
    // the address edit visible in all three.
    for (const Row& row : {Row{nullptr, false}, Row{"0", false}, Row{"1", true}}) {
        SCOPED_TRACE(row.setting != nullptr ? row.setting : "absent");
        Logic().advanceDoc = ServerList({kAlpha}, "Alpha");
        ::unlink((Folder() + "/UICConfig.ini").c_str());
        // The file of the pass before has just been removed, so a null setting really means that
        // no file exists.
        if (row.setting != nullptr)
            Write("UICConfig.ini", std::string("[UICLogin]\r\nDialog_UICLoginAdv_UC=") + row.setting + "\r\n");
        Load();
        Open();
        EXPECT_EQ(row.shown, Driver().State(PanelItem(IDC_EDIT_SERVERPORT)).visible);
        EXPECT_EQ(row.shown, Driver().State(PanelItem(IDC_STATIC_PORT)).visible);
        for (int id : {IDC_CHECK_SELF_SET, IDC_STATIC_SERVER_C, IDC_STATIC_PORT_C, IDC_EDIT_VIDEOSERVERIP,
                       IDC_EDIT_VIDEOSERVERPORT})
            EXPECT_FALSE(Driver().State(PanelItem(id)).visible) << id;
        EXPECT_TRUE(Driver().State(PanelItem(IDC_EDIT_SERVERIP)).visible);
        // Ends this pass's run before the next one loads again with another setting.
        Host().End();
    }
}

TEST_F(ServerPanelTest, TheEditsTakeOnlyTheirCharactersUpToTheirLimits)
{
    OpenWith(ServerList({kAlpha}, "Alpha"));
    struct Row {
        int id;
        const wchar_t* typed;
        const wchar_t* kept;
    };
    // One character over the limit and exactly at it. Both strings must outlive the rows, which
    // hold only pointers into them.
    const std::wstring address31(31, L'a');
    const std::wstring address30(30, L'a');
    const Row rows[] = {
        {IDC_EDIT_SERVERIP, L"sip-1.Example_com", L"sip1.Examplecom"},
        {IDC_EDIT_SERVERIP, address31.c_str(), address30.c_str()},
        {IDC_EDIT_MSGSERVERIP, L"10.0.0.1:80", L"10.0.0.180"},
        {IDC_EDIT_SOFTSERVERIP, L"a b", L"ab"},
        {IDC_EDIT_VIDEOSERVERIP, L"v-1", L"v1"},
        {IDC_EDIT_SERVERPORT, L"50a60", L"5060"},
        {IDC_EDIT_SERVERPORT, L"1234567", L"123456"},
        {IDC_EDIT_MSGSERVERPORT, L"-80", L"80"},
        {IDC_EDIT_SOFTSERVERPORT, L"8x0", L"80"},
        {IDC_EDIT_VIDEOSERVERPORT, L"9999999", L"999999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // The edit is emptied first because opening filled it from Alpha and several rows use the
        // same edit; leftover text would use up part of the limit.
        const HWND edit = PanelItem(row.id);
        ::SetWindowTextW(edit, L"");
        // Straight to the edit: rows A to C are never shown to a user.
        for (const wchar_t* c = row.typed; *c != L'\0'; ++c)
            ::SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(*c), 0);
        EXPECT_EQ(row.kept, Driver().State(edit).text);
    }
    // And as a user types into the shown address field.
    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), Item(ID_PTOP_ADVANCE), IDC_UNIT_ADVANCE));
    ::SetWindowTextW(PanelItem(IDC_EDIT_SERVERIP), L"");
    // The same filter through the driver's typing: the hyphen is dropped and the dot stays.
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PanelItem(IDC_EDIT_SERVERIP), L"a-b.c"));
    EXPECT_EQ(L"ab.c", Field(IDC_EDIT_SERVERIP));
}

TEST_F(ServerPanelTest, EnterAndCloseLeaveThePanelAsItIs)
{
    const HWND panel = OpenWith(ServerList({kAlpha}, "Alpha"));
    ASSERT_TRUE(skin::driver::ClickUnit(Driver(), Item(ID_PTOP_ADVANCE), IDC_UNIT_ADVANCE));
    // The click comes first so that the keys below are pressed with the panel's address edit in
    // use.
    ASSERT_TRUE(Driver().Click(PanelItem(IDC_EDIT_SERVERIP)));
    Driver().KeyDown(VK_RETURN);
    EXPECT_TRUE(Driver().State(panel).visible);
    EXPECT_EQ(L"10.0.0.1", Field(IDC_EDIT_SERVERIP));
    // Checked on the login logic's recorded calls as well as on the window, so a login that
    // changed nothing visible would still be found.
    EXPECT_TRUE(Logic().CallsOf("Login").empty()) << "Enter in the panel starts no login";
    EXPECT_FALSE(StateOf(IDC_BUTTON_CANCEL).visible);
    Driver().KeyDown(VK_ESCAPE);
    ::SendMessageW(panel, WM_CLOSE, 0, 0);
    // Lets messages that are still queued run before the last check; a panel that hid itself late
    // would otherwise pass.
    Driver().Pump();
    EXPECT_TRUE(Driver().State(panel).visible);
}

TEST_F(ServerPanelTest, TheSelfSetBoxEnablesItsRows)
{
    // Zulu starts with its self-set flag at 0, so its rows are disabled until the box is ticked.
    // BM_SETCHECK changes only the mark and sends no notification, so the BN_CLICKED command is
    // sent by hand.
    const HWND panel = OpenWith(ServerList({kZulu}, "Zulu"));
    ::SendMessageW(PanelItem(IDC_CHECK_SELF_SET), BM_SETCHECK, BST_CHECKED, 0);
    ::SendMessageW(panel, WM_COMMAND, MAKEWPARAM(IDC_CHECK_SELF_SET, BN_CLICKED),
                   reinterpret_cast<LPARAM>(PanelItem(IDC_CHECK_SELF_SET)));
    for (int id : kSelfSetEdits)
        EXPECT_TRUE(Driver().State(PanelItem(id)).enabled) << id;
}
