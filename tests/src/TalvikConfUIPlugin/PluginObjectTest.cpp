// The conference window plug-in's object among the real plug-ins: what a
// login makes, Activate logged in and out, a second login, the language
// notification, a NULL host, and a teardown followed by a new login.
#include "ConfUIFixture.h"

#include "ConfUIResource.h"

#include "mfc/control_driver.h"
#include "talvik/public/IPlugin.h"
#include "talvik/public/PluginDefines.h"

#include <dlfcn.h>

using namespace confuitest;

namespace {

int Width(const RECT& r)
{
    return r.right - r.left;
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

}  // namespace

TEST_F(ConfUITest, ALoginMakesTheWindowHiddenWithItsTwoTabs)
{
    StartLoggedIn();
    const HWND window = ConfHwnd();
    ASSERT_NE(nullptr, window);
    // One snapshot of the window serves the checks below, so they describe the same moment: the
    // window exists but is not yet visible.
    const win32::WindowState state = Driver().State(window);
    EXPECT_FALSE(state.visible);
    EXPECT_EQ(IDD_CONFBASIC_DIALOG, state.templateId);
    EXPECT_EQ(328, Width(state.rect));
    EXPECT_EQ(475, Height(state.rect));
    EXPECT_EQ(Text("IDS_CONF_DIALOG_CAPTION"), state.text);
    EXPECT_EQ(L"DlgResize", skin::driver::Window(window).entry);

    const skin::driver::PanelState panel = Panel();
    // A wrong count has to stop the test here, because the loop below indexes the two-row table by
    // the panel's own units and a third unit would read past its end.
    ASSERT_EQ(2u, panel.units.size());
    // The create tab comes first and the history tab stands 80 to its right (16 + 80 = 96), the
    // same commands and places that the rules give for positions 0 and 1.
    const struct {
        int unit;
        int command;
        int left;
        const char* caption;
    } tabs[] = {{14, 70022, 16, "IDS_CONF_CREATECONFCOMP_CREATECONF"}, {18, 70023, 96, "IDS_CONF_CONFLOGCOMP_CONFLOG"}};
    for (size_t i = 0; i < panel.units.size(); ++i) {
        SCOPED_TRACE(tabs[i].unit);
        const CSkinControlUnit& unit = panel.units[i];
        EXPECT_EQ(tabs[i].unit, unit.nUnitId);
        EXPECT_EQ(0x20E0, unit.nStyle);
        EXPECT_EQ(tabs[i].command, unit.nCommand);
        EXPECT_EQ(tabs[i].left, unit.nLeft);
        EXPECT_EQ(0, unit.nTop);
        EXPECT_EQ(2, unit.nKind);
        EXPECT_EQ(0, unit.nState);
        EXPECT_EQ(Text(tabs[i].caption), std::wstring(unit.strCaption.GetString()));
    }
    // The pressed command is that of the first tab, so the tab strip has to agree with the page
    // checks that follow.
    EXPECT_EQ(70022, panel.pressedCommand);
    EXPECT_EQ(RGB(13, 44, 91), panel.focusTextColor);
    EXPECT_EQ(RGB(13, 44, 91), panel.pressedTextColor);
    // The create page is the one shown in the window.
    EXPECT_TRUE(Driver().State(CreateHwnd()).visible);
    EXPECT_FALSE(Driver().State(HistoryHwnd()).visible);
    EXPECT_EQ(window, ::GetParent(CreateHwnd()));
    EXPECT_EQ(window, ::GetParent(HistoryHwnd()));
}

TEST_F(ConfUITest, ActivateOnlineShowsTheCreatePageAndOfflineTheLoginWindow)
{
    Driver().SetScreenSize(1280, 800);
    StartLoggedIn();
    // The history page is put up first, so that finding the create page afterwards proves that
    // Activate switched back to it.
    ASSERT_EQ(0, Basic()->SetCurSel(UIC_CONF_LOG_ID));
    const host::Activation shown = Host().Activate("TalvikConfUIPlugin");
    EXPECT_TRUE(shown.activated);
    // The same -2 comes back logged in and logged out, so the number cannot tell which path was
    // taken; only the windows checked after the pump can.
    EXPECT_EQ(-2, shown.result);
    Driver().Pump();
    EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
    EXPECT_TRUE(Driver().State(CreateHwnd()).visible);
    EXPECT_FALSE(Driver().State(HistoryHwnd()).visible);
    ::ShowWindow(ConfHwnd(), SW_HIDE);

    ASSERT_TRUE(Host().Logout());
    Driver().Pump();
    ::ShowWindow(Window()->GetComponentHWnd(), SW_HIDE);
    // The login window was hidden just before, so its being visible and in the foreground below is
    // the work of this call.
    EXPECT_EQ(-2, Host().Activate("TalvikConfUIPlugin").result);
    Driver().Pump();
    const win32::WindowState login = Driver().State(Window()->GetComponentHWnd());
    EXPECT_TRUE(login.visible);
    EXPECT_TRUE(login.foreground);
    EXPECT_EQ(320, Width(login.rect));
    EXPECT_EQ(548, Height(login.rect));
}

TEST_F(ConfUITest, ActivateOfflineWithoutALoginWindowIsTracedAndShowsNothing)
{
    LinkPlugins({"TalvikLoginPlugin", "TalvikConfPlugin", "TalvikConfUIPlugin"});
    Load({"TalvikLoginPlugin", "TalvikConfPlugin", "TalvikConfUIPlugin"});
    // Emptied after loading, so that the count at the end covers the activation alone.
    clienttest::EmptyTrace();
    EXPECT_EQ(-2, Host().Activate("TalvikConfUIPlugin").result);
    Driver().Pump();
    // No login has happened in this test, so there is no conference window to find either.
    EXPECT_EQ(nullptr, ConfHwnd());
    EXPECT_EQ(1u, clienttest::CountText("Offline, and there is no login window to show"));
}

TEST_F(ConfUITest, ASecondLoginKeepsTheOneWindowOnItsCreatePageHidden)
{
    StartLoggedIn();
    const HWND first = ConfHwnd();
    // Page and window are both moved away from what a login leaves, history page up and window
    // visible, so each check below can fail if the second login does nothing.
    ASSERT_EQ(0, Basic()->SetCurSel(UIC_CONF_LOG_ID));
    ::ShowWindow(first, SW_SHOW);
    // The notification goes straight to this one plug-in by its guid, so a second login success
    // arrives with no logout before it.
    Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_LOGIN_SUCCESS, 0, 0);
    Driver().Pump();
    EXPECT_EQ(first, ConfHwnd());
    EXPECT_FALSE(Driver().State(first).visible);
    EXPECT_TRUE(Driver().State(CreateHwnd()).visible);
    EXPECT_FALSE(Driver().State(HistoryHwnd()).visible);
    // Still two tabs: a login that added its pages again would leave four.
    EXPECT_EQ(2u, Panel().units.size());
}

TEST_F(ConfUITest, ANullHostLeavesTheHostGivenBefore)
{
    StartLoggedIn();
    // The module the host loaded, whose one object the host holds.
    void* module = ::dlopen(Path("TalvikConfUIPlugin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module);
    // Opening a module that is already loaded yields the same module with one more reference, so
    // this reaches the object the host is using, and the dlclose below gives back only that extra
    // reference.
    const auto create = reinterpret_cast<IBasePlugin* (*)()>(::dlsym(module, "CreatePlugin"));
    ASSERT_NE(nullptr, create);
    create()->SetHost(nullptr);
    ::dlclose(module);
    // Activation still finds its way to the window, which shows that the null did not replace the
    // host set at load time.
    EXPECT_EQ(-2, Host().Activate("TalvikConfUIPlugin").result);
    Driver().Pump();
    EXPECT_TRUE(Driver().State(ConfHwnd()).visible);
}

TEST_F(ConfUITest, ALanguageChangeRetextsThePagesAndNotTheWindowsCaption)
{
    // Seeded before the login so that the history has a row 0 for the right click below.
    Seed("conf-record 8001 2024-05-01T09:00:00 60 Alpha\n");
    StartLoggedIn();
    ASSERT_TRUE(Host().SetLanguage("he"));
    Driver().Pump();
    EXPECT_EQ(Text("IDS_CONF_DIALOG_CAPTION"), Driver().State(ConfHwnd()).text);
    // The history page's menu speaks Hebrew.
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    ASSERT_EQ(0, Basic()->SetCurSel(UIC_CONF_LOG_ID));
    // The result is dropped on purpose: menus recorded so far are taken out of the way, so the
    // single menu expected below is the one from the right click.
    ShownOf(win32::ShownKind::Menu);
    ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), HistoryList(), 0));
    const std::vector<win32::ShownRecord> menus = ShownOf(win32::ShownKind::Menu);
    ASSERT_EQ(1u, menus.size());
    std::vector<std::wstring> texts;
    for (const win32::ShownMenuItem& item : menus[0].items) {
        // Only these three commands are collected, in menu order, so further items in the menu do
        // not disturb the comparison.
        if (item.id == ID_MENU_CONFLOG_DETAIL || item.id == ID_MENU_CONFLOG_LISTCONTROL_DELETE ||
            item.id == ID_MENU_CONFLOG_CLEARALL)
            texts.push_back(item.text);
    }
    const std::vector<std::wstring> hebrew = {
        clienttest::LocaleText("he", L"TalvikConfUIPlugin", "IDS_MENU_CONFLOG_DETAIL"),
        clienttest::LocaleText("he", L"TalvikConfUIPlugin", "IDS_MENU_CONFLOG_LISTCONTROL_DELETE"),
        clienttest::LocaleText("he", L"TalvikConfUIPlugin", "IDS_MENU_CONFLOG_CLEARALL")};
    // Comparing whole vectors checks the order and the presence of the three items as well as
    // their Hebrew texts.
    EXPECT_EQ(hebrew, texts);
}

TEST_F(ConfUITest, ATeardownEndsTheWindowsAndANewLoginBringsThemBackWithTheirItems)
{
    Seed("conf-record 8001 2024-05-01T09:00:00 60 Alpha\n");
    StartLoggedIn();
    const HWND first = ConfHwnd();
    Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    // The handle itself has to be dead; a window that was merely hidden would still pass IsWindow.
    EXPECT_FALSE(::IsWindow(first));
    Host().Notifications().NotifyPlugin(TALVIK_CONF_UI_PLUGIN.guid, NOTIFY_LOGIN_SUCCESS, 0, 0);
    Driver().Pump();
    // Only existence is checked, not that the handle differs from the first one, since the system
    // may hand out a destroyed window's handle again.
    ASSERT_NE(nullptr, ConfHwnd());
    EXPECT_EQ(2u, Panel().units.size());
    // The history menu offers the create page's item again.
    ::ShowWindow(ConfHwnd(), SW_SHOW);
    ASSERT_EQ(0, Basic()->SetCurSel(UIC_CONF_LOG_ID));
    ShownOf(win32::ShownKind::Menu);
    ASSERT_TRUE(mfc::driver::RightClickRow(Driver(), HistoryList(), 0));
    const std::vector<win32::ShownRecord> menus = ShownOf(win32::ShownKind::Menu);
    ASSERT_EQ(1u, menus.size());
    // The item is looked for by its text anywhere in the menu, so neither its place nor its
    // command id matters here.
    bool offered = false;
    for (const win32::ShownMenuItem& item : menus[0].items)
        offered = offered || item.text == Text("IDS_CONF_CREATECONF_CMDFUNC_ITEMSTRING");
    EXPECT_TRUE(offered);
}
