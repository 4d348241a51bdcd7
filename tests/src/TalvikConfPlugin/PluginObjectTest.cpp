// The conference logic plug-in object as the host drives it: the one
// component it hands out, made once and bound to the conference window's
// four components once, a host kept against NULL, and a teardown before
// any login.
#include "ConfFixture.h"

#include "talvik/public/IPlugin.h"
#include "talvik/public/PluginIdentity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>

using namespace conftest;

namespace {

class ConfPluginObject : public ConfTest
{
protected:
    // The window components asked for, in order.
    std::vector<int> WindowLookups() const
    {
        std::vector<int> ids;
        for (int id : ConfWindowState::Get().lookups) {
            if (id >= UIC_CONF_BASIC_ID && id <= UIC_JOIN_CONF_ID)
                ids.push_back(id);
        }
        return ids;
    }
    // The plug-in's one object, as its module hands it out.
    IBasePlugin* PluginObject() const
    {
        void* module = ::dlopen(Path("TalvikConfPlugin.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (module == nullptr)
            return nullptr;
        using Create = IBasePlugin* (*)();
        auto create = reinterpret_cast<Create>(::dlsym(module, "CreatePlugin"));
        IBasePlugin* plugin = create != nullptr ? create() : nullptr;
        ::dlclose(module);
        return plugin;
    }
};

const std::vector<int> kBindingOrder = {UIC_CONF_BASIC_ID, UIC_CREATE_CONF_ID, UIC_CONF_LOG_ID, UIC_JOIN_CONF_ID};

}  // namespace

TEST_F(ConfPluginObject, OnlyTheConferenceComponentIsHandedOutMadeAndBoundOnce)
{
    Load(kConfPlugins);
    IBaseInterface* other = reinterpret_cast<IBaseInterface*>(1);
    EXPECT_FALSE(Host().LookupComponent(TALVIK_CONF_PLUGIN.guid, UIC_CONF_BASIC_ID, &other));
    EXPECT_EQ(other, nullptr);

    const size_t sinksBefore = Host().Devices().Sinks().size();
    IUIPConf* first = Conf();
    ASSERT_NE(first, nullptr);
    const size_t sinksMade = Host().Devices().Sinks().size();
    EXPECT_EQ(Conf(), first);
    EXPECT_EQ(Host().Devices().Sinks().size(), sinksMade);
    EXPECT_EQ(WindowLookups(), kBindingOrder);
    // Its own device-event sink, and the conference window's, whose main
    // component the binding made.
    EXPECT_EQ(Host().Devices().Sinks().size(), sinksBefore + 2);
}

TEST_F(ConfPluginObject, ANullHostLeavesTheHostGivenBefore)
{
    Load(kConfPlugins);
    IBasePlugin* plugin = PluginObject();
    ASSERT_NE(plugin, nullptr);
    plugin->SetHost(nullptr);
    // The component's binding looks the window up through the kept host.
    ASSERT_NE(Conf(), nullptr);
    EXPECT_EQ(WindowLookups(), kBindingOrder);
}

TEST_F(ConfPluginObject, ATeardownBeforeAnyLoginEndsTheComponentAndTheNextRequestMakesANewOne)
{
    Load(kConfPlugins);
    ASSERT_NE(Conf(), nullptr);
    zoph::script::ClearCalls();
    NotifyConf(NOTIFY_TEARDOWN);
    EXPECT_EQ(clienttest::CountText("UIPConfComp析构成功"), 1u);
    EXPECT_TRUE(zoph::script::Calls().empty());

    IUIPConf* conf = Conf();
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(WindowLookups().size(), 2 * kBindingOrder.size());
    // Nothing of the engine's until a login starts it.
    int inConference = -1;
    EXPECT_EQ(conf->IsExistConf(&inConference), 0);
    EXPECT_EQ(inConference, 0);
    std::vector<ConfLogItem> records;
    EXPECT_EQ(conf->GetConfHistory(1, &records, true), -1);
    EXPECT_EQ(conf->UpdateCompPwd("new"), -1);
    EXPECT_EQ(conf->GetConfRecordName(1, nullptr), -1);
    EXPECT_EQ(conf->GetBGMusicList(), -1);
}
