// What the window tests share: the UI driver on the virtual clock, the
// sample module's templates, and a dialog that keeps every notification its
// controls send it.
#pragma once

#include "SampleDialogs.h"

#include "mfc/mfc.h"
#include "win32/module.h"
#include "win32/ui_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Notice {
    UINT message;  // WM_COMMAND or WM_NOTIFY
    int id;
    UINT code;
    int item = -1;     // NM_CLICK and the like: the row
    int subItem = -1;  // and the column

    bool operator==(const Notice& other) const
    {
        return message == other.message && id == other.id && code == other.code && item == other.item &&
               subItem == other.subItem;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Notice& notice)
{
    return out << "{" << notice.message << ", " << notice.id << ", " << static_cast<int>(notice.code) << ", "
               << notice.item << ", " << notice.subItem << "}";
}

inline Notice Command(int id, UINT code) { return Notice{WM_COMMAND, id, code}; }
inline Notice Notify(int id, UINT code, int item = -1, int subItem = -1) { return Notice{WM_NOTIFY, id, code, item, subItem}; }

// Keeps the WM_COMMAND and WM_NOTIFY its controls send, then handles them
// as any dialog does.
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(UINT templateId) : CDialog(templateId) {}

    std::vector<Notice> notices;
    // Codes not worth keeping in a test's expectations (focus changes and
    // list bookkeeping; none of them shares its number with a code kept).
    std::vector<UINT> ignoredCodes = {EN_UPDATE,       EN_SETFOCUS,    EN_KILLFOCUS,   CBN_SETFOCUS,
                                      CBN_KILLFOCUS,   LVN_ITEMCHANGED, LVN_INSERTITEM, LVN_DELETEITEM,
                                      LVN_DELETEALLITEMS, LVN_KEYDOWN,  LVN_ITEMACTIVATE};

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && lParam != 0)
            Keep(Notice{WM_COMMAND, LOWORD(wParam), HIWORD(wParam)});
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            Notice notice{WM_NOTIFY, static_cast<int>(header->idFrom), header->code};
            if (header->code == NM_CLICK || header->code == NM_DBLCLK || header->code == NM_RCLICK) {
                const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                notice.item = activate->iItem;
                notice.subItem = activate->iSubItem;
            } else if (header->code == LVN_COLUMNCLICK) {
                notice.subItem = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
            }
            Keep(notice);
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

    // Modeless dialogs stay up in these tests.
    void OnOK() override { ++okCount; }
    void OnCancel() override { ++cancelCount; }
    int okCount = 0;
    int cancelCount = 0;

private:
    void Keep(const Notice& notice)
    {
        for (UINT ignored : ignoredCodes) {
            if (notice.code == ignored)
                return;
        }
        notices.push_back(notice);
    }
};

class MfcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_driver = std::make_unique<win32::UiDriver>();
        // The sample templates, by the path the build gives.
        m_module = LoadLibraryA(SAMPLE_DIALOGS_PATH);
        ASSERT_NE(nullptr, m_module);
    }

    void TearDown() override
    {
        m_dialogs.clear();
        m_driver->Pump();
        m_driver.reset();
    }

    win32::UiDriver& Driver() { return *m_driver; }

    // A modeless dialog from a sample template, shown.
    RecordingDialog& Open(UINT templateId) { return Open(std::make_unique<RecordingDialog>(templateId), templateId); }

    // The same with a dialog of a class of the test's own.
    RecordingDialog& Open(std::unique_ptr<RecordingDialog> made, UINT templateId)
    {
        m_dialogs.push_back(std::move(made));
        RecordingDialog& dialog = *m_dialogs.back();
        EXPECT_TRUE(dialog.Create(templateId));
        dialog.ShowWindow(SW_SHOW);
        Driver().Pump();
        return dialog;
    }

    HWND Item(const CWnd& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }

    static std::wstring TextOf(HWND hwnd)
    {
        std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)), L'\0');
        GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()) + 1);
        return text;
    }

    std::unique_ptr<win32::UiDriver> m_driver;
    HMODULE m_module = nullptr;
    std::vector<std::unique_ptr<RecordingDialog>> m_dialogs;
};
