/*
 * Loads real test plug-in modules through a DashboardHost and checks what the host records, what
 * the modules trace, how lookups answer and how ending tears it all down. A test makes its
 * HostFolder first, since that empties the trace file, then a host from the folder's options, and
 * calls Load() where it needs plug-ins. Assertions look from two sides: the host's own lists, such
 * as Plugins() and Deliveries(), and PluginTrace(), which tells what the modules saw. Services
 * handed out by a lookup are counted, so several tests check that OutstandingReferences() is back
 * at zero.
 */
#include "HostFixture.h"
#include "TestComponent.h"
#include "host/DashboardHost.h"
#include "talvik/public/PluginDefines.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using hosttest::HostFolder;
using hosttest::PluginTrace;

namespace {

// The first test compares this text exactly with the guid in the plug-in's record, so its upper
// case and missing braces matter there; lookups accept other spellings.
const char* const kLoginGuid = "DE9FFA67-DF3A-4297-AEEA-03F8322A19CD";
const char* const kLoginUIGuid = "75F108B2-A6D6-4E5B-9A92-06975ABA7F78";

// Load order. The tests below depend on it: index 1 is TalvikLoginUIPlugin and index 2
// TalvikCallPlugin, a broadcast is expected in this order and the releases in its reverse.
const std::vector<std::string> kSix = {"TalvikLoginPlugin", "TalvikLoginUIPlugin", "TalvikCallPlugin",
                                       "TalvikCallUIPlugin", "TalvikConfPlugin", "TalvikConfUIPlugin"};

}  // namespace

// The trace is compared whole, without a prefix filter, so an extra line fails too. The first
// plug-in must be through Initialize before the second is created.
TEST(HostLoad, EveryPluginIsCreatedGivenTheHostAndInitializedInListOrder)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Load();

    // An ASSERT, because the loop and the guid check index the list.
    ASSERT_EQ(2u, host.Plugins().size());
    for (size_t i = 0; i < 2; ++i) {
        const host::PluginRecord& record = host.Plugins()[i];
        EXPECT_EQ(hosttest::kTwoPlugins[i], record.name);
        EXPECT_EQ(folder.Module(record.name), record.path);
        EXPECT_TRUE(record.loaded);
        EXPECT_TRUE(record.initialized);
        EXPECT_TRUE(record.hasSink);
        EXPECT_EQ("", record.failure);
    }
    EXPECT_EQ(kLoginGuid, host.Plugins()[0].guid);
    EXPECT_EQ((std::vector<std::string>{
                  "TalvikLoginPlugin: CreatePlugin", "TalvikLoginPlugin: SetHost", "TalvikLoginPlugin: Initialize",
                  "TalvikLoginUIPlugin: CreatePlugin", "TalvikLoginUIPlugin: SetHost",
                  "TalvikLoginUIPlugin: Initialize"}),
              PluginTrace());
}

// A plug-in that fails must not stop those after it. Each name gets a record at its own place in
// the list, so record i belongs to options.plugins[i], and the one good name comes after five bad
// ones.
TEST(HostLoad, PluginsThatCannotBeHadAreRecordedAndSkipped)
{
    HostFolder folder({"NoEntryPlugin", "NullPlugin", "TalvikLoginPlugin"});
    host::HostOptions options = folder.Options();
    // Replaces the folder's own list: "Missing" has no file there, two entries are not plain
    // names, and the last repeats a name that has just loaded.
    options.plugins = {"Missing", "NoEntryPlugin", "NullPlugin", "../host/TalvikLoginPlugin", "",
                       "TalvikLoginPlugin", "TalvikLoginPlugin"};
    host::DashboardHost host(options);
    host.Load();

    // The second text is the start of the expected failure; an empty one marks the row that loads.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Missing", "cannot load"},
        {"NoEntryPlugin", "no CreatePlugin"},
        {"NullPlugin", "CreatePlugin gave no object"},
        {"../host/TalvikLoginPlugin", "not a plain file name"},
        {"", "not a plain file name"},
        {"TalvikLoginPlugin", ""},
        {"TalvikLoginPlugin", "already loaded"},
    };
    ASSERT_EQ(expected.size(), host.Plugins().size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const host::PluginRecord& record = host.Plugins()[i];
        EXPECT_EQ(expected[i].first, record.name);
        // Position 0 means the failure starts with the expected text; what follows may vary. An
        // empty text is found at 0 in any string, so the good row rests on the loaded check below.
        EXPECT_EQ(0u, record.failure.find(expected[i].second)) << record.failure;
        // The repeated name counts as not loaded in its own record, although its module is open
        // through the record before it.
        EXPECT_EQ(expected[i].second.empty(), record.loaded) << record.name;
    }
    // The modules that gave nothing are closed again.
    EXPECT_EQ(nullptr, ::dlopen(folder.Module("NoEntryPlugin").c_str(), RTLD_NOW | RTLD_NOLOAD));
    // RTLD_NOLOAD gives a handle only for a module that is still resident and loads nothing
    // itself, so null shows that the host let go of it.
    EXPECT_EQ(nullptr, ::dlopen(folder.Module("NullPlugin").c_str(), RTLD_NOW | RTLD_NOLOAD));
    // One line in all: the repeated name did not lead to a second CreatePlugin.
    EXPECT_EQ(1u, PluginTrace({"CreatePlugin"}).size());
}

// Looks up the same component twice in each pass, once directly and once from inside the login
// plug-in, to see both what the host answers and what a plug-in makes of it.
TEST(HostLoad, OnePluginReachesAnothersComponentThroughTheHost)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Load();

    auto* login = host.Lookup<ITestComponent>("{de9ffa67-df3a-4297-aeea-03f8322a19cd}", kTestComponentId);
    ASSERT_NE(nullptr, login);
    EXPECT_STREQ("TalvikLoginPlugin", login->Name());
    // PeerName runs in the login module, and its result follows the host's lookup switch below.
    const char* peer = login->PeerName(kLoginUIGuid);
    ASSERT_NE(nullptr, peer);
    EXPECT_STREQ("TalvikLoginUIPlugin", peer);

    // The expected return value, whether an object came out, and the name the login plug-in then
    // reports; a null name means that it found no usable peer.
    struct Row
    {
        host::LookupSwitch how;
        bool answer;
        bool object;
        const char* peerName;
    };
    // Return value and object can disagree. OtherInterface answers true with an object, yet the
    // plug-in must report no name; FalseWithObject answers false, yet the plug-in still uses the
    // object. Normal comes last to show that the switch can be set back.
    const Row rows[] = {
        {host::LookupSwitch::OtherInterface, true, true, nullptr},
        {host::LookupSwitch::FalseWithObject, false, true, "TalvikLoginUIPlugin"},
        {host::LookupSwitch::Throw, false, false, nullptr},
        {host::LookupSwitch::Normal, true, true, "TalvikLoginUIPlugin"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.how));
        // Stays in force for both lookups of this pass, the test's own and the one PeerName
        // causes.
        host.SetLookupSwitch(kLoginUIGuid, row.how);
        IBaseInterface* out = nullptr;
        // Keeps its false in the Throw row, where the call does not return.
        bool answer = false;
        if (row.how == host::LookupSwitch::Throw)
            EXPECT_THROW(host.LookupComponent(kLoginUIGuid, kTestComponentId, &out), std::runtime_error);
        else
            answer = host.LookupComponent(kLoginUIGuid, kTestComponentId, &out);
        EXPECT_EQ(row.answer, answer);
        EXPECT_EQ(row.object, out != nullptr);
        // In the Throw row this must come back as null: the exception may not travel out of
        // PeerName.
        const char* name = login->PeerName(kLoginUIGuid);
        if (row.peerName == nullptr)
            EXPECT_EQ(nullptr, name);
        else
            EXPECT_STREQ(row.peerName, name);
    }
}

TEST(HostLoad, LookupsOfNothingGiveFalseAndNull)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Load();
    const std::pair<const char*, int> rows[] = {
        {kLoginUIGuid, 0x9026},                                 // an id the plug-in declines
        {"00000000-0000-0000-0000-000000000000", 1},            // nobody's
        {"", 1},
        {nullptr, 1},
        {LOCALE_SERVICE_GUID, 1},                               // a service under another id
        {NOTIFY_SERVICE_GUID, NOTIFY_SINK_ID},
    };
    for (const auto& [guid, id] : rows) {
        // Starts as a non-null pointer that is never followed, so a null afterwards was written by
        // the lookup.
        IBaseInterface* out = reinterpret_cast<IBaseInterface*>(&host);
        EXPECT_FALSE(host.LookupComponent(guid, id, &out)) << (guid ? guid : "NULL") << " " << id;
        EXPECT_EQ(nullptr, out);
    }
    // The guid and id do exist here; the missing out pointer alone makes it fail.
    EXPECT_FALSE(host.LookupComponent(kLoginUIGuid, kTestComponentId, nullptr));
    // A failed lookup must not leave a counted reference behind.
    EXPECT_EQ(0, host.OutstandingReferences());
}

TEST(HostLoad, ServicesAreFoundWithoutCaseOrBracesAndCounted)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Load();
    struct Row
    {
        const char* guid;
        int id;
        IBaseInterface* service;
    };
    // Spellings are mixed on purpose: lower case, braces, both, and the header's constants. The
    // third row must stay the locale service, because held[2] is tested as one below.
    const Row rows[] = {
        {"5d31ee0b-da93-4641-bd21-7dce3db15d15", DEVICE_MGR_ID, &host.Devices()},
        {"{C986A689-A5F6-4215-84BD-39BA626F1F57}", NOTIFY_SERVICE_ID, &host.Notifications()},
        {"140b81c0-f62b-4EE0-9897-bdc3f8f03b18", LOCALE_SERVICE_ID, &host.Locale()},
        {CONFIG_FILE_SERVICE_GUID, CONFIG_FILE_SERVICE_ID, &host.Config()},
        {ADDRBOOK_SERVICE_GUID, ADDRBOOK_SERVICE_ID, &host.AddressBook()},
        {"{eb7c34ba-e88d-40fd-aee9-9d6c4114a45d}", ADDRBOOK_UI_SERVICE_ID, &host.Picker()},
    };
    std::vector<IBaseInterface*> held;
    for (const Row& row : rows) {
        IBaseInterface* out = nullptr;
        EXPECT_TRUE(host.LookupComponent(row.guid, row.id, &out)) << row.guid;
        // The same address as the accessor's: a lookup hands out the host's own service, not a
        // copy.
        EXPECT_EQ(row.service, out) << row.guid;
        held.push_back(out);
    }
    // One reference for each of the six lookups.
    EXPECT_EQ(6, host.OutstandingReferences());
    // Checks the real type behind the IBaseInterface pointer: the locale service can be cast to
    // its own interface and not to another service's.
    EXPECT_NE(nullptr, dynamic_cast<ILocaleMgrService*>(held[2]));
    EXPECT_EQ(nullptr, dynamic_cast<INotifyService*>(held[2]));
    for (IBaseInterface* service : held)
        service->Release();
    EXPECT_EQ(0, host.OutstandingReferences());
    host.Notifications().Release();  // one release too many shows
    // The count is signed and not held at zero, so an unmatched Release stays visible as -1.
    EXPECT_EQ(-1, host.OutstandingReferences());
}

TEST(HostLoad, APluginReadsItsTextThroughTheLocaleServiceAndReleasesIt)
{
    HostFolder folder;
    // The six bytes are UTF-8 for U+4F60 U+597D. Both sections hold the same key, so "other" would
    // show that the wrong plug-in's section was read, and the \r of the line ends must not get
    // into the text.
    folder.Write("locale/en.ini", "[TalvikLoginPlugin]\r\nIDS_HELLO=\xE4\xBD\xA0\xE5\xA5\xBD\r\n"
                                  "[TalvikLoginUIPlugin]\r\nIDS_HELLO=other\r\n");
    host::DashboardHost host(folder.Options());
    host.Load();
    auto* login = host.Lookup<ITestComponent>(kLoginGuid, kTestComponentId);
    ASSERT_NE(nullptr, login);

    const wchar_t* text = login->LocaleText("140b81c0-f62b-4EE0-9897-bdc3f8f03b18", L"IDS_HELLO");
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::wstring(L"\u4F60\u597D"), text);
    EXPECT_EQ(nullptr, login->LocaleText(LOCALE_SERVICE_GUID, L"IDS_UNKNOWN"));
    // Covers both calls, so the plug-in has to release the service also when the key is unknown.
    EXPECT_EQ(0, host.OutstandingReferences());
}

TEST(HostLoad, TypeInformationOfTheInterfacesExistsOnce)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Load();
    // The order is that of the index TestPluginTypeInfo takes: 0 is IBaseInterface, 3 is
    // ITestComponent.
    const std::type_info* here[] = {&typeid(IBaseInterface), &typeid(INotifySink), &typeid(IBasePlugin),
                                    &typeid(ITestComponent)};
    for (const std::string& name : hosttest::kTwoPlugins) {
        // Takes a handle to the module the host already loaded, without loading another. The
        // handle adds a reference, which the dlclose at the end of the pass gives back.
        void* module = ::dlopen(folder.Module(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(nullptr, module);
        auto typeInfo = reinterpret_cast<TypeInfoFunction>(::dlsym(module, "TestPluginTypeInfo"));
        ASSERT_NE(nullptr, typeInfo);
        // Compares addresses, not type names: the test program and the modules must share one
        // type_info object for each interface, so that casts between them agree.
        for (int which = 0; which < 4; ++which)
            EXPECT_EQ(here[which], typeInfo(which)) << name << " " << which;
        ::dlclose(module);
    }
}

TEST(HostLoad, ActivateReachesWindowPluginsOnly)
{
    HostFolder folder;
    host::DashboardHost host(folder.Options());
    host.Load();
    // A result of 0 goes with not being activated; -2 is what the window plug-in itself returns
    // and must be passed on unchanged.
    const struct
    {
        const char* name;
        bool activated;
        int result;
    } rows[] = {{"TalvikLoginUIPlugin", true, -2}, {"TalvikLoginPlugin", false, 0}, {"Nobody", false, 0}};
    for (const auto& row : rows) {
        const host::Activation activation = host.Activate(row.name);
        EXPECT_EQ(row.activated, activation.activated) << row.name;
        EXPECT_EQ(row.result, activation.result) << row.name;
    }
    // Attempts that reach nobody are recorded as well, even for an unknown name.
    EXPECT_EQ(3u, host.Activations().size());
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginUIPlugin: Activate"}), PluginTrace({"Activate"}));
}

TEST(HostLoad, NotificationsGoThroughTheSinksInCallOrder)
{
    HostFolder folder(kSix);
    host::DashboardHost host(folder.Options());
    host.Load();
    auto* notify = host.Lookup<INotifyService>(NOTIFY_SERVICE_GUID, NOTIFY_SERVICE_ID);
    ASSERT_NE(nullptr, notify);
    // Deliberately not the load order, so the deliveries can only match if they follow the calls.
    // The guids again vary in case and braces.
    const std::vector<std::pair<const char*, const char*>> order = {
        {"a6398e61-e17e-4398-8d26-f97cafb6caf9", "TalvikCallUIPlugin"},
        {"184363F6-1747-4AC0-9DEA-87627D7C9C0A", "TalvikConfUIPlugin"},
        {"{75F108B2-A6D6-4E5B-9A92-06975ABA7F78}", "TalvikLoginUIPlugin"},
        {"490172D7-5F58-42A8-9C9C-7ACC6998A407", "TalvikCallPlugin"},
        {"D190B354-D5D0-4C76-9084-BF83DDEF65E4", "TalvikConfPlugin"},
        {"DE9FFA67-DF3A-4297-AEEA-03F8322A19CD", "TalvikLoginPlugin"},
    };
    for (const auto& [guid, name] : order)
        EXPECT_EQ(1, notify->NotifyPlugin(guid, NOTIFY_TEARDOWN, 0, 0)) << name;
    // Answers 0 and leaves no delivery, which is why 12 are expected below: six single ones and
    // six from the broadcast.
    EXPECT_EQ(0, notify->NotifyPlugin("00000000-0000-0000-0000-000000000000", NOTIFY_TEARDOWN, 0, 0));
    notify->NotifyAllPlugins(NOTIFY_LOGIN_SUCCESS, 0, 0, 0);
    notify->Release();

    const std::vector<host::Delivery> deliveries = host.Notifications().Deliveries();
    ASSERT_EQ(12u, deliveries.size());
    std::vector<std::string> expectedTrace;
    for (size_t i = 0; i < 12; ++i) {
        // The first six deliveries follow `order`, the next six the load order: i = 6 is kSix[0],
        // TalvikLoginPlugin.
        const bool teardown = i < 6;
        const std::string name = teardown ? order[i].second : kSix[i - 6];
        EXPECT_EQ(name, deliveries[i].plugin);
        EXPECT_EQ(teardown ? NOTIFY_TEARDOWN : NOTIFY_LOGIN_SUCCESS, deliveries[i].code);
        EXPECT_EQ(0, deliveries[i].mode);
        EXPECT_EQ(1, deliveries[i].result);
        // The trace prints codes as numbers, 112 for the teardown and 105 for the login, so the
        // first line is "TalvikCallUIPlugin: Notify 112 0 0".
        expectedTrace.push_back(name + ": Notify " + (teardown ? "112" : "105") + " 0 0");
    }
    EXPECT_EQ(expectedTrace, PluginTrace({"Notify"}));
    EXPECT_EQ(0, host.OutstandingReferences());
}

TEST(HostLoad, ANewLanguageIsAnnouncedToEveryPluginAndOldTextsStay)
{
    HostFolder folder;
    folder.Write("locale/en.ini", "[TalvikLoginPlugin]\nIDS_OK=OK\n");
    folder.Write("locale/de.ini", "[TalvikLoginPlugin]\nIDS_OK=Gut\n");
    host::DashboardHost host(folder.Options());
    host.Load();
    // Held across the language change: plug-ins may keep such a pointer, so its text must survive
    // the new table.
    const wchar_t* english = host.Locale().GetString(L"IDS_OK", L"TalvikLoginPlugin", 0);
    ASSERT_NE(nullptr, english);

    EXPECT_FALSE(host.SetLanguage("fr"));  // no table: nothing changes, nobody told
    EXPECT_FALSE(host.SetLanguage("../host/locale/de"));
    EXPECT_EQ("en", host.Locale().Language());
    EXPECT_TRUE(host.SetLanguage("de"));
    EXPECT_EQ(std::wstring(L"Gut"), host.Locale().GetString(L"IDS_OK", L"TalvikLoginPlugin", 0));
    EXPECT_EQ(std::wstring(L"OK"), english);
    // One line for each plug-in: the two refused languages announced nothing.
    EXPECT_EQ((std::vector<std::string>{"TalvikLoginPlugin: Notify 1 0 0", "TalvikLoginUIPlugin: Notify 1 0 0"}),
              PluginTrace({"Notify"}));
}

// No Load() here: the language is settled when the host is constructed, and Language() names the
// table really in use.
TEST(HostLoad, ALanguageWithoutATableSpeaksEnglish)
{
    HostFolder folder;
    folder.Write("locale/en.ini", "[TalvikLoginPlugin]\nIDS_OK=OK\n");
    host::HostOptions options = folder.Options();
    options.language = "fr";
    host::DashboardHost host(options);
    EXPECT_EQ("en", host.Locale().Language());
    const wchar_t* text = host.Locale().GetString(L"IDS_OK", L"TalvikLoginPlugin", 0);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::wstring(L"OK"), text);
}

TEST(HostLoad, EndingReleasesInReverseOrderAndClosesTheModules)
{
    HostFolder folder(kSix);
    host::DashboardHost host(folder.Options());
    host.Load();
    // Leaves two device sinks registered on purpose, so that ending has something to clear.
    for (const std::string& name : {std::string("TalvikCallPlugin"), std::string("TalvikLoginUIPlugin")}) {
        // The indexes are places in kSix, which is also the order of Plugins().
        auto* component = host.Lookup<ITestComponent>(host.Plugins()[name == "TalvikCallPlugin" ? 2 : 1].guid.c_str(),
                                                      kTestComponentId);
        ASSERT_NE(nullptr, component);
        EXPECT_TRUE(component->RegisterDeviceSink());
    }
    EXPECT_EQ(2u, host.Devices().Sinks().size());

    host.End();
    EXPECT_TRUE(host.Ended());
    std::vector<std::string> expected;
    for (auto it = kSix.rbegin(); it != kSix.rend(); ++it)
        expected.push_back(*it + ": Release");
    EXPECT_EQ(expected, PluginTrace({"Release"}));
    for (const std::string& name : kSix)
        EXPECT_EQ(nullptr, ::dlopen(folder.Module(name).c_str(), RTLD_NOW | RTLD_NOLOAD)) << name;
    // No pointer into a closed module may be left, or the next device event would call unmapped
    // code.
    EXPECT_TRUE(host.Devices().Sinks().empty());
    EXPECT_EQ(0, host.Devices().RaiseDeviceEvent(20102, 0));

    // Nothing reaches the plug-ins any more; the services stay.
    EXPECT_EQ(0, host.Notifications().NotifyPlugin(kLoginGuid, 1, 0, 0));
    // Sending to a plug-in that is gone is not recorded as a delivery.
    EXPECT_TRUE(host.Notifications().Deliveries().empty());
    IBaseInterface* out = nullptr;
    EXPECT_FALSE(host.LookupComponent(kLoginGuid, kTestComponentId, &out));
    EXPECT_EQ(0, host.OutstandingReferences());
    host.End();  // once
    // Still six lines: the second End() released nothing again.
    EXPECT_EQ(6u, PluginTrace({"Release"}).size());
}
