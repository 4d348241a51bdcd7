#include "HostTest.h"

#include "com/runtime.h"
#include "win32/module.h"

namespace clienttest {

HostTest::HostTest()
{
    EmptyTrace();
    win32::SetExecutablePath(Path("dashboard-host"));
}

HostTest::~HostTest()
{
    Unload();
    win32::SetExecutablePath("");
}

void HostTest::AddEngine() const
{
    LinkEngine();
    CoInitialize(nullptr);
    zoph::script::Reset();
}

host::DashboardHost& HostTest::Load(const std::vector<std::string>& plugins)
{
    host::HostOptions options;
    options.folder = Folder();
    options.plugins = plugins;
    m_host = std::make_unique<host::DashboardHost>(options);
    m_host->Load();
    return *m_host;
}

void HostTest::Unload()
{
    m_host.reset();
    m_driver.Pump();
}

std::vector<zoph::script::Call> EngineCalls(const std::wstring& objectClass, const std::wstring& method)
{
    std::vector<zoph::script::Call> calls;
    for (const zoph::script::Call& call : zoph::script::Calls()) {
        if (call.objectClass == objectClass && (method.empty() || call.method == method))
            calls.push_back(call);
    }
    return calls;
}

}  // namespace clienttest
