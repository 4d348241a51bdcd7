// A window plug-in built on the framework for the tests, once per identity
// (TEST_PLUGIN_NAME, TEST_PLUGIN_GUID, TEST_DIALOG_CAPTION). Its handlers
// trace what reaches them, with its name as origin:
//   "OnNotify <code> <param> <mode> on the UI thread|on another thread[ in a box]"
//   "OnDeviceEvent <id>[ status <n>] on ..."
// Notification 113 runs a message box and answers with its result. A few
// exports let tests reach framework parts that the six plug-ins use only in
// later work: scopes, the resource scope and self-deleting dialogs.
#include "talvik/public/Component.h"
#include "talvik/public/FuncTrace.h"
#include "talvik/public/PluginObject.h"
#include "talvik/public/PluginResource.h"
#include "talvik/public/StubComponent.h"

#include "win32/message_box.h"
#include "win32/modal.h"

#include <atomic>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr int kMainId = 0x7101;
constexpr int kOtherId = 0x7102;
constexpr int kFailingId = 0x7103;
constexpr int kComponents[] = {kMainId, kOtherId, kFailingId};
constexpr PluginIdentity kIdentity = {TEST_PLUGIN_NAME, TEST_PLUGIN_GUID, PLUGIN_KIND_WINDOW, PLUGIN_VERSION,
                                      kComponents};

std::atomic<std::thread::id> g_uiThread;

void Trace(const std::string& text)
{
    TraceLine(TRACE_LEVEL_INFO, TEST_PLUGIN_NAME, __FILE__, __LINE__, text.c_str());
}

std::string Where()
{
    std::string where = std::this_thread::get_id() == g_uiThread.load() ? " on the UI thread" : " on another thread";
    if (win32::CurrentModalFrame() != nullptr)
        where += " in a box";
    return where;
}

}  // namespace

class CTestMainComp : public CStubComponent<CTestMainComp>
{
public:
    static constexpr const char* kClassName = "CTestMainComp";
};

class CTestOtherComp : public CStubComponent<CTestOtherComp>
{
public:
    static constexpr const char* kClassName = "CTestOtherComp";
};

// A component whose teardown fails.
class CTestFailingComp : public CComponent<CTestFailingComp>
{
    friend CComponent<CTestFailingComp>;

public:
    static constexpr const char* kClassName = "CTestFailingComp";

private:
    void BeforeDestroy() { throw std::runtime_error("teardown failed"); }
};

class CTestFrameworkPluginImpl : public CUIPluginObject<CTestFrameworkPluginImpl>
{
public:
    using Slot = PluginComponentSlot<CTestFrameworkPluginImpl>;

    static constexpr const char* kClassName = "CTestFrameworkPluginImpl";
    static const PluginIdentity& Identity() { return kIdentity; }
    static std::span<const Slot> Components()
    {
        using Self = CTestFrameworkPluginImpl;
        static const Slot slots[] = {
            ComponentSlot<Self, &Self::m_pMainComp, CTestMainComp>(kMainId),
            ComponentSlot<Self, &Self::m_pOtherComp, CTestOtherComp>(kOtherId),
            ComponentSlot<Self, &Self::m_pFailingComp, CTestFailingComp>(kFailingId),
        };
        return slots;
    }
    static std::span<const int> TeardownOrder()
    {
        static const int order[] = {kFailingId, kOtherId, kMainId};
        return order;
    }

    ~CTestFrameworkPluginImpl() override { Uninitialize(); }

    bool Initialize() override
    {
        g_uiThread = std::this_thread::get_id();
        return CUIPluginObject::Initialize();
    }

    int OnNotify(int code, intptr_t param, int mode)
    {
        Trace("OnNotify " + std::to_string(code) + " " + std::to_string(param) + " " + std::to_string(mode) + Where());
        if (code == NOTIFY_EXIT_REQUEST)
            return MessageBoxW(nullptr, L"Exit?", L"Test", MB_OKCANCEL);
        return CUIPluginObject::OnNotify(code, param, mode);
    }

    static bool OnDeviceEvent(int id, intptr_t param)
    {
        std::string text = "OnDeviceEvent " + std::to_string(id);
        // The status event's parameter points into the host's memory.
        if (id == DEVICE_EVENT_STATUS)
            text += " status " + std::to_string(*reinterpret_cast<const std::int32_t*>(param));
        Trace(text + Where());
        return IsKnownDeviceEvent(id);
    }

private:
    CTestMainComp* m_pMainComp = nullptr;
    CTestOtherComp* m_pOtherComp = nullptr;
    CTestFailingComp* m_pFailingComp = nullptr;
};

TALVIK_PLUGIN_ENTRY(CTestFrameworkPluginImpl)

// Scopes of several kinds of function, for the names in their lines.
namespace scopes {

struct Failure : std::runtime_error
{
    Failure() : std::runtime_error("failed") {}
};

class CDialer
{
public:
    static const char* Dial(bool fail)
    {
        TALVIK_FUNC_TRACE();
        if (fail)
            throw Failure();
        return "dialled";
    }
};

template <class T>
class CHolder
{
public:
    int Hold(const T&) const
    {
        TALVIK_FUNC_TRACE();
        return 1;
    }
};

}  // namespace scopes

extern "C" TALVIK_EXPORT int TestRunScopes()
{
    int caught = 0;
    scopes::CDialer::Dial(false);
    try {
        scopes::CDialer::Dial(true);
    } catch (const scopes::Failure&) {
        ++caught;
    }
    scopes::CHolder<std::pair<int, int>>().Hold({1, 2});
    return caught;
}

// Dialog template 100, captioned after the module.
namespace {

const mfc::DialogTemplate kDialogs[] = {
    {100, WS_POPUP | WS_CAPTION, 0, 0, 0, 120, 60, nullptr, 0, TEST_DIALOG_CAPTION, nullptr, 0},
};

std::atomic<int> g_liveDialogs{0};

class CTestDialog : public CSelfDeletingDialog
{
public:
    CTestDialog() : CSelfDeletingDialog(100u) { ++g_liveDialogs; }
    ~CTestDialog() override { --g_liveDialogs; }
};

}  // namespace

MFC_RESOURCE_TABLE(kDialogs, std::size(kDialogs), nullptr, 0)

// A modeless dialog of template 100 made inside the resource scope; its
// window, or NULL.
extern "C" TALVIK_EXPORT HWND TestCreateOwnDialog()
{
    PluginResourceScope scope;
    auto* dialog = new CTestDialog();
    // A dialog whose window came and went has deleted itself already.
    if (!dialog->Create(100u))
        return nullptr;
    return dialog->m_hWnd;
}

extern "C" TALVIK_EXPORT int TestLiveDialogs()
{
    return g_liveDialogs.load();
}

// The resource module inside a scope that an exception leaves.
extern "C" TALVIK_EXPORT HINSTANCE TestResourceHandleInThrowingScope()
{
    HINSTANCE inside = nullptr;
    try {
        PluginResourceScope scope;
        inside = AfxGetResourceHandle();
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    return inside;
}

extern "C" TALVIK_EXPORT HINSTANCE TestPluginResourceHandle()
{
    return PluginResourceHandle;
}
