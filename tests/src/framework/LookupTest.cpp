// Lookups through the host as the plug-ins make them (QueryService): the
// device manager the main component registers with, under every way a host
// can answer.
#include "PluginFixture.h"

#include "talvik/public/PluginDefines.h"

#include <dlfcn.h>

using fwtest::PluginTest;

TEST_F(PluginTest, BeforeSetHostNothingIsAskedAndTheComponentIsStillMade)
{
    // The host loads nothing; the test is the plug-in's only caller.
    Load({});
    void* module = ::dlopen(Module("TalvikConfUIPlugin").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, module) << ::dlerror();
    auto create = reinterpret_cast<CreatePluginFunction>(::dlsym(module, CREATE_PLUGIN_EXPORT));
    ASSERT_NE(nullptr, create);
    IBasePlugin* object = create();
    ASSERT_NE(nullptr, object);

    IBaseInterface* component = nullptr;
    EXPECT_TRUE(object->GetComponent(UIC_CONF_BASIC_ID, &component));
    EXPECT_NE(nullptr, component);
    EXPECT_TRUE(Host().Devices().Registrations().empty());
    // A request with no place for the answer is refused.
    EXPECT_FALSE(object->GetComponent(UIC_CONF_BASIC_ID, nullptr));
    object->Release();
    EXPECT_TRUE(Host().Devices().Registrations().empty());
    EXPECT_EQ(1u, fwtest::CountText("Enter CUICConfBasicComp::DestroyCOMP"));
    ::dlclose(module);
}

TEST_F(PluginTest, TheDeviceManagerIsFoundByItsObjectWhateverTheHostAnswers)
{
    // How the host answers the device manager's lookup -> whether the sink
    // is registered (and later unregistered). The component is handed out
    // in every case and every reference the host gave is given back.
    struct Row
    {
        host::LookupSwitch how;
        bool reached;
    };
    const Row rows[] = {
        {host::LookupSwitch::Normal, true},
        {host::LookupSwitch::FalseWithObject, true},
        {host::LookupSwitch::OtherInterface, false},
        {host::LookupSwitch::Throw, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.how));
        const size_t destroyed = fwtest::CountText("Enter CUIPCallComp::DestroyCOMP");
        Load({"TalvikCallPlugin"});
        Host().SetLookupSwitch(DEVICE_MGR_GUID, row.how);
        ASSERT_NE(nullptr, Lookup(TALVIK_CALL_PLUGIN.guid, UIP_CALL_ID));
        EXPECT_EQ(row.reached ? 1u : 0u, Host().Devices().Registrations().size());
        EXPECT_EQ(1, Host().Notifications().NotifyPlugin(TALVIK_CALL_PLUGIN.guid, NOTIFY_TEARDOWN, 0, 0)) << "posted";
        Driver().Pump();
        EXPECT_EQ(row.reached ? 2u : 0u, Host().Devices().Registrations().size());
        EXPECT_EQ(destroyed + 1, fwtest::CountText("Enter CUIPCallComp::DestroyCOMP"));
        EXPECT_EQ(0, Host().OutstandingReferences());
        Host().End();
    }
}
