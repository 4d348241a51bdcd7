// The address-book picker: a dialog of the host listing the address book
// (dashboard.ini's entries and those added), from which a person picks.
#include "HostFixture.h"
#include "host/DashboardHost.h"
#include "host/PickerDialog.h"
#include "talvik/public/PluginDefines.h"

#include "mfc/control_driver.h"
#include "win32/message_box.h"
#include "win32/modal.h"
#include "win32/ui_driver.h"

#include <gtest/gtest.h>

#include <functional>

using hosttest::HostFolder;
using hosttest::PluginTrace;

namespace {

// Collects column 0, the number, of every row. A null cursor gives an empty list, so callers need
// no check of their own, and the cursor stays the caller's to release.
std::vector<std::wstring> Numbers(AddrBookCursor* cursor)
{
    std::vector<std::wstring> read;
    for (bool more = cursor != nullptr && cursor->MoveFirst(); more; more = cursor->MoveNext())
        read.emplace_back(cursor->GetText(0));
    return read;
}

// What the person does in the picker's window.
using Act = std::function<void(win32::UiDriver&, HWND dialog)>;

// Ctrl is set before the click and cleared after it, so that a later click or key in the same
// answer is not taken as a Ctrl one.
void ClickRow(win32::UiDriver& driver, HWND dialog, int row, bool control = false)
{
    driver.SetKeyState(VK_CONTROL, control);
    mfc::driver::ClickRow(driver, GetDlgItem(dialog, host::kPickerList), row);
    driver.SetKeyState(VK_CONTROL, false);
}

void Press(win32::UiDriver& driver, HWND dialog, int button)
{
    mfc::driver::ClickButton(driver, GetDlgItem(dialog, button));
}

}  // namespace

// Each row opens the picker once and compares three things: what the list showed, which numbers
// came back through the cursor, and the record of the dialog shown.
TEST(HostPicker, APersonPicksEntriesOfTheAddressBookInItsWindow)
{
    HostFolder folder;
    folder.Write("dashboard.ini", "[AddressBook]\r\n8002=Lee\r\n8003=Noa\r\n");
    // Declared before the host, so it is destroyed after it.
    win32::UiDriver driver;
    host::DashboardHost host(folder.Options());
    host.Load();
    // Added last but expected in the list's first row, so list row 0 is 8001, row 1 is 8002 and
    // row 2 is 8003.
    host.AddressBook().AddEntry(L"8001", L"\u5F20\u4E09");
    auto* picker = host.Lookup<IAddrBookUIService>(ADDRBOOK_UI_SERVICE_GUID, ADDRBOOK_UI_SERVICE_ID);
    ASSERT_NE(nullptr, picker);

    struct Row {
        const char* what;
        int mode;  // 1 picks several
        Act act;   // none: nobody answers
        std::vector<std::wstring> picked;
    };
    // With mode 0 a Ctrl click moves the choice instead of adding to it: clicking row 0 and then
    // row 2 gives only 8003, where mode 1 gives 8001 and 8003. The fourth row is looked up again
    // by index after the loop, so a row inserted above it shifts that check.
    const std::vector<Row> rows = {
        {"an entry clicked, OK", 0, [](win32::UiDriver& d, HWND w) { ClickRow(d, w, 1); Press(d, w, IDOK); }, {L"8002"}},
        {"a double click", 0, [](win32::UiDriver& d, HWND w) { mfc::driver::DoubleClickRow(d, GetDlgItem(w, host::kPickerList), 2); },
         {L"8003"}},
        {"Down and Return", 0, [](win32::UiDriver& d, HWND) { d.KeyDown(VK_DOWN); d.KeyDown(VK_RETURN); }, {L"8001"}},
        {"two with Ctrl, OK", 1, [](win32::UiDriver& d, HWND w) { ClickRow(d, w, 0); ClickRow(d, w, 2, true); Press(d, w, IDOK); },
         {L"8001", L"8003"}},
        {"Ctrl where one is picked", 0,
         [](win32::UiDriver& d, HWND w) { ClickRow(d, w, 0); ClickRow(d, w, 2, true); Press(d, w, IDOK); }, {L"8003"}},
        {"OK with nothing chosen", 1, [](win32::UiDriver& d, HWND w) { Press(d, w, IDOK); }, {}},
        {"Cancel", 1, [](win32::UiDriver& d, HWND w) { ClickRow(d, w, 0); Press(d, w, IDCANCEL); }, {}},
        {"Escape", 0, [](win32::UiDriver& d, HWND w) { ClickRow(d, w, 0); d.KeyDown(VK_ESCAPE); }, {}},
        {"the close button", 0, [](win32::UiDriver& d, HWND w) { ClickRow(d, w, 0); d.Close(w); }, {}},
        {"nobody answers", 0, nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Drops the records of the pass before, so exactly one dialog is expected below.
        win32::ClearShownRecords();
        std::vector<std::vector<std::wstring>> shown;
        // The answer has to be registered before PickContacts, which returns only once the dialog
        // has ended; the function runs inside that call. Without an act nothing is registered, and
        // the dialog must still end, with nothing picked.
        if (row.act) {
            driver.Answer(
                win32::ModalKind::Dialog,
                [&](win32::ModalFrame& frame) {
                    // The list is read before the act, because the act ends the dialog.
                    const mfc::driver::ListState list =
                        mfc::driver::List(GetDlgItem(frame.window, host::kPickerList));
                    // The window shows the name first and the number second, while the cursor has
                    // the number in column 0.
                    for (const mfc::driver::RowState& entry : list.rows)
                        shown.push_back({entry.cells.at(0).text, entry.cells.at(1).text});
                    row.act(driver, frame.window);
                },
                host::kPickerTemplate);
        }
        AddrBookContext* context = picker->CreateContext();
        AddrBookCursor* cursor = picker->PickContacts(row.mode, 3, context);
        // Released before the cursor is read: the cursor must not depend on the context it was
        // picked with.
        context->Release();
        EXPECT_EQ(row.picked, Numbers(cursor));
        // Nothing picked gives a null cursor, not an empty one, whether the person cancelled or
        // pressed OK without a choice.
        EXPECT_EQ(row.picked.empty(), cursor == nullptr);
        if (cursor != nullptr)
            cursor->Release();
        // An answer left over would mean that this dialog did not use it, and it would then answer
        // the next row's.
        EXPECT_EQ(0u, driver.AnswersLeft());
        if (row.act) {
            EXPECT_EQ((std::vector<std::vector<std::wstring>>{
                          {L"\u5F20\u4E09", L"8001"}, {L"Lee", L"8002"}, {L"Noa", L"8003"}}),
                      shown);
        }
        const std::vector<win32::ShownRecord> records = driver.Shown();
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ(win32::ShownKind::Dialog, records[0].kind);
        EXPECT_EQ(host::kPickerTemplate, records[0].templateId);
        EXPECT_EQ(L"Address book", records[0].caption);
        // The dialog must be over on every path, also when nobody answers.
        EXPECT_TRUE(records[0].ended);
    }
    picker->Release();
    EXPECT_EQ(0, host.OutstandingReferences());
    // Every call is recorded, the cancelled ones included.
    ASSERT_EQ(rows.size(), host.Picker().Picks().size());
    // Index 3 is the row "two with Ctrl, OK".
    EXPECT_EQ(2u, host.Picker().Picks()[3].picked);
    EXPECT_TRUE(host.Picker().Picks()[3].withContext);
}

TEST(HostPicker, ItsTextsComeFromTheLocaleTableAndItPumpsWhatIsQueued)
{
    HostFolder folder;
    // The title and column heads come from the picker's own section, the two button texts from
    // [XFramePlugin], so both sections are needed.
    folder.Write("locale/he.ini",
                 "[AddressBookPicker]\nIDS_PICKER_TITLE=\u05E1\u05E4\u05E8 \u05DB\u05EA\u05D5\u05D1\u05D5\u05EA\n"
                 "IDS_PICKER_NAME=\u05E9\u05DD\nIDS_PICKER_NUMBER=\u05DE\u05E1\u05E4\u05E8\n"
                 "[XFramePlugin]\nIDS_OK=\u05D0\u05D9\u05E9\u05D5\u05E8\nIDS_CANCEL=\u05D1\u05D9\u05D8\u05D5\u05DC\n");
    host::HostOptions options = folder.Options();
    // Set before the host is made, which reads its language from the options.
    options.language = "he";
    win32::UiDriver driver;
    host::DashboardHost host(options);
    host.Load();
    // Queued before the picking: delivered inside its loop.
    host.Notifications().NotifyPlugin("DE9FFA67-DF3A-4297-AEEA-03F8322A19CD", NOTIFY_LANGUAGE_CHANGED, 0, 0);
    std::vector<std::wstring> texts;
    driver.Answer(
        win32::ModalKind::Dialog,
        [&](win32::ModalFrame& frame) {
            const mfc::driver::ListState list = mfc::driver::List(GetDlgItem(frame.window, host::kPickerList));
            // Title, name column, number column, OK, Cancel: the expected list below has the same
            // order.
            texts = {driver.State(frame.window).text, list.columns.at(0).text, list.columns.at(1).text,
                     driver.State(GetDlgItem(frame.window, IDOK)).text,
                     driver.State(GetDlgItem(frame.window, IDCANCEL)).text};
            // Ends the dialog without a press on a button; IDCANCEL makes PickContacts return
            // null, as checked below.
            frame.end(IDCANCEL);
        },
        host::kPickerTemplate);
    auto* picker = host.Lookup<IAddrBookUIService>(ADDRBOOK_UI_SERVICE_GUID, ADDRBOOK_UI_SERVICE_ID);
    ASSERT_NE(nullptr, picker);
    // A null context is accepted; the dialog is shown all the same.
    EXPECT_EQ(nullptr, picker->PickContacts(0, 3, nullptr));
    picker->Release();
    EXPECT_EQ((std::vector<std::wstring>{L"\u05E1\u05E4\u05E8 \u05DB\u05EA\u05D5\u05D1\u05D5\u05EA", L"\u05E9\u05DD",
                                         L"\u05DE\u05E1\u05E4\u05E8", L"\u05D0\u05D9\u05E9\u05D5\u05E8",
                                         L"\u05D1\u05D9\u05D8\u05D5\u05DC"}),
              texts);
    // The prefix is matched at the start of the text, so plain "Notify" lines stay out. The
    // OnNotify line can only be there if the dialog's loop handled the message that was queued
    // before it opened.
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin: OnNotify 1 0 on the UI thread"}), PluginTrace({"OnNotify"}));
}

// Works without Load(): the picker service belongs to the host and is found with no plug-in
// present.
TEST(HostPicker, NoContextOnRequest)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Picker().RefuseContexts(true);
    auto* picker = host.Lookup<IAddrBookUIService>(ADDRBOOK_UI_SERVICE_GUID, ADDRBOOK_UI_SERVICE_ID);
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(nullptr, picker->CreateContext());
    picker->Release();
    // The refused context leaves no reference; the picker's own is given back by the Release
    // above.
    EXPECT_EQ(0, host.OutstandingReferences());
}
