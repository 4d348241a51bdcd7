#include "PluginFixture.h"

#include "TestEnv.h"

#include "mfc/wnd.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fwtest {

namespace {
int s_folders = 0;
}

const PluginIdentity& IdentityOf(const std::string& name)
{
    for (const PluginIdentity* identity : TALVIK_PLUGINS) {
        if (name == identity->name)
            return *identity;
    }
    ADD_FAILURE() << "no plug-in " << name;
    return TALVIK_LOGIN_PLUGIN;
}

PluginTest::PluginTest() : m_folder(testenv::MakeDir("host" + std::to_string(++s_folders)))
{
    for (const std::string& name : kSix) {
        const std::string built = std::string(PLUGIN_DIR) + "/" + name + ".so";
        if (::symlink(built.c_str(), Module(name).c_str()) != 0)
            ADD_FAILURE() << "cannot link " << built;
    }
    for (const char* name : {kTestPluginA, kTestPluginB}) {
        const std::string built = std::string(TEST_PLUGIN_DIR) + "/" + name + ".so";
        if (::symlink(built.c_str(), Module(name).c_str()) != 0)
            ADD_FAILURE() << "cannot link " << built;
    }
}

PluginTest::~PluginTest()
{
    m_host.reset();
}

host::DashboardHost& PluginTest::Load(const std::vector<std::string>& plugins)
{
    host::HostOptions options;
    options.folder = m_folder;
    options.plugins = plugins;
    m_host = std::make_unique<host::DashboardHost>(options);
    m_host->Load();
    return *m_host;
}

void PluginTest::Write(const std::string& relative, const std::string& content) const
{
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
        ::mkdir((m_folder + "/" + relative.substr(0, slash)).c_str(), 0700);
    testenv::WriteFile(m_folder + "/" + relative, content);
}

void* PluginTest::Export(const std::string& name, const char* symbol) const
{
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

IBaseInterface* PluginTest::Lookup(const char* guid, int id, bool* answer)
{
    IBaseInterface* out = nullptr;
    const bool said = m_host->LookupComponent(guid, id, &out);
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
    auto* window = dynamic_cast<CWnd*>(sink);
    return window != nullptr ? window->m_hWnd : nullptr;
}

HWND PluginTest::WindowOf(IDeviceMgrEvent* sink)
{
    auto* window = dynamic_cast<CWnd*>(sink);
    return window != nullptr ? window->m_hWnd : nullptr;
}

std::vector<testenv::TraceRecord> Trace()
{
    if (!testenv::FileExists(kTraceFile))
        return {};
    return testenv::ReadTraceLog(kTraceFile);
}

std::vector<std::string> TextsOf(const std::string& origin)
{
    std::vector<std::string> texts;
    for (const testenv::TraceRecord& record : Trace()) {
        if (record.origin == origin)
            texts.push_back(record.text);
    }
    return texts;
}

size_t CountText(const std::string& text)
{
    size_t count = 0;
    for (const testenv::TraceRecord& record : Trace())
        count += record.text == text ? 1 : 0;
    return count;
}

}  // namespace fwtest
