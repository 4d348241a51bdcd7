// The ways members come onto the create-and-run page, through the real
// conference logic and the engine: typed numbers, the address-book picker,
// the host's address-book selection, the call window's contacts, a single
// number and a history record; each invites its members before or after
// their rows, or never, as a conference runs or not. And the AddressBook
// documents the page takes or refuses.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "confui_rules/ConfDocuments.h"

#include "mfc/control_driver.h"
#include "markup/MarkupSTL.h"
#include "talvik/public/ConfRecords.h"
#include "talvik/public/IUICCallBasic.h"
#include "win32/modal.h"

#include <algorithm>

using namespace confuitest;

namespace {

// Where the call to invite stood in the trace against the row writer. HowInvited works it out and
// the table of ways in the first test states it once for an idle page and once for a running
// conference.
enum class Invited { No, BeforeTheRows, AfterTheRows };

// Both sides of a comparison must come through here. EXPECT_EQ compares two const char* by address
// and not by their characters, so a literal written at the call would not do instead. The words
// are there to make a failure readable.
const char* Name(Invited invited)
{
    switch (invited) {
    case Invited::No:
        return "not invited";
    case Invited::BeforeTheRows:
        return "invited before the rows";
    // Stands for AfterTheRows and also gives the function a result on every path, so a new
    // enumerator needs its own case above or it is reported as this one.
    default:
        return "invited after the rows";
    }
}

// Fixture for the ways of adding: Add performs one of them, then HowInvited and Listed tell from
// the trace and from the list what came of it.
class Adding : public ConfUITest
{
protected:
    void SetUp() override
    {
        // The windows must be up and their first messages handled before a test begins, because
        // Add clicks and types at the real controls of the page.
        Driver().SetScreenSize(1280, 800);
        StartLoggedIn();
        ::ShowWindow(ConfHwnd(), SW_SHOW);
        Driver().Pump();
    }

    // One way of adding `number`.
    void Add(const std::string& way, const std::string& number)
    {
        // The controls take wide text while the documents and records carry the number narrow, so
        // both forms are kept. An ASSERT that fails below leaves only Add, without the final Pump,
        // and the calling test goes on.
        const std::wstring wide = win32::WideFromUtf8(number);
        if (way == "Add button") {
            ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_MEMBERS), wide));
            ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_ADDMEM)));
        } else if (way == "Return key") {
            // The click gives the edit the focus, without which neither the typed text nor the
            // Return key would reach it.
            ASSERT_TRUE(Driver().Click(PageItem(IDC_EDIT_CRETECONF_MEMBERS)));
            Driver().Type(wide);
            Driver().KeyDown(VK_RETURN);
            // Return must leave the edit empty for the next number. This is checked before the
            // Pump at the end of Add.
            EXPECT_EQ(L"", mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_MEMBERS)).text);
        } else if (way == "picker") {
            // The choice has to be in place before the click, since the button's handler is what
            // asks the picker for it. The second text of the entry is left empty.
            PickNext({{wide, L""}});
            ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_CHOOSEMEM)));
        } else if (way == "address book") {
            // The document goes over as its address in an integer and dies with this block. That
            // holds because this event is sent to the page and handled before the call returns,
            // not posted.
            CMarkupSTL doc;
            confui::WriteAddressBook(doc, {{"Smith", number}});
            EXPECT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_CONTACT_SELECT, reinterpret_cast<intptr_t>(&doc), 0));
        } else if (way == "call window") {
            // The same document as for the address book, but given as a command with 2 as its
            // lParam. The way in decides when the members are invited: after their rows here,
            // before them there.
            CMarkupSTL doc;
            confui::WriteAddressBook(doc, {{"Smith", number}});
            EXPECT_EQ(0, CreatePage()->OnCommandFunction(CONF_CMD_ADD_CONTACTS, reinterpret_cast<intptr_t>(&doc), 2));
        } else if (way == "single") {
            // Number and name travel as the addresses of two std::string objects, not as character
            // pointers. The name may be missing: another test passes 0 in its place.
            const std::string name = "Jones";
            EXPECT_EQ(0, CreatePage()->OnCommandFunction(CONF_CMD_ADD_MEMBER, reinterpret_cast<intptr_t>(&number),
                                                         reinterpret_cast<intptr_t>(&name)));
        } else {
            // Any way not matched above ends here, so a misspelt entry in the table would silently
            // run as a history record. The subject set here is what the first test looks for in
            // the topic edit at its end.
            ConfSessionInfo record;
            record.strChairman = "801";
            record.strSubject = "From history";
            ConfMemberInfo member;
            member.strNumber = number;
            member.strName = "Brown";
            record.vecMembers.push_back(member);
            EXPECT_EQ(0, CreatePage()->OnCommandFunction(CONF_CMD_FROM_HISTORY, reinterpret_cast<intptr_t>(&record), 0));
        }
        Driver().Pump();
    }

    // From the trace: whether the conference logic was asked to invite,
    // and before or after the row writer.
    Invited HowInvited()
    {
        // Holds the INFO texts in the order they were traced, not just the invitations, so an
        // index serves as a time. The caller must empty the trace before Add, or entries of an
        // earlier way would decide the answer.
        const std::vector<std::string> invites = clienttest::TextsOf("INFO");
        int invite = -1;
        int rows = -1;
        for (size_t i = 0; i < invites.size(); ++i) {
            // Only the first entry of each kind counts, and the text must match whole. With the
            // row writer at index 2 and the invitation at index 5, the result is AfterTheRows.
            if (invite == -1 && invites[i] == "Enter CUIPConfComp::InviteMembertoConf")
                invite = static_cast<int>(i);
            if (rows == -1 && invites[i] == "Enter CUICCreateConfDlg::InsertConfMemListCtrlData")
                rows = static_cast<int>(i);
        }
        if (invite == -1)
            return Invited::No;
        // If no row writer was traced, rows is still -1 and an invitation reads as AfterTheRows.
        // The test therefore asks Listed separately whether the row is really there.
        return invite < rows ? Invited::BeforeTheRows : Invited::AfterTheRows;
    }

    // Column 1 of a row is the number and column 0 the name. The list holds wide text, so the
    // number is converted before the comparison.
    bool Listed(const std::string& number)
    {
        for (const std::vector<std::wstring>& row : Rows()) {
            if (row[1] == win32::WideFromUtf8(number))
                return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(Adding, EachWayInvitesItsMembersBeforeOrAfterTheirRowsOrNever)
{
    // The same ways run twice, first with no conference and then with one running. Idle, none of
    // them invites; running, all do except the history record, which only fills the page.
    const struct {
        const char* way;
        Invited idle;
        Invited running;
    } ways[] = {
        {"Add button", Invited::No, Invited::AfterTheRows},
        {"Return key", Invited::No, Invited::AfterTheRows},
        {"picker", Invited::No, Invited::BeforeTheRows},
        {"address book", Invited::No, Invited::BeforeTheRows},
        {"call window", Invited::No, Invited::AfterTheRows},
        {"single", Invited::No, Invited::AfterTheRows},
        {"history", Invited::No, Invited::No},
    };
    // Each addition gets a number of its own, 8100 to 8106 idle and 8107 to 8113 running. A number
    // already listed would add no row, and Listed would be satisfied by the earlier one.
    int next = 8100;
    for (const auto& row : ways) {
        SCOPED_TRACE(std::string(row.way) + ", idle");
        const std::string number = std::to_string(next++);
        // Cleared directly before the addition so that HowInvited sees this way's entries alone.
        clienttest::EmptyTrace();
        Add(row.way, number);
        EXPECT_TRUE(Listed(number));
        EXPECT_EQ(Name(row.idle), Name(HowInvited()));
    }
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CREATECONF_START)));
    // The start does not finish within the click, so the test waits first for the session number
    // to appear on the page and then for the logic to report its state.
    ASSERT_TRUE(WaitFor([&] { return Driver().State(PageItem(IDC_STATIC_CREATECONF_SESSIONID)).text.size() > 0; }));
    ASSERT_TRUE(WaitFor([&] {
        int state = 0;
        // State 3 is the one the tests use for a running conference. Going on sooner could let the
        // second pass meet the idle behaviour.
        return ConfLogic()->GetConfState(&state) == 0 && state == 3;
    }));
    for (const auto& row : ways) {
        SCOPED_TRACE(std::string(row.way) + ", running");
        const std::string number = std::to_string(next++);
        clienttest::EmptyTrace();
        Add(row.way, number);
        EXPECT_TRUE(Listed(number));
        EXPECT_EQ(Name(row.running), Name(HowInvited()));
    }
    // The history's record gave its subject.
    EXPECT_EQ(L"From history", mfc::driver::Edit(PageItem(IDC_EDIT_CRETECONF_TOPIC)).text);
}

TEST_F(Adding, NumbersOnTheListAlreadyOrEmptyAddNobody)
{
    // The third number repeats the first, so three typed numbers make two rows.
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_MEMBERS), L"123,456,123"));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_ADDMEM)));
    ASSERT_EQ(2u, Rows().size());
    const std::string known = "123";
    const std::string empty;
    EXPECT_EQ(0, CreatePage()->OnCommandFunction(CONF_CMD_ADD_MEMBER, reinterpret_cast<intptr_t>(&known), 0));
    EXPECT_EQ(0, CreatePage()->OnCommandFunction(CONF_CMD_ADD_MEMBER, reinterpret_cast<intptr_t>(&empty), 0));
    // AddMemstoConf tells the cases apart where the command does not: a listed number gives 0 and
    // adds nothing, an empty one gives -1. The command answered 0 to both.
    EXPECT_EQ(0, CreatePage()->AddMemstoConf("456", "Again"));
    EXPECT_EQ(-1, CreatePage()->AddMemstoConf("", "Nobody"));
    EXPECT_EQ(0, CreatePage()->AddMemstoConf("789", "Grey"));
    ASSERT_EQ(3u, Rows().size());
    // A new member goes to the end of the list, with its name, its number and the ready text as
    // its state. The name "Again" given for 456 made no row.
    EXPECT_EQ((std::vector<std::wstring>{L"Grey", L"789", Text("IDS_CONF_CREATE_LISTCONTROL_READY")}), Rows()[2]);
    // Commands without their number or record.
    clienttest::EmptyTrace();
    // Each command still answers 0 without its wParam and only the trace shows the refusal. The
    // blank at the end of two of the texts belongs to them.
    const struct {
        int type;
        const char* trace;
    } missing[] = {{CONF_CMD_ADD_MEMBER, "wParam failed"},
                   {CONF_CMD_ADD_CONTACTS, "wParam failed, while lParam is 2 "},
                   {CONF_CMD_FROM_HISTORY, "wParam failed, while lParam is 3 "}};
    for (const auto& row : missing) {
        EXPECT_EQ(0, CreatePage()->OnCommandFunction(row.type, 0, 0));
        EXPECT_EQ(1u, clienttest::CountText(row.trace)) << row.trace;
    }
    EXPECT_EQ(3u, Rows().size());
}

TEST_F(Adding, AddressBookDocumentsAreTakenWholeOrRefused)
{
    // An empty Number skips that contact alone, so the first document gives two rows from three
    // contacts. A missing or misplaced element refuses the whole document: 8203 is complete, yet
    // it is not listed because the contact after it has no Number.
    const struct {
        const char* name;
        const char* doc;
        std::vector<std::wstring> numbers;  // the rows then, "name|number"; none when refused
        LRESULT result;
    } rows[] = {
        {"three contacts, one empty", "<AddressBook><Contact><Name>A &amp; B</Name><Number>8201</Number></Contact>"
                                      "<Contact><Name>C</Name><Number></Number></Contact>"
                                      "<Contact><Name>&lt;D&gt;</Name><Number>8202</Number></Contact></AddressBook>",
         {L"A & B|8201", L"<D>|8202"}, 0},
        {"a contact without a number", "<AddressBook><Contact><Name>A</Name><Number>8203</Number></Contact>"
                                       "<Contact><Name>C</Name></Contact></AddressBook>",
         {}, -1},
        {"a number before its name", "<AddressBook><Contact><Number>8204</Number><Name>A</Name></Contact>"
                                     "</AddressBook>",
         {}, -1},
        {"no root", "<Contacts><Contact><Name>A</Name><Number>8205</Number></Contact></Contacts>", {}, -1},
        {"no contact", "<AddressBook/>", {}, 0},
    };
    // The list is emptied at the start of each round, so the rows compared come from this document
    // and not from the one before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::SendMessageW(MemberList(), LVM_DELETEALLITEMS, 0, 0);
        CMarkupSTL doc;
        // The documents to be refused must load as well, so that the refusal comes from the page's
        // reading and not from the parser.
        ASSERT_TRUE(doc.SetDoc(row.doc));
        // Sent to the page's window itself and not through OnEventHandle, so that the page's own
        // answer, 0 or -1, is what is compared.
        EXPECT_EQ(row.result, ::SendMessageW(CreateHwnd(), DEFMSG_CONF_CONTACT_SELECT, reinterpret_cast<WPARAM>(&doc), 0));
        std::vector<std::wstring> numbers;
        for (const std::vector<std::wstring>& listed : Rows())
            numbers.push_back(listed[0] + L"|" + listed[1]);
        EXPECT_EQ(row.numbers, numbers);
    }
}

TEST_F(ConfUITest, TheCallWindowsItemAddsTheSelectedCallsMembers)
{
    // The call records are laid down before the start, so that the call window has two dialled
    // calls to show.
    Seed("call-record 13800000000 dialled 8301 2024-03-01T10:00:00 00:01:00\n"
         "call-record 13800000000 dialled 8302 2024-03-01T11:00:00 00:02:00\n");
    StartLoggedIn();
    IUICCallBasic* call = CallWindow();
    ASSERT_NE(nullptr, call);
    ASSERT_EQ(0, call->OnCommandFunction(CALL_CMD_SHOW_DIALED, 0, 0));
    Driver().Pump();
    const HWND list = ::GetDlgItem(call->GetComponentHWnd(), 20302);
    ASSERT_EQ(2u, mfc::driver::List(list).rows.size());
    // Both rows are selected, while the right click below falls on the second alone. Two numbers
    // on the page then show that the whole selection was taken. The state mask limits the change
    // to the selected bit.
    for (int row : {0, 1}) {
        LVITEMW item{};
        item.state = LVIS_SELECTED;
        item.stateMask = LVIS_SELECTED;
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // The user picks the conference window's item in the list's menu.
    const std::wstring item = Text("IDS_CONF_CREATECONF_CMDFUNC_ITEMSTRING");
    bool offered = false;
    // The answer must be set before the right click, because the menu is modal and is answered
    // while that click is still being handled.
    Driver().Answer(win32::ModalKind::Menu, [&](win32::ModalFrame& frame) {
        const std::vector<win32::ShownRecord> shownNow = win32::ShownRecords();
        // A negative record means that nothing was recorded for this menu. The empty record then
        // has no items, and the menu is closed without a choice.
        const win32::ShownRecord menu = frame.record >= 0 ? shownNow.at(static_cast<size_t>(frame.record))
                                                          : win32::ShownRecord{};
        for (const win32::ShownMenuItem& shown : menu.items) {
            if (shown.text == item && !shown.grey) {
                offered = true;
                // Ending the menu with the item's id stands for the user's choice. The return
                // keeps the frame from being ended a second time with 0.
                frame.end(static_cast<intptr_t>(shown.id));
                return;
            }
        }
        // Closes the menu without a choice when the item is missing or grey, so the test goes on
        // and fails at the check of offered.
        frame.end(0);
    });
    ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), list, 1));
    Driver().Pump();
    EXPECT_TRUE(offered);
    // The conference window up on its page with both numbers.
    EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
    std::vector<std::wstring> numbers;
    for (const std::vector<std::wstring>& row : Rows())
        numbers.push_back(row[1]);
    // The order of the rows is not under test here, so they are sorted before the comparison.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ((std::vector<std::wstring>{L"8301", L"8302"}), numbers);
}

TEST_F(ConfUITest, OptionDocumentsSetTheChairmanRowAsTheyChooseAndOnlyTheMusicWhileRunning)
{
    StartLoggedIn();
    // Returns the page's own answer to an option document. The message is sent, so the local
    // document outlives its use, and the Pump lets the page settle before the rows are read.
    const auto send = [&](const char* text) {
        CMarkupSTL doc;
        EXPECT_TRUE(doc.SetDoc(text));
        const LRESULT result =
            ::SendMessageW(CreateHwnd(), DEFMSG_GET_CONF_OPTION_INFO, reinterpret_cast<WPARAM>(&doc), 0);
        Driver().Pump();
        return result;
    };
    // Keeps the order of the list, because the chairman's row is expected first.
    const auto numbers = [&] {
        std::vector<std::wstring> listed;
        for (const std::vector<std::wstring>& row : Rows())
            listed.push_back(row[1]);
        return listed;
    };
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    ASSERT_TRUE(mfc::driver::TypeInto(Driver(), PageItem(IDC_EDIT_CRETECONF_MEMBERS), L"8001"));
    ASSERT_TRUE(mfc::driver::ClickButton(Driver(), PageItem(IDC_BUTTON_CRETECONF_ADDMEM)));
    // The cases build on each other and the list is not emptied between them. 8009 goes above the
    // typed 8001, 8008 replaces 8009, then 8001 becomes chairman itself and leaves one row, which
    // goes when no chairman is chosen. The two refused documents leave the list empty, so changing
    // the order changes the expected rows.
    const struct {
        const char* name;
        const char* doc;
        LRESULT result;
        std::vector<std::wstring> numbers;
    } rows[] = {
        {"a chairman chosen", "<ConfOption><Pwd>1</Pwd><ChairMan selected=\"1\">8009</ChairMan><TapePath/><BgMusic/>"
                              "</ConfOption>",
         0, {L"8009", L"8001"}},
        {"another chairman", "<ConfOption><Pwd/><ChairMan selected=\"1\">8008</ChairMan><TapePath/><BgMusic/>"
                             "</ConfOption>",
         0, {L"8008", L"8001"}},
        {"a member made chairman", "<ConfOption><Pwd/><ChairMan selected=\"1\">8001</ChairMan><TapePath/><BgMusic/>"
                                   "</ConfOption>",
         0, {L"8001"}},
        {"no chairman", "<ConfOption><Pwd/><ChairMan selected=\"\"></ChairMan><TapePath/><BgMusic/></ConfOption>", 0,
         {}},
        {"a document cut short", "<ConfOption><Pwd>5</Pwd></ConfOption>", -1, {}},
        {"no root", "<Other/>", -1, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.result, send(row.doc));
        EXPECT_EQ(row.numbers, numbers());
    }
    // While a conference runs only the music is taken: the rows stay.
    ConfSessionInfo session;
    // A session update with state 3 is enough to make the page treat a conference as running; no
    // engine conference is started.
    session.strSessionId = "4711";
    session.nState = 3;
    ASSERT_EQ(0, CreatePage()->OnEventHandle(CONF_EVT_SESSION_UPDATE, reinterpret_cast<intptr_t>(&session), 0));
    // Answered with 0 although its chairman 8007 is not taken, as the empty list shows. An
    // incomplete document is still refused with -1 while running.
    EXPECT_EQ(0, send("<ConfOption><Pwd>1</Pwd><ChairMan selected=\"1\">8007</ChairMan><TapePath/><BgMusic>m</BgMusic>"
                      "</ConfOption>"));
    EXPECT_TRUE(numbers().empty());
    EXPECT_EQ(-1, send("<ConfOption><Pwd>1</Pwd></ConfOption>"));
}

TEST(ConfUIDocuments, AnAddressBookIsReadWholeOrNotAtAll)
{
    const struct {
        const char* doc;
        // No value means refused, while an empty vector means a valid book without contacts. A
        // contact with an empty name is kept; one without a Number, or with the Number first,
        // refuses the book.
        std::optional<std::vector<confui::Contact>> contacts;
    } rows[] = {
        {"<AddressBook><Contact><Name>A &amp; \"B\"</Name><Number>1</Number></Contact>"
         "<Contact><Name></Name><Number>2</Number></Contact></AddressBook>",
         std::vector<confui::Contact>{{"A & \"B\"", "1"}, {"", "2"}}},
        {"<AddressBook/>", std::vector<confui::Contact>{}},
        {"<AddressBook><Contact><Number>1</Number><Name>A</Name></Contact></AddressBook>", std::nullopt},
        {"<AddressBook><Contact><Name>A</Name></Contact></AddressBook>", std::nullopt},
        {"<Other/>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.doc);
        CMarkupSTL doc;
        doc.SetDoc(row.doc);
        EXPECT_EQ(row.contacts, confui::ReadAddressBook(doc));
    }
    // Writing and reading back must give the same contacts, with names that contain markup
    // characters so that the escaping is covered too.
    CMarkupSTL written;
    const std::vector<confui::Contact> contacts = {{"<Smith>", "8001"}, {"Jones & Co", "8002"}};
    ASSERT_TRUE(confui::WriteAddressBook(written, contacts));
    EXPECT_EQ(contacts, confui::ReadAddressBook(written));
}

TEST(ConfUIDocuments, TheCreateRequestListsItsMembersInTableOrder)
{
    // The fields are subject, members, password, chairman and music. The chairman's number is also
    // the last member and must appear in both places.
    const confui::ConfRequest request{"Q&A <weekly>", {"8001", "8002", "13800000000"}, "123", "13800000000", ""};
    CMarkupSTL doc;
    ASSERT_TRUE(confui::BuildConfXML(doc, request));
    const std::string text = doc.GetDoc();
    // A position of 0 means that the text begins with this declaration and root, not merely that
    // it contains them.
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<confinfo>"));
    // Parsed anew from the text, so the checks see what a receiver would and not the state of the
    // writing object.
    CMarkupSTL read;
    ASSERT_TRUE(read.SetDoc(text));
    ASSERT_TRUE(read.FindElem("confinfo"));
    ASSERT_TRUE(read.FindChildElem("subject"));
    EXPECT_EQ("Q&A <weekly>", read.GetChildData());
    ASSERT_TRUE(read.FindChildElem("memberlist"));
    // FindChildElem searches on from the last child found, which is what ends the loop below and
    // makes it collect the members in document order. Each IntoElem needs its OutOfElem, or the
    // next search would look one level too deep.
    ASSERT_TRUE(read.IntoElem());
    std::vector<std::string> numbers;
    while (read.FindChildElem("member")) {
        read.IntoElem();
        EXPECT_TRUE(read.FindChildElem("num"));
        numbers.push_back(read.GetChildData());
        read.OutOfElem();
    }
    EXPECT_EQ(request.members, numbers);
    read.OutOfElem();
    // The search goes on behind memberlist, so these three elements must follow it in this order.
    for (const auto& [element, value] : {std::pair<const char*, std::string>{"password", "123"},
                                         {"chairman", "13800000000"},
                                         {"BGMusic", ""}}) {
        ASSERT_TRUE(read.FindChildElem(element)) << element;
        EXPECT_EQ(value, read.GetChildData());
    }
    CMarkupSTL empty;
    ASSERT_TRUE(confui::BuildConfXML(empty, {}));
    // A request without members still has the element. The tag is left open in the search so that
    // either way of writing an empty element matches.
    EXPECT_NE(std::string::npos, empty.GetDoc().find("<memberlist"));
}

TEST(ConfUIDocuments, TypedNumbersSplitAtCommasTrimmed)
{
    // Empty parts are dropped, repeats are kept for the page to sort out, and a blank inside a
    // number stays. Only leading blanks go: in "123, 456 ,789" the middle part becomes "456 " with
    // its last blank.
    const struct {
        const char* typed;
        std::vector<std::string> parts;
    } rows[] = {
        {"123,456,123", {"123", "456", "123"}}, {"123, 456 ,789", {"123", "456 ", "789"}},
        {",,1,", {"1"}},                        {"", {}},
        {"1 2", {"1 2"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.parts, confui::SplitNumbers(row.typed)) << row.typed;
}
