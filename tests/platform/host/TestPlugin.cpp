// A plug-in for testing the host, built once per identity (TEST_PLUGIN_NAME,
// TEST_PLUGIN_GUID, TEST_PLUGIN_KIND). It traces every call the host makes
// into ./ikuromts_trace_0.log with its name as origin, and takes its
// answers from the host's configuration service, section = its name:
//   ExitAnswer     what it answers to the exit request (113)
//   TeardownOnExit 1: sends the teardown (112) to the six plug-ins first
//   ShowWindow     1: a window plug-in's Activate shows a window titled
//                  "<name> window"
// Like the real plug-ins it queues notifications (but those of mode 1) and
// device events, and handles them from a window of the thread that called
// Initialize.
#include "TestComponent.h"
#include "talvik/public/IHostServices.h"
#include "talvik/public/IPlugin.h"
#include "talvik/public/IPluginHost.h"
#include "talvik/public/IPluginSinks.h"
#include "talvik/public/PluginDefines.h"
#include "trace/iKUROTrace.h"

#include "win32/message_queue.h"
#include "win32/window.h"

#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace {

IPluginHost* g_pHost = nullptr;
HWND g_window = nullptr;
std::thread::id g_uiThread;

constexpr UINT kNotifyMessage = WM_APP + 1;
constexpr UINT kDeviceMessage = WM_APP + 2;

std::mutex g_queueLock;
std::deque<std::pair<int, int>> g_notifications;    // code, mode
std::deque<std::pair<int, intptr_t>> g_deviceEvents;  // id, param

std::string OnThread()
{
    return std::this_thread::get_id() == g_uiThread ? " on the UI thread" : " on another thread";
}

void Trace(const std::string& text)
{
    CiKUROTrace::instance("./ikuromts_trace_0.log")->Traceout(4, TEST_PLUGIN_NAME, __FILE__, __LINE__, text.c_str());
}

template <class T>
T* QueryService(const char* guid, int id)
{
    if (g_pHost == nullptr)
        return nullptr;
    IBaseInterface* found = nullptr;
    try {
        g_pHost->LookupComponent(guid, id, &found);
    } catch (...) {
        return nullptr;
    }
    return dynamic_cast<T*>(found);
}

int ConfigInt(const wchar_t* key, int otherwise)
{
    auto* config = QueryService<IConfigFileService>(CONFIG_FILE_SERVICE_GUID, CONFIG_FILE_SERVICE_ID);
    if (config == nullptr)
        return otherwise;
    wchar_t buffer[32] = {};
    const std::wstring section(TEST_PLUGIN_NAME, TEST_PLUGIN_NAME + sizeof TEST_PLUGIN_NAME - 1);
    const int length = config->GetValue(section.c_str(), key, buffer, 32, 1);
    config->Release();
    return length > 0 ? std::stoi(std::wstring(buffer)) : otherwise;
}

const char* const kTeardownOrder[] = {
    "A6398E61-E17E-4398-8D26-F97CAFB6CAF9", "184363F6-1747-4AC0-9DEA-87627D7C9C0A",
    "75F108B2-A6D6-4E5B-9A92-06975ABA7F78", "490172D7-5F58-42A8-9C9C-7ACC6998A407",
    "D190B354-D5D0-4C76-9084-BF83DDEF65E4", "DE9FFA67-DF3A-4297-AEEA-03F8322A19CD",
};

int OnNotify(int code, int mode)
{
    Trace("OnNotify " + std::to_string(code) + " " + std::to_string(mode) + OnThread());
    if (code != NOTIFY_EXIT_REQUEST)
        return 0;
    if (ConfigInt(L"TeardownOnExit", 0) == 1) {
        if (auto* notify = QueryService<INotifyService>(NOTIFY_SERVICE_GUID, NOTIFY_SERVICE_ID)) {
            for (const char* guid : kTeardownOrder)
                notify->NotifyPlugin(guid, NOTIFY_TEARDOWN, 0, 0);
            notify->Release();
        }
    }
    const int answer = ConfigInt(L"ExitAnswer", 0);
    Trace("Answer " + std::to_string(answer));
    return answer;
}

class NotifySink : public INotifySink
{
public:
    void Release() override {}
    int GetStatus() override { return 0; }

    int Notify(int code, intptr_t param, int mode) override
    {
        Trace("Notify " + std::to_string(code) + " " + std::to_string(param) + " " + std::to_string(mode));
        if (mode == 1)
            return OnNotify(code, mode);
        {
            std::lock_guard<std::mutex> guard(g_queueLock);
            g_notifications.emplace_back(code, mode);
        }
        return PostMessageW(g_window, kNotifyMessage, 0, 0);
    }
};

class DeviceSink : public IDeviceMgrEvent
{
public:
    bool OnDeviceMgrEvent(int id, intptr_t param) override
    {
        Trace("OnDeviceMgrEvent " + std::to_string(id));
        {
            std::lock_guard<std::mutex> guard(g_queueLock);
            g_deviceEvents.emplace_back(id, param);
        }
        return PostMessageW(g_window, kDeviceMessage, 0, 0);
    }
};

// The status of 20507 is read only here, when the UI thread gets to it.
void OnDeviceEvent(int id, intptr_t param)
{
    std::string text = "OnDeviceEvent " + std::to_string(id);
    if (id == 20507)
        text += " status " + std::to_string(*reinterpret_cast<const std::int32_t*>(param));
    Trace(text + OnThread());
}

[[maybe_unused]] LRESULT CALLBACK SinkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kNotifyMessage && message != kDeviceMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    std::unique_lock<std::mutex> lock(g_queueLock);
    if (message == kNotifyMessage && !g_notifications.empty()) {
        const auto [code, mode] = g_notifications.front();
        g_notifications.pop_front();
        lock.unlock();
        return OnNotify(code, mode);
    }
    if (message == kDeviceMessage && !g_deviceEvents.empty()) {
        const auto [id, param] = g_deviceEvents.front();
        g_deviceEvents.pop_front();
        lock.unlock();
        OnDeviceEvent(id, param);
        return 1;
    }
    return -1;
}

const wchar_t* WindowClass()
{
    static const std::wstring name = L"TestSink" + std::wstring(TEST_PLUGIN_NAME, TEST_PLUGIN_NAME + sizeof TEST_PLUGIN_NAME - 1);
    return name.c_str();
}

NotifySink g_notifySink;
DeviceSink g_deviceSink;

class Component : public ITestComponent
{
public:
    void Release() override {}
    int GetStatus() override { return 0; }
    const char* Name() override { return TEST_PLUGIN_NAME; }

    const char* PeerName(const char* guid) override
    {
        auto* peer = QueryService<ITestComponent>(guid, kTestComponentId);
        return peer != nullptr ? peer->Name() : nullptr;
    }

    const wchar_t* LocaleText(const char* localeGuid, const wchar_t* key) override
    {
        auto* locale = QueryService<ILocaleMgrService>(localeGuid, LOCALE_SERVICE_ID);
        if (locale == nullptr)
            return nullptr;
        const std::wstring section(TEST_PLUGIN_NAME, TEST_PLUGIN_NAME + sizeof TEST_PLUGIN_NAME - 1);
        const wchar_t* text = locale->GetString(key, section.c_str(), 0);
        locale->Release();
        return text;
    }

    bool RegisterDeviceSink() override
    {
        auto* devices = QueryService<IDeviceMgr>(DEVICE_MGR_GUID, DEVICE_MGR_ID);
        if (devices == nullptr)
            return false;
        const bool done = devices->RegisterEventSink(&g_deviceSink);
        devices->Release();
        return done;
    }
};

Component g_component;

template <class Base>
class PluginObject : public Base, public IDestroyEvent
{
public:
    void Release() override
    {
        Trace("Release");
        if (auto* devices = QueryService<IDeviceMgr>(DEVICE_MGR_GUID, DEVICE_MGR_ID)) {
            devices->UnregisterEventSink(&g_deviceSink);
            devices->Release();
        }
        if (g_window != nullptr) {
            DestroyWindow(g_window);
            UnregisterClassW(WindowClass(), nullptr);
            g_window = nullptr;
        }
        delete this;
    }
    int GetStatus() override { return m_status; }
    void SetHost(IPluginHost* host) override
    {
        Trace("SetHost");
        g_pHost = host;
    }
    bool Initialize() override
    {
        Trace("Initialize");
        g_uiThread = std::this_thread::get_id();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = SinkWindowProc;
        windowClass.lpszClassName = WindowClass();
        RegisterClassW(&windowClass);
        g_window = CreateWindowExW(0, WindowClass(), L"Notify Sink", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                   nullptr);
        return g_window != nullptr;
    }
    bool GetComponent(int id, IBaseInterface** out) override
    {
        *out = nullptr;
        if (id == NOTIFY_SINK_ID) {
            *out = &g_notifySink;
            m_status = 0;
            return true;
        }
        if (id == kTestComponentId) {
            *out = &g_component;
            return true;
        }
        return false;
    }
    int GetPluginKind() override { return TEST_PLUGIN_KIND; }
    const char* GetGUID() override { return TEST_PLUGIN_GUID; }
    int GetVersion() override { return PLUGIN_VERSION; }
    const char* GetName() override { return TEST_PLUGIN_NAME; }
    bool Reserved9() override { return true; }
    void OnDestroy() override {}

protected:
    int m_status = 0;
};

class WindowPlugin : public PluginObject<IUIPlugin>
{
public:
    // Its window goes with it, before its module does.
    ~WindowPlugin() override
    {
        if (m_shown != nullptr)
            DestroyWindow(m_shown);
    }

    bool Reserved10(int, int, int, int, int) override { return true; }
    int Activate() override
    {
        Trace("Activate");
        if (ConfigInt(L"ShowWindow", 0) == 1 && m_shown == nullptr) {
            const std::string title = std::string(TEST_PLUGIN_NAME) + " window";
            const std::wstring wide(title.begin(), title.end());
            m_shown = CreateWindowExW(0, WindowClass(), wide.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                      120, 100, 300, 160, nullptr, nullptr, nullptr, nullptr);
            Trace(m_shown != nullptr ? "Window shown" : "Window failed");
        }
        return m_status = -2;
    }
    void Reserved12() override {}
    void Reserved13(int, int, int, int) override {}
    bool IsInitialized() override { return true; }

private:
    HWND m_shown = nullptr;
};

using LogicPlugin = PluginObject<IBasePlugin>;

}  // namespace

#ifndef TEST_PLUGIN_NO_ENTRY
extern "C" __attribute__((visibility("default"))) IBasePlugin* CreatePlugin()
{
#ifdef TEST_PLUGIN_CREATE_FAILS
    return nullptr;
#else
    Trace("CreatePlugin");
    if (TEST_PLUGIN_KIND == PLUGIN_KIND_WINDOW)
        return new WindowPlugin;
    return new LogicPlugin;
#endif
}
#endif

extern "C" __attribute__((visibility("default"))) const std::type_info* TestPluginTypeInfo(int which)
{
    switch (which) {
    case 0: return &typeid(IBaseInterface);
    case 1: return &typeid(INotifySink);
    case 2: return &typeid(IBasePlugin);
    case 3: return &typeid(ITestComponent);
    default: return nullptr;
    }
}
