// The login logic plug-in object: the exit request and its box, the
// teardown it sends to the six plug-ins in order, and the device events
// that end the client.
#include "LoginFixture.h"

#include "talvik/public/DeviceEventSink.h"
#include "talvik/public/PluginDefines.h"
#include "win32/message_box.h"
#include "win32/messages.h"
#include "xmessagebox/xmessagebox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace logintest;
using ::testing::ElementsAre;

namespace {

// Reaches the login logic from outside, by the notify sink it gives the host and by its device
// event sink, and judges it by two records: the boxes the driver has shown and the NOTIFY_TEARDOWN
// deliveries the host has noted. Each test loads the plug-ins, raises its event and calls Settle
// before it reads the records. Where a test repeats for several rows, it either reloads
// everything, so the records start empty, or compares only what was added since the row began.
class PluginObject : public LoginTest
{
protected:
    void SetUp() override
    {
        SeedServers({{"A", {"10.0.0.1", "8080", "0", "", "", "", "", "", ""}}}, "A");
    }

    // What the login logic's notify sink answers, running at once.
    int Notify(int code)
    {
        // Looked up anew at each call, because a test may unload and reload the plug-ins between
        // two calls. The answer -99 is none that the tests expect, so a missing sink also fails
        // the caller's own comparison instead of crashing.
        INotifySink* sink = Host().Lookup<INotifySink>(TALVIK_LOGIN_PLUGIN.guid, NOTIFY_SINK_ID);
        EXPECT_NE(sink, nullptr);
        return sink != nullptr ? sink->Notify(code, 0, 1) : -99;
    }

    // The plug-ins NOTIFY_TEARDOWN went to, in order.
    std::vector<std::string> TeardownTargets()
    {
        std::vector<std::string> names;
        for (const host::Delivery& delivery : Host().Notifications().Deliveries()) {
            if (delivery.code == NOTIFY_TEARDOWN)
                names.push_back(delivery.plugin);
        }
        return names;
    }

    // The three UI plug-ins come before the three logic ones, and the login logic itself is last.
    // The list is compared whole, so a missing, repeated or misplaced plug-in fails the test.
    const std::vector<std::string> kTeardownOrder = {"TalvikCallUIPlugin", "TalvikConfUIPlugin",
                                                     "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                                     "TalvikConfPlugin",    "TalvikLoginPlugin"};
};

}  // namespace

TEST_F(PluginObject, AnOfflineUserExitsWithoutBeingAsked)
{
    // There is no GoOnline here, so the request takes the offline path: it answers 0, where an
    // online user's request answers 1.
    Load(kAllPlugins);
    EXPECT_EQ(Notify(NOTIFY_EXIT_REQUEST), 0);
    Settle();
    EXPECT_TRUE(Driver().Shown().empty());
    EXPECT_TRUE(TeardownTargets().empty());
}

TEST_F(PluginObject, AnOnlineUserIsAskedAndOnOkUnregisteredAndEveryPlugInTornDown)
{
    struct Row
    {
        const char* name;
        bool module;  // the message box module in the host folder
        int answer;
        int result;
        bool tornDown;
    };
    // The result is 1 whether the user confirms or cancels, so it can't tell the two apart; only
    // the DelReg call and the teardown do.
    const Row rows[] = {
        {"cancelled, the runtime's box", false, IDCANCEL, 1, false},
        {"confirmed, the runtime's box", false, IDOK, 1, true},
        {"confirmed, the module's box", true, IDOK, 1, true},
        {"cancelled, the module's box", true, IDCANCEL, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with nothing loaded, a reset engine script and no module file, so no row
        // depends on what an earlier one left in the host folder.
        Unload();
        zoph::script::Reset();
        ::unlink(Path("XMessageBox.so").c_str());
        void* module = nullptr;
        if (row.module) {
            AddMessageBoxModule();
            // Held here too, so that its record of captions outlives the box.
            module = ::dlopen(Path("XMessageBox.so").c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(module, nullptr);
        }
        Load(kAllPlugins);
        GoOnline();
        // Drops the calls made while going online, so that the DelReg counted below can only come
        // from the exit request.
        zoph::script::ClearCalls();
        const size_t shown = Driver().Shown().size();
        // Set before the request, so that the box has its answer as soon as it opens.
        Driver().Answer(win32::ModalKind::Box, row.answer);

        EXPECT_EQ(Notify(NOTIFY_EXIT_REQUEST), row.result);
        Settle();
        const std::vector<win32::ShownRecord> boxes = Driver().Shown();
        ASSERT_EQ(boxes.size(), shown + 1);
        const win32::ShownRecord& box = boxes.back();
        EXPECT_EQ(box.text, L"Exit now?");
        EXPECT_EQ(box.caption, L"Exit");
        EXPECT_EQ(box.style, 33u);
        EXPECT_EQ(EngineCalls(L"ZophSipStack", L"DelReg").size(), row.tornDown ? 1u : 0u);
        // The deliveries begin again with each load: both confirmed rows expect exactly six names,
        // not twelve.
        EXPECT_EQ(TeardownTargets(), row.tornDown ? kTeardownOrder : std::vector<std::string>{});
        if (module != nullptr) {
            // The module keeps its captions by box window, so they can still be asked for after
            // the box has closed, as long as the module stays loaded.
            auto captionsOf = reinterpret_cast<XMessageBoxCaptionsOfFunction>(::dlsym(module, "XMessageBoxCaptionsOf"));
            ASSERT_NE(captionsOf, nullptr);
            XMSGBOX_BUTTON_CAPTIONS captions{};
            ASSERT_TRUE(captionsOf(box.window, &captions));
            EXPECT_EQ(std::wstring(captions.szOK), L"Sure");
            // Cut in mid-word to 31 characters: a caption that is too long is shortened, and the
            // box still appears.
            EXPECT_EQ(std::wstring(captions.szCancel), L"A caption far longer than the f");
            EXPECT_EQ(std::wstring(captions.szYes), L"");
            ::dlclose(module);
        }
        // Checked on both paths: a cancelled exit must give back its references just as a
        // confirmed one does.
        EXPECT_EQ(Host().OutstandingReferences(), 0);
    }
}

// More exit requests while the question is open (a second close, a
// signal) make no second box: they answer 1 and bring the open question
// forward; its answer alone decides, with or without the module's box.
TEST_F(PluginObject, ExitRequestsWhileTheQuestionIsOpenMakeNoSecondBox)
{
    for (const bool module : {false, true}) {
        SCOPED_TRACE(module ? "the module's box" : "the runtime's box");
        Unload();
        zoph::script::Reset();
        ::unlink(Path("XMessageBox.so").c_str());
        if (module)
            AddMessageBoxModule();
        Load(kAllPlugins);
        GoOnline();
        const size_t shown = Driver().Shown().size();
        std::vector<int> nested;
        // A foreign window takes the foreground first; without it, the check that the box came
        // forward would pass even if the nested requests did nothing.
        const HWND other = Driver().CreateRecorder(L"Other", L"Another program");
        Driver().Answer(win32::ModalKind::Box, [&](win32::ModalFrame& frame) {
            ASSERT_TRUE(SetForegroundWindow(other));
            nested.push_back(Notify(NOTIFY_EXIT_REQUEST));
            nested.push_back(Notify(NOTIFY_EXIT_REQUEST));
            EXPECT_EQ(frame.window, GetForegroundWindow());
            // Only this ends the box, so both nested requests have to return while it is still
            // open.
            frame.end(IDOK);
        });
        EXPECT_EQ(Notify(NOTIFY_EXIT_REQUEST), 1);
        Settle();
        EXPECT_EQ((std::vector<int>{1, 1}), nested);
        EXPECT_EQ(Driver().Shown().size(), shown + 1);
        // Three requests and one OK give one teardown, not three.
        EXPECT_EQ(TeardownTargets(), kTeardownOrder);
    }
}

TEST_F(PluginObject, DeviceEventsEndTheClientOnRemovalAndOnAFinalStatus)
{
    Load(kAllPlugins);
    ASSERT_NE(Login(), nullptr);
    const auto registrations = Host().Devices().Registrations();
    ASSERT_FALSE(registrations.empty());
    IDeviceMgrEvent* sink = registrations.back().sink;  // the login logic's, registered last
    // The event sink is also a window. The cross-cast gets at its handle, which the test needs to
    // have a queued event handled at a moment it chooses.
    auto* window = dynamic_cast<CWnd*>(sink);
    ASSERT_NE(window, nullptr);

    struct Row
    {
        int id;
        std::optional<int32_t> status;  // for 20507: nothing is a null parameter
        LRESULT result;
        bool tornDown;
    };
    // For 20507 the statuses 255 and 0 end the client, while 1 and a null parameter are handled
    // without a teardown. An id the handler doesn't know, such as 12345, answers 0.
    const Row rows[] = {
        {20507, 255, 1, true},  {20507, 0, 1, true},     {20507, 1, 1, false},   {20507, std::nullopt, 1, false},
        {20102, {}, 1, true},   {20505, {}, 1, false},   {20509, {}, 1, false},  {12345, {}, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.id) + (row.status ? " status " + std::to_string(*row.status) : ""));
        // Asked for again in each row, since a row before it may have sent the teardown.
        ASSERT_NE(Login(), nullptr);
        const size_t before = TeardownTargets().size();
        int32_t status = row.status.value_or(0);
        // The parameter is a pointer to the status, not the status itself; the local outlives the
        // handling below. A 20507 row without a status passes 0, as do the other ids.
        const intptr_t param = row.id == 20507 && row.status ? reinterpret_cast<intptr_t>(&status) : 0;
        ASSERT_TRUE(sink->OnDeviceMgrEvent(row.id, param));
        // The queued record handled now, with the handler's answer.
        EXPECT_EQ(::SendMessageW(window->m_hWnd, WM_DEVICEEVENT, 0, 0), row.result);
        Settle();
        const std::vector<std::string> targets = TeardownTargets();
        // The plug-ins aren't reloaded between rows, so the deliveries pile up: row one compares
        // names 0 to 5, row two names 6 to 11.
        EXPECT_EQ(std::vector<std::string>(targets.begin() + static_cast<long>(before), targets.end()),
                  row.tornDown ? kTeardownOrder : std::vector<std::string>{});
    }
    EXPECT_EQ(Host().OutstandingReferences(), 0);
}

TEST_F(PluginObject, TheHostsDeviceStatusEventReachesTheLoginLogic)
{
    Load(kAllPlugins);
    ASSERT_NE(Login(), nullptr);
    // Goes through the host's own registrations instead of calling the sink, so it also proves
    // that the login logic is registered for the event.
    Host().Devices().RaiseDeviceEvent(20507, 255);
    Settle();
    EXPECT_EQ(TeardownTargets(), kTeardownOrder);
}
