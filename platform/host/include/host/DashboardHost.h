// The stand-in dashboard: loads the plug-ins of its folder, hands each a
// pointer to itself, answers their lookups of each other's components and
// of its services, and ends them in reverse order.
//
// Everything but RaiseDeviceEvent and PostExitRequest runs on the thread
// that made the host, its UI thread.
#pragma once

#include "host/AddressBook.h"
#include "host/ConfigService.h"
#include "host/DeviceManager.h"
#include "host/HostOptions.h"
#include "host/LocaleService.h"
#include "host/NotifyService.h"
#include "talvik/public/IPlugin.h"
#include "talvik/public/IPluginHost.h"
#include "win32/types.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct PluginRecord
{
    std::string name;
    std::string path;
    bool loaded = false;  // CreatePlugin gave an object
    std::string failure;  // why it was skipped
    std::string guid;     // what GetGUID gave
    bool initialized = false;
    bool hasSink = false;  // GetComponent(NOTIFY_SINK_ID) gave an INotifySink
    bool window = false;   // a window plug-in (IUIPlugin), which Activate opens
};

struct Activation
{
    std::string name;
    bool activated = false;  // a loaded window plug-in of that name
    int result = 0;          // what Activate gave
};

// How LookupComponent answers for one GUID (a test switch).
enum class LookupSwitch
{
    Normal,
    Throw,            // raises std::runtime_error, the one exception that crosses modules
    FalseWithObject,  // the object as usual, but the answer false
    OtherInterface,   // true with an object of no interface but IBaseInterface
};

class DashboardHost : public IPluginHost
{
public:
    explicit DashboardHost(HostOptions options);
    ~DashboardHost() override;  // ends the plug-ins when End has not

    DashboardHost(const DashboardHost&) = delete;
    DashboardHost& operator=(const DashboardHost&) = delete;

    // IPluginHost. The host is not counted: Release does nothing.
    void Release() override;
    int GetStatus() override;
    // A plug-in's GUID: its GetComponent(id). A service's GUID with its id:
    // the service, one reference more. Anything else: false and NULL.
    bool LookupComponent(const char* guid, int componentId, IBaseInterface** out) override;

    // dlopen of <folder>/<Name>.so for every plug-in in order, then
    // CreatePlugin, SetHost, Initialize and its notify sink. A plug-in that
    // fails is recorded and skipped.
    void Load();
    const std::vector<PluginRecord>& Plugins() const;

    // Activate of the window plug-in of that name, recorded.
    Activation Activate(const std::string& name);
    const std::vector<Activation>& Activations() const;

    // The login window made, placed and shown, as a window plug-in opens it
    // on Activate while nobody is logged in. False when the user is logged
    // in or there is no login window.
    bool OpenLoginWindow();
    // The conference window's join dialog made and shown, as another module
    // asks for it; false without one.
    bool OpenJoinWindow();

    // The user's login as the host has seen it: "Not signed in" at first,
    // "Signed in as N" once the login success (NOTIFY_LOGIN_SUCCESS) has
    // gone to the login logic, "Signed out" after a logout, an
    // unregistration (NOTIFY_UNREGISTER) or the teardown.
    std::string LoginStatus() const;
    // The login logic's Logout, as the plug-in the user logs out from asks
    // for it; false without a login logic or when it refused.
    bool Logout();

    // Reads another locale table and, when it could, sends
    // NOTIFY_LANGUAGE_CHANGED to every plug-in.
    bool SetLanguage(const std::string& language);

    // Runs the UI thread's messages until the host has ended.
    int Run();

    // The exit request: Notify(NOTIFY_EXIT_REQUEST, 0, 1) on the login
    // logic's sink. An answer of 0 ends the host; 1 ends it once the
    // teardown (NOTIFY_TEARDOWN) has reached the login logic, and until then
    // it goes on. Without a login logic the host ends. The ending itself
    // runs from the UI thread's queue, after what is queued before it.
    void RequestExit();
    // The same from any thread (SIGINT), through the UI thread's queue.
    bool PostExitRequest();
    // Answered 1 and still waiting for the teardown.
    bool ExitPending() const;

    // The end nobody is asked about (SIGTERM: the desktop's session ends),
    // from any thread, through the UI thread's queue: the modal loops
    // running end as if cancelled, then a signed-in user is signed out
    // (NOTIFY_UNREGISTER to the login logic), the teardown goes to the
    // plug-ins in its order and the host ends. Nothing of it when the host
    // is ending already.
    bool PostTerminate();

    // A teardown (NOTIFY_TEARDOWN) and the host's ending never run under a
    // modal loop (a dialog, a box, a menu, the picker), which would return
    // into what they delete: the loops end as if cancelled, and the
    // teardown, held back until then, and the ending run from the UI
    // thread's own loop.

    // The plug-ins' sinks are forgotten, the plug-ins released in reverse
    // load order and their modules closed. Once.
    void End();
    bool Ended() const;

    LocaleService& Locale();
    ConfigService& Config();
    NotifyService& Notifications();
    DeviceManager& Devices();
    AddressBookService& AddressBook();
    AddressBookPicker& Picker();

    void SetLookupSwitch(const char* guid, LookupSwitch how);

    // Service references looked up and not released, and picker contexts
    // and cursors alive.
    int OutstandingReferences() const;

    // LookupComponent and a dynamic_cast, as the plug-ins look things up;
    // NULL for nothing, an exception or another interface. A service comes
    // with a reference to release.
    template <class T>
    T* Lookup(const char* guid, int componentId)
    {
        IBaseInterface* found = nullptr;
        try {
            LookupComponent(guid, componentId, &found);
        } catch (...) {
            return nullptr;
        }
        return dynamic_cast<T*>(found);
    }

    const HostOptions& Options() const;

private:
    struct Loaded
    {
        PluginRecord record;
        void* module = nullptr;
        IBasePlugin* object = nullptr;
        INotifySink* sink = nullptr;
    };

    // An object that is no interface a plug-in asks for.
    class Foreign : public IBaseInterface
    {
    public:
        void Release() override {}
        int GetStatus() override { return 0; }
    };

    static HWND CreateHostWindow();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // True on the UI thread's own loop; under a modal loop false, with the
    // loops ended and the message posted again for the outer loop.
    bool AtOuterLevel(UINT message);
    bool HoldTeardown(int code);
    void Terminate();
    void ScheduleEnd();
    void OnDelivery(const Delivery& delivery);
    std::optional<std::vector<Contact>> RunPicker(int mode, int kind);
    void LoadOne(const std::string& name);
    bool Resolve(const std::string& guid, int componentId, IBaseInterface** out);
    std::vector<NotifyService::Target> Targets() const;

    HostOptions m_options;
    LocaleService m_locale;
    ConfigService m_config;
    NotifyService m_notify;
    DeviceManager m_devices;
    AddressBookService m_addressBook;
    AddressBookPicker m_picker;
    Foreign m_foreign;

    std::vector<Loaded> m_loaded;
    std::vector<PluginRecord> m_records;
    std::vector<Activation> m_activations;
    std::map<std::string, LookupSwitch> m_switches;  // by normalized GUID
    HWND m_window = nullptr;  // the host's own messages, on the UI thread
    std::string m_loginStatus = "Not signed in";
    bool m_exitPending = false;
    bool m_teardownReachedLogin = false;
    bool m_endScheduled = false;
    bool m_ended = false;
};

}  // namespace host
