/*
 * Links the six plug-ins and the two test plug-ins into the test's host folder and gives tests two
 * ways in: through a module's exports, or through the host's component lookup. Export and
 * CreatePlugin need the module loaded already, so a test calls Load first. A sink found by lookup
 * can then be turned into its window handle.
 */
#include "PluginFixture.h"

#include "mfc/wnd.h"

#include <dlfcn.h>

namespace fwtest {

const PluginIdentity& IdentityOf(const std::string& name)
{
    for (const PluginIdentity* identity : TALVIK_PLUGINS) {
        if (name == identity->name)
            return *identity;
    }
    // The failure is recorded without stopping the test. The function returns a reference, so some
    // valid row has to follow.
    ADD_FAILURE() << "no plug-in " << name;
    return TALVIK_LOGIN_PLUGIN;
}

PluginTest::PluginTest()
{
    LinkPlugins(kSix);
    for (const char* name : {kTestPluginA, kTestPluginB})
        Link(std::string(TEST_PLUGIN_DIR) + "/" + name + ".so", std::string(name) + ".so");
}

void* PluginTest::Export(const std::string& name, const char* symbol) const
{
    // RTLD_NOLOAD yields a handle only for a module that is already loaded, but still adds a
    // reference. The dlclose below takes it back, so the symbol stays valid only while someone
    // else, normally the host, holds the module.
    void* module = ::dlopen(Module(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) {
        ADD_FAILURE() << name << " is not loaded";
        return nullptr;
    }
    void* found = ::dlsym(module, symbol);
    ::dlclose(module);
    if (found == nullptr)
        ADD_FAILURE() << name << " does not export " << symbol;
    return found;
}

IBasePlugin* PluginTest::CreatePlugin(const std::string& name) const
{
    auto create = reinterpret_cast<CreatePluginFunction>(Export(name, CREATE_PLUGIN_EXPORT));
    return create != nullptr ? create() : nullptr;
}

// The pointer and the host's answer are kept apart because a host may say false and still hand out
// an object. A lookup that writes nothing gives NULL.
IBaseInterface* PluginTest::Lookup(const char* guid, int id, bool* answer)
{
    IBaseInterface* out = nullptr;
    const bool said = Host().LookupComponent(guid, id, &out);
    if (answer != nullptr)
        *answer = said;
    return out;
}

INotifySink* PluginTest::Sink(const char* guid)
{
    return dynamic_cast<INotifySink*>(Lookup(guid, NOTIFY_SINK_ID));
}

HWND PluginTest::WindowOf(INotifySink* sink)
{
    // A cross-cast: it works when the object behind the sink is also a CWnd, and gives NULL for
    // any other object or a NULL sink.
    auto* window = dynamic_cast<CWnd*>(sink);
    return window != nullptr ? window->m_hWnd : nullptr;
}

HWND PluginTest::WindowOf(IDeviceMgrEvent* sink)
{
    auto* window = dynamic_cast<CWnd*>(sink);
    return window != nullptr ? window->m_hWnd : nullptr;
}

}  // namespace fwtest
