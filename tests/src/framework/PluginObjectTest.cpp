// The plug-in object of the six plug-ins as the host drives it: identity,
// components made once, the device-event sink registered with the main
// component, status, teardown and release.
#include "PluginFixture.h"

#include "talvik/public/PluginDefines.h"

#include <algorithm>

#include <dlfcn.h>

using fwtest::CountText;
using fwtest::IdentityOf;
using fwtest::kSix;
using fwtest::PluginTest;

namespace {

// How many registrations (or unregistrations) the device manager saw.
size_t Count(const std::vector<host::DeviceManager::Registration>& calls, bool registered)
{
    size_t count = 0;
    for (const auto& call : calls)
        count += call.registered == registered ? 1 : 0;
    return count;
}

// One such line is traced per creation, so counting it in the trace counts how many instances were
// made.
std::string Created(const std::string& component)
{
    return "Enter " + component + "::CreateInstance";
}

// The components' DestroyCOMP lines, in order.
std::vector<std::string> Destructions()
{
    std::vector<std::string> names;
    for (const testenv::TraceRecord& record : fwtest::Trace()) {
        const std::string prefix = "Enter ";
        const std::string suffix = "::DestroyCOMP";
        // Only the enter line is taken, so a teardown counts once even though its leave line may
        // follow. For "Enter CUIPCallComp::DestroyCOMP", 31 characters less 6 and 13 leave the 12
        // of the class name.
        if (record.text.starts_with(prefix) && record.text.ends_with(suffix))
            names.push_back(record.text.substr(prefix.size(), record.text.size() - prefix.size() - suffix.size()));
    }
    return names;
}

// The test plug-in's component whose teardown throws.
constexpr int kTestFailingId = 0x7103;

// One request to a plug-in by id and the class expected to answer it, named as in the trace.
struct ComponentRow
{
    const char* plugin;
    int id;
    const char* component;  // NULL: the plug-in gives nothing for the id
};

// Besides the ids a plug-in serves, the rows hold ids that belong to its partner plug-in, zero,
// negative values and ids no component answers to. Those must give nothing instead of falling back
// to some component.
const ComponentRow kComponentRows[] = {
    {"TalvikLoginPlugin", UIP_LOGIN_BASIC_ID, "CUIPLoginBasicComp"},
    {"TalvikLoginPlugin", UIC_LOGIN_BASIC_ID, nullptr},
    {"TalvikLoginUIPlugin", UIC_LOGIN_BASIC_ID, "CUICLoginBasicComp"},
    {"TalvikLoginUIPlugin", UIC_LOGIN_ADVANCE_ID, "CUICLoginAdvComp"},
    {"TalvikLoginUIPlugin", UIP_LOGIN_BASIC_ID, nullptr},
    {"TalvikCallPlugin", UIP_CALL_ID, "CUIPCallComp"},
    {"TalvikCallPlugin", 0, nullptr},
    {"TalvikCallUIPlugin", UIC_CALL_BASIC_ID, "CUICCallBasicComp"},
    {"TalvikCallUIPlugin", UIC_CALL_DAIL_ID, "CUICCallDailComp"},
    {"TalvikCallUIPlugin", UIC_CALL_MISSED_ID, "CUICCallMissedComp"},
    {"TalvikCallUIPlugin", UIC_CALL_MONITOR_ID, "CUICCallMonitorComp"},
    {"TalvikCallUIPlugin", UIC_CALL_RECEIVED_ID, "CUICCallReceivedComp"},
    {"TalvikCallUIPlugin", UIC_CALL_VIDEO_ID, nullptr},
    {"TalvikCallUIPlugin", UIC_CAL_DAILLED_ID, "CUICCallDailledComp"},
    {"TalvikConfPlugin", UIP_CONF_ID, "CUIPConfComp"},
    {"TalvikConfPlugin", -1, nullptr},
    {"TalvikConfUIPlugin", UIC_CONF_BASIC_ID, "CUICConfBasicComp"},
    {"TalvikConfUIPlugin", UIC_CONF_LOG_ID, "CUICConfLogComp"},
    {"TalvikConfUIPlugin", UIC_CREATE_CONF_ID, "CUICCreateConfComp"},
    {"TalvikConfUIPlugin", UIC_JOIN_CONF_ID, "CUICJoinConfComp"},
    {"TalvikConfUIPlugin", 0x9015, nullptr},
    {"TalvikConfUIPlugin", static_cast<int>(0x80000000), nullptr},
};

}  // namespace

TEST_F(PluginTest, TheHostLoadsTheSixWithTheirIdentity)
{
    Load();
    // The loop below indexes the host's records by position in kSix, so the count must match
    // first, and the host must keep that load order.
    ASSERT_EQ(kSix.size(), Host().Plugins().size());
    for (size_t i = 0; i < kSix.size(); ++i) {
        SCOPED_TRACE(kSix[i]);
        const host::PluginRecord& record = Host().Plugins()[i];
        const PluginIdentity& identity = IdentityOf(kSix[i]);
        EXPECT_TRUE(record.loaded) << record.failure;
        EXPECT_TRUE(record.initialized);
        EXPECT_TRUE(record.hasSink);
        EXPECT_EQ(identity.guid, record.guid);

        // The module's export is called directly, past the host, and hands back the object the
        // host already uses. It isn't released here, because one Release ends the object however
        // often CreatePlugin returned it.
        IBasePlugin* object = CreatePlugin(kSix[i]);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(object, CreatePlugin(kSix[i])) << "one object per module";
        EXPECT_STREQ(kSix[i].c_str(), object->GetName());
        EXPECT_STREQ(identity.guid, object->GetGUID());
        EXPECT_EQ(identity.kind, object->GetPluginKind());
        EXPECT_EQ(257, object->GetVersion());
        EXPECT_TRUE(object->Reserved9());
        EXPECT_EQ(0, object->GetStatus());
        auto* window = dynamic_cast<IUIPlugin*>(object);
        // The window interface must be there for window plug-ins and absent for the others, so the
        // cast itself tells the two kinds apart.
        EXPECT_EQ(identity.kind == PLUGIN_KIND_WINDOW, window != nullptr);
        if (window != nullptr) {
            EXPECT_TRUE(window->IsInitialized());
            EXPECT_TRUE(window->Reserved10(1, 2, 3, 4, 5));
            window->Reserved12();
            window->Reserved13(1, 2, 3, 4);
        }
        EXPECT_NE(nullptr, dynamic_cast<IDestroyEvent*>(object));
    }
    // Initialize made both hidden windows of each plug-in, on this thread.
    for (const wchar_t* title : {L"Notify Sink", L"Device Event"}) {
        win32::WindowQuery query;
        query.title = title;
        const std::vector<HWND> windows = Driver().FindAll(query);
        // Exactly one window per plug-in and title: a missing one and a doubled one both fail
        // here.
        ASSERT_EQ(kSix.size(), windows.size());
        for (HWND window : windows) {
            const win32::WindowState state = Driver().State(window);
            EXPECT_EQ(0x00CF0000u, state.style);
            EXPECT_EQ(0u, state.exStyle);
            EXPECT_EQ(nullptr, state.parent);
            EXPECT_EQ(nullptr, state.owner);
            EXPECT_FALSE(state.visible);
            EXPECT_EQ(0, state.rect.left);
            EXPECT_EQ(0, state.rect.top);
            EXPECT_EQ(0, state.rect.right);
            EXPECT_EQ(0, state.rect.bottom);
        }
    }
}

// Each id is asked for twice, then once more after a Release, and must give the same pointer every
// time. The device manager's calls are counted only after the whole table has run.
TEST_F(PluginTest, EveryTableIdGivesItsComponentMadeOnceAndOtherIdsNothing)
{
    Load();
    for (const ComponentRow& row : kComponentRows) {
        SCOPED_TRACE(std::string(row.plugin) + " " + std::to_string(row.id));
        const char* guid = IdentityOf(row.plugin).guid;
        bool answer = false;
        IBaseInterface* first = Lookup(guid, row.id, &answer);
        IBaseInterface* second = Lookup(guid, row.id);
        // The host's answer has to agree with the pointer: true with a component, false with NULL.
        EXPECT_EQ(row.component != nullptr, answer);
        if (row.component == nullptr) {
            EXPECT_EQ(nullptr, first);
            EXPECT_EQ(nullptr, second);
            continue;
        }
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, second);
        // The count covers the whole trace, not just this row. A component may have been made
        // earlier because another plug-in asked for it, as the call logic does for the dial pad,
        // and this row must then get that same instance.
        EXPECT_EQ(1u, CountText(Created(row.component)));
        // Components live until their plug-in ends them.
        first->Release();
        // The pointer is used after its Release on purpose: the call works only because releasing
        // a component doesn't destroy it.
        EXPECT_EQ(0, first->GetStatus());
        EXPECT_EQ(first, Lookup(guid, row.id));
    }
    // One registration per plug-in, at its main component's first creation.
    const auto calls = Host().Devices().Registrations();
    // The total equals the number of registrations, so no sink was unregistered on the way. The
    // further ids of a plug-in, and repeated requests for its main one, added nothing.
    EXPECT_EQ(kSix.size(), calls.size());
    EXPECT_EQ(kSix.size(), Count(calls, true));
    EXPECT_EQ(kSix.size(), Host().Devices().Sinks().size());
    EXPECT_EQ(0, Host().OutstandingReferences());
}

TEST_F(PluginTest, OnlyTheMainComponentsFirstCreationRegistersTheDeviceSink)
{
    Load({"TalvikLoginUIPlugin"});
    const char* guid = TALVIK_LOGIN_UI_PLUGIN.guid;
    struct Step
    {
        int id;
        size_t registrations;
    };
    // The advanced page comes first and must register nothing. The basic one, which is the main
    // component, raises the count to 1, and it stays there through a repeat, the other page and
    // the notify sink.
    const Step steps[] = {{UIC_LOGIN_ADVANCE_ID, 0}, {UIC_LOGIN_BASIC_ID, 1}, {UIC_LOGIN_BASIC_ID, 1},
                          {UIC_LOGIN_ADVANCE_ID, 1}, {NOTIFY_SINK_ID, 1}};
    for (const Step& step : steps) {
        ASSERT_NE(nullptr, Lookup(guid, step.id));
        EXPECT_EQ(step.registrations, Host().Devices().Registrations().size()) << step.id;
    }
    // The device manager holds the plug-in's hidden device-event window itself, which is told from
    // the notify sink by its title.
    const auto sinks = Host().Devices().Sinks();
    ASSERT_EQ(1u, sinks.size());
    EXPECT_EQ(L"Device Event", Driver().State(WindowOf(sinks[0])).text);
}

TEST_F(PluginTest, ActivateSetsTheStatusAndTheNextSinkRequestClearsIt)
{
    Load();
    for (const std::string& name : kSix) {
        SCOPED_TRACE(name);
        const PluginIdentity& identity = IdentityOf(name);
        // The status is read from the object CreatePlugin returns, which is the one the host has
        // just activated.
        const host::Activation activation = Host().Activate(name);
        IBasePlugin* object = CreatePlugin(name);
        // Plug-ins without a window can't be activated, so there is no status to follow for them.
        if (identity.kind != PLUGIN_KIND_WINDOW) {
            EXPECT_FALSE(activation.activated);
            continue;
        }
        EXPECT_TRUE(activation.activated);
        EXPECT_EQ(-2, activation.result);
        // Activation's result is also kept as the object's status. It must be read before the sink
        // is asked for, since that request sets it back to 0.
        EXPECT_EQ(-2, object->GetStatus());
        EXPECT_NE(nullptr, Sink(identity.guid));
        EXPECT_EQ(0, object->GetStatus());
    }
}

// Each row fills a plug-in with all its components, tears it down through a posted notification
// and then asks for the main component again. The host and the other plug-ins stay up throughout,
// so the checks compare against counts taken just before the teardown.
TEST_F(PluginTest, TeardownEndsTheComponentsInTheirOrderAndALaterRequestMakesThemAgain)
{
    struct Row
    {
        const char* plugin;
        std::vector<std::string> order;
    };
    // The main component stands last in each order, while it is the first in the identity's own
    // list. The checks below rely on both: order.back() and components.front() name the same
    // component.
    const Row rows[] = {
        {"TalvikLoginPlugin", {"CUIPLoginBasicComp"}},
        {"TalvikLoginUIPlugin", {"CUICLoginAdvComp", "CUICLoginBasicComp"}},
        {"TalvikCallPlugin", {"CUIPCallComp"}},
        {"TalvikCallUIPlugin",
         {"CUICCallDailComp", "CUICCallDailledComp", "CUICCallMissedComp", "CUICCallMonitorComp",
          "CUICCallReceivedComp", "CUICCallBasicComp"}},
        {"TalvikConfPlugin", {"CUIPConfComp"}},
        {"TalvikConfUIPlugin", {"CUICConfLogComp", "CUICCreateConfComp", "CUICJoinConfComp", "CUICConfBasicComp"}},
    };
    Load();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plugin);
        const PluginIdentity& identity = IdentityOf(row.plugin);
        // The table backwards, so that the order is the plug-in's own.
        for (auto it = identity.components.rbegin(); it != identity.components.rend(); ++it)
            ASSERT_NE(nullptr, Lookup(identity.guid, *it));
        // Both counts are taken after the lookups, because those may create components and
        // register sinks, also in other plug-ins.
        const size_t before = Destructions().size();
        const size_t calls = Host().Devices().Registrations().size();

        EXPECT_EQ(1, Host().Notifications().NotifyPlugin(identity.guid, NOTIFY_TEARDOWN, 0, 0)) << "posted";
        EXPECT_EQ(before, Destructions().size()) << "queued until the UI thread gets to it";
        // The notification was only queued. Pump delivers it on this thread, so the teardown has
        // finished when it returns.
        Driver().Pump();

        const std::vector<std::string> all = Destructions();
        // Only the names added since the count are compared. The first row ends one component, so
        // the second starts at index 1 and compares the two after it.
        EXPECT_EQ(row.order, std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()));
        auto registrations = Host().Devices().Registrations();
        // However many components were ended, the teardown makes a single call to the device
        // manager, and that is the unregistration.
        ASSERT_EQ(calls + 1, registrations.size());
        EXPECT_FALSE(registrations.back().registered);
        // The sink the plug-in registered (the login logic's component may
        // have made the login window's, and so registered its sink, first).
        bool registeredBefore = false;
        // The search stops before the last entry, which is the unregistration itself, and matches
        // by sink pointer. Unregistering another sink than the one registered would fail here.
        for (size_t i = 0; i < calls; ++i)
            registeredBefore = registeredBefore ||
                               (registrations[i].registered && registrations[i].sink == registrations.back().sink);
        EXPECT_TRUE(registeredBefore);

        // The object stays; the main component is made and registered again.
        ASSERT_NE(nullptr, Lookup(identity.guid, identity.components.front()));
        // One creation dates from before the teardown and one from the request just made. A third
        // would mean the component was made again somewhere in between.
        EXPECT_EQ(2u, CountText(Created(row.order.back())));
        registrations = Host().Devices().Registrations();
        // The teardown added one call and the new creation another: if calls was 2, there are now
        // 4, and the last is a registration.
        ASSERT_EQ(calls + 2, registrations.size());
        EXPECT_TRUE(registrations.back().registered);
    }
    EXPECT_EQ(0, Host().OutstandingReferences());
}

TEST_F(PluginTest, AComponentWhoseTeardownThrowsIsForgottenAndTheNextRequestMakesANewOne)
{
    Load({fwtest::kTestPluginA});
    // The component has to exist before the teardown, or there would be nothing to throw.
    ASSERT_NE(nullptr, Lookup(fwtest::kTestGuidA, kTestFailingId));
    Host().Notifications().NotifyPlugin(fwtest::kTestGuidA, NOTIFY_TEARDOWN, 0, 0);
    Driver().Pump();
    // The enter line is written before the exception leaves, so the failed teardown shows up once
    // like any other.
    ASSERT_EQ(std::vector<std::string>{"CTestFailingComp"}, Destructions());

    ASSERT_NE(nullptr, Lookup(fwtest::kTestGuidA, kTestFailingId));
    // A second creation proves that the plug-in dropped its pointer despite the exception and
    // didn't hand out the half-ended component.
    EXPECT_EQ(2u, CountText(Created("CTestFailingComp")));
    // The plug-in's end ends the new one, once.
    Host().End();
    // One entry belongs to each instance. Three would mean that the first, already torn down, had
    // been kept and ended again.
    EXPECT_EQ((std::vector<std::string>{"CTestFailingComp", "CTestFailingComp"}), Destructions());
}

TEST_F(PluginTest, TeardownWithNoComponentOnlyUnregisters)
{
    Load({"TalvikCallUIPlugin"});
    // Asking for the notify sink makes no component and registers nothing, so the plug-in is still
    // empty when the teardown arrives.
    INotifySink* sink = Sink(TALVIK_CALL_UI_PLUGIN.guid);
    ASSERT_NE(nullptr, sink);
    // The sink is called directly and not through the host's queue, so the 0 is the plug-in's own
    // answer and no Pump is needed.
    EXPECT_EQ(0, sink->Notify(NOTIFY_TEARDOWN, 0, 1));
    const auto calls = Host().Devices().Registrations();
    // The single call is an unregistration with no registration before it: teardown unregisters
    // without first checking whether the sink was registered.
    ASSERT_EQ(1u, calls.size());
    EXPECT_FALSE(calls[0].registered);
    EXPECT_TRUE(Destructions().empty());
}

TEST_F(PluginTest, TheLoginWindowPutsItsComponentsInTheNewLanguageServerSettingsFirst)
{
    Load({"TalvikLoginUIPlugin"});
    const char* guid = TALVIK_LOGIN_UI_PLUGIN.guid;
    // The lines are gathered from the whole trace on each call, so the expected lists grow from
    // step to step: none, one, then three.
    auto languageLines = [] {
        std::vector<std::string> lines;
        for (const testenv::TraceRecord& record : fwtest::Trace()) {
            if (record.text.starts_with("Enter ") && record.text.ends_with("::SetComponentLanguage"))
                lines.push_back(record.text);
        }
        return lines;
    };
    // With nothing made yet, the notification must not create a component just to set its
    // language.
    Host().Notifications().NotifyPlugin(guid, NOTIFY_LANGUAGE_CHANGED, 0, 0);
    Driver().Pump();
    EXPECT_TRUE(languageLines().empty()) << "no component yet";

    ASSERT_NE(nullptr, Lookup(guid, UIC_LOGIN_BASIC_ID));
    Host().Notifications().NotifyPlugin(guid, NOTIFY_LANGUAGE_CHANGED, 0, 0);
    Driver().Pump();
    EXPECT_EQ(std::vector<std::string>{"Enter CUICLoginBasicComp::SetComponentLanguage"}, languageLines());

    ASSERT_NE(nullptr, Lookup(guid, UIC_LOGIN_ADVANCE_ID));
    Host().Notifications().NotifyPlugin(guid, NOTIFY_LANGUAGE_CHANGED, 0, 0);
    Driver().Pump();
    // The first entry is left from the previous notification. The last two come from this one: the
    // advanced page goes before the basic one, although the basic one was made first.
    EXPECT_EQ((std::vector<std::string>{"Enter CUICLoginBasicComp::SetComponentLanguage",
                                        "Enter CUICLoginAdvComp::SetComponentLanguage",
                                        "Enter CUICLoginBasicComp::SetComponentLanguage"}),
              languageLines());
    // The plug-in's handling can't show in these results, since each delivery was recorded as
    // posted before its message ran.
    for (const host::Delivery& delivery : Host().Notifications().Deliveries())
        EXPECT_EQ(1, delivery.result) << "posted";
}

// Ends the host while the modules stay in memory, then checks that each module makes a working new
// object and not the released one.
TEST_F(PluginTest, AfterReleaseCreatePluginMakesANewObject)
{
    Load(kSix);
    // Hold the modules, so that the host's ending does not unload them.
    std::vector<void*> held;
    // RTLD_NOLOAD adds a reference to the copy already loaded and doesn't load a second one.
    // Without it CreatePlugin could not be called after End, because Export finds only loaded
    // modules.
    for (const std::string& name : kSix)
        held.push_back(::dlopen(Module(name).c_str(), RTLD_NOW | RTLD_NOLOAD));
    for (const std::string& name : kSix) {
        const PluginIdentity& identity = IdentityOf(name);
        // Asking for every main component gives each plug-in something to end and a sink to
        // unregister.
        ASSERT_NE(nullptr, Lookup(identity.guid, identity.components.front()));
    }
    Host().End();

    // Each release ended the main component and unregistered; the call
    // window also ended the dial pad, which the call logic asked for, and
    // the conference window its three pages, which the conference logic
    // asked for.
    const std::vector<std::string> ended = Destructions();
    // Six main components and the four that other plug-ins asked for make ten.
    EXPECT_EQ(kSix.size() + 4, ended.size());
    for (const char* asked : {"CUICCallDailComp", "CUICConfLogComp", "CUICCreateConfComp", "CUICJoinConfComp"})
        EXPECT_EQ(1, std::count(ended.begin(), ended.end(), asked)) << asked;
    for (const std::string& name : kSix) {
        SCOPED_TRACE(name);
        const PluginIdentity& identity = IdentityOf(name);
        IBasePlugin* fresh = CreatePlugin(name);
        ASSERT_NE(nullptr, fresh);
        // The new object is shared in turn: a second call returns it and doesn't make another.
        EXPECT_EQ(fresh, CreatePlugin(name));
        EXPECT_EQ(0, fresh->GetStatus());
        if (auto* window = dynamic_cast<IUIPlugin*>(fresh)) {
            // CreatePlugin alone doesn't initialize; that takes the host, which has already ended.
            EXPECT_FALSE(window->IsInitialized());
        }
        // No host yet: the main component is made and nothing registered.
        IBaseInterface* component = nullptr;
        // The component is asked for on the object itself, as there is no longer a host to look it
        // up.
        EXPECT_TRUE(fresh->GetComponent(identity.components.front(), &component));
        EXPECT_NE(nullptr, component);
        fresh->Release();
    }
    // Ten endings came from the host's end and six from the new objects, sixteen in all. The four
    // extra components are not made this time, as the logic components have no host through which
    // to ask for them.
    EXPECT_EQ(2 * kSix.size() + 4, Destructions().size());
    const auto calls = Host().Devices().Registrations();
    // Both counts still date from the first round, six each. Neither creating nor releasing the
    // new objects reached the device manager.
    EXPECT_EQ(kSix.size(), Count(calls, true));
    EXPECT_EQ(kSix.size(), Count(calls, false));
    for (void* module : held)
        ::dlclose(module);
}
