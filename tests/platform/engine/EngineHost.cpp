/*
 * Builds the surroundings one engine test needs and takes them down again. The constructor links
 * the modules into a numbered folder, makes that folder the program's, initialises COM and resets
 * the script before it loads the probe and fills the public function pointers from it. The
 * destructor handles what is still queued before it closes the probe and leaves COM. The pump
 * functions run posted events on the calling thread.
 */
#include "EngineHost.h"

#include "TestEnv.h"

#include "win32/message_queue.h"
#include "win32/module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Raised before use, so the first host of a process works in host-1 and the second in host-2.
int g_hosts = 0;

template <typename Fn>
Fn Function(void* module, const char* name)
{
    Fn function = reinterpret_cast<Fn>(::dlsym(module, name));
    EXPECT_NE(function, nullptr) << name;
    return function;
}

}  // namespace

EngineHost::EngineHost() : m_folder(testenv::MakeDir("host-" + std::to_string(++g_hosts)) + "/")
{
    Link("ZophUC.so", ZOPH_UC_MODULE);
    Link("ZophMedia.so", ZOPH_MEDIA_MODULE);
    Link("ZophUSBPhone.so", ZOPH_USB_PHONE_MODULE);
    win32::SetExecutablePath(m_folder + "client");
    CoInitialize(nullptr);
    zoph::script::Reset();
    zoph::script::RecordCalls(true);  // the engine's tests read what it was called with
    m_probe = ::dlopen(ENGINE_LOADER_PROBE, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(m_probe, nullptr) << ::dlerror();
    // A fatal assertion cannot be used in a constructor, so the failed load is recorded and the
    // lookups are skipped by hand.
    if (m_probe == nullptr)
        return;
    create = Function<ProbeCreateFn>(m_probe, "ProbeCreate");
    createEngineObject = Function<ProbeCreateEngineObjectFn>(m_probe, "ProbeCreateEngineObject");
    createLogin = Function<ProbeCreateLoginFn>(m_probe, "ProbeCreateLogin");
    findClass = Function<ProbeFindClassFn>(m_probe, "ProbeFindClass");
    formatClsid = Function<ProbeFormatClsidFn>(m_probe, "ProbeFormatClsid");
    addClasses = Function<ProbeAddClassesFn>(m_probe, "ProbeAddClasses");
    tableSize = Function<ProbeTableSizeFn>(m_probe, "ProbeTableSize");
}

EngineHost::~EngineHost()
{
    PumpAll();
    if (m_probe != nullptr)
        ::dlclose(m_probe);
    CoUninitialize();
    win32::SetExecutablePath("");
}

void EngineHost::Link(const std::string& name, const std::string& file) const
{
    ::unlink((m_folder + name).c_str());
    // symlink does not replace an existing name, so the entry is unlinked first; that result is
    // ignored because the name may be absent.
    ASSERT_EQ(::symlink(file.c_str(), (m_folder + name).c_str()), 0) << name;
}

void EngineHost::Check(HRESULT hr)
{
    EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << "0x" << static_cast<uint32_t>(hr);
}

bool PumpUntil(const std::function<bool()>& done)
{
    for (int round = 0; round < 100; ++round) {
        if (done())
            return true;
        win32::PumpPendingMessages();
    }
    // The hundredth pump may have made the condition true, so it is asked once more.
    return done();
}

void PumpAll()
{
    // A handled message may post another, so it goes on until a pump handles none.
    while (win32::PumpPendingMessages() > 0) {
    }
}
