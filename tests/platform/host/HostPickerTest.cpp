#include "HostFixture.h"
#include "host/DashboardHost.h"
#include "talvik/public/PluginDefines.h"
#include "win32/modal.h"

#include <gtest/gtest.h>

using hosttest::HostFolder;
using hosttest::PluginTrace;

namespace {

// Plays the user at the picker: each idle modal loop gets the next answer;
// with none left it ends as nobody answering would.
class PickerUser
{
public:
    explicit PickerUser(std::vector<intptr_t> answers) : m_answers(std::move(answers))
    {
        win32::SetModalIdleHandler([this](win32::ModalFrame& frame) {
            kinds.push_back(frame.kind);
            if (m_next < m_answers.size()) {
                frame.end(m_answers[m_next++]);
                return;
            }
            frame.endedByDefault = true;
            frame.end(frame.defaultResult);
        });
    }
    ~PickerUser() { win32::SetModalIdleHandler(nullptr); }

    std::vector<win32::ModalKind> kinds;

private:
    std::vector<intptr_t> m_answers;
    size_t m_next = 0;
};

std::vector<std::wstring> ReadAll(AddrBookCursor* cursor)
{
    std::vector<std::wstring> read;
    for (bool more = cursor->MoveFirst(); more; more = cursor->MoveNext())
        read.insert(read.end(), {cursor->GetText(0), cursor->GetText(1)});
    return read;
}

}  // namespace

TEST(HostPicker, PickingIsAModalLoopThatTheScriptAnswers)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Load();
    host.Picker().ScriptContacts({{L"8001", L"\u5F20\u4E09"}, {L"8002", L"Lee"}});
    PickerUser user({1, 1});

    // Queued before the picking: delivered inside its loop.
    host.Notifications().NotifyPlugin("DE9FFA67-DF3A-4297-AEEA-03F8322A19CD", NOTIFY_LANGUAGE_CHANGED, 0, 0);
    auto* picker = host.Lookup<IAddrBookUIService>(ADDRBOOK_UI_SERVICE_GUID, ADDRBOOK_UI_SERVICE_ID);
    ASSERT_NE(nullptr, picker);
    AddrBookContext* context = picker->CreateContext();
    ASSERT_NE(nullptr, context);
    AddrBookCursor* cursor = picker->PickContacts(1, 3, context);
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin: OnNotify 1 0 on the UI thread"}), PluginTrace({"OnNotify"}));
    context->Release();
    ASSERT_NE(nullptr, cursor);
    EXPECT_EQ((std::vector<std::wstring>{L"8001", L"\u5F20\u4E09", L"8002", L"Lee"}), ReadAll(cursor));
    cursor->Release();

    // Answered, but nothing was scripted: no contacts. Unanswered: none either.
    EXPECT_EQ(nullptr, picker->PickContacts(0, 3, nullptr));
    EXPECT_EQ(nullptr, picker->PickContacts(0, 3, nullptr));
    picker->Release();
    EXPECT_EQ(0, host.OutstandingReferences());
    EXPECT_EQ(3u, user.kinds.size());
    for (const win32::ModalKind kind : user.kinds)
        EXPECT_EQ(win32::ModalKind::Picker, kind);

    std::vector<win32::ShownRecord> pickers;
    for (const win32::ShownRecord& record : win32::ShownRecords()) {
        if (record.kind == win32::ShownKind::Picker)
            pickers.push_back(record);
    }
    ASSERT_EQ(3u, pickers.size());
    EXPECT_EQ(L"mode 1 kind 3", pickers[0].text);
    EXPECT_TRUE(pickers[0].ended);
    EXPECT_EQ(1, pickers[0].result);
    EXPECT_FALSE(pickers[0].byDefault);
    EXPECT_EQ(0, pickers[2].result);
    EXPECT_TRUE(pickers[2].byDefault);

    const auto picks = host.Picker().Picks();
    ASSERT_EQ(3u, picks.size());
    EXPECT_EQ(2u, picks[0].picked);
    EXPECT_TRUE(picks[0].withContext);
    EXPECT_EQ(0u, picks[1].picked);
}

TEST(HostPicker, NoContextOnRequest)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Picker().RefuseContexts(true);
    auto* picker = host.Lookup<IAddrBookUIService>(ADDRBOOK_UI_SERVICE_GUID, ADDRBOOK_UI_SERVICE_ID);
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(nullptr, picker->CreateContext());
    picker->Release();
    EXPECT_EQ(0, host.OutstandingReferences());
}
