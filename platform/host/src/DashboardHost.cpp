/*
 * Loads plug-ins from shared objects, resolves the components they ask each other and the host
 * for, and takes them down in a fixed order. Requests to exit, terminate or end travel as messages
 * to a hidden window, so they run from the message loop rather than inside a plug-in's call.
 * Ending and teardown wait until no modal loop runs. An exit asks the login logic first, and its
 * answer or its later teardown schedules the end, which releases every plug-in before any module
 * closes.
 */
#include "host/DashboardHost.h"

#include "PickerDialog.h"

#include "host/Guid.h"
#include "host/PathRules.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/IUIPLoginBasic.h"
#include "talvik/public/PluginDefines.h"
#include "talvik/public/PluginIdentity.h"

#include "mfc/wnd.h"

#include "win32/message_queue.h"
#include "win32/modal.h"
#include "win32/window.h"

#include <dlfcn.h>
#include <stdexcept>

namespace host {

namespace {

// The login logic: it alone answers the exit request and sends the teardown.
const char* const kLoginLogicGuid = TALVIK_LOGIN_PLUGIN.guid;

const wchar_t* const kWindowClass = L"DashboardHost";
constexpr UINT kExitRequestMessage = WM_APP + 1;
constexpr UINT kEndMessage = WM_APP + 2;
constexpr UINT kTerminateMessage = WM_APP + 3;
constexpr UINT kHeldMessage = WM_APP + 4;  // the held teardown

}  // namespace

HWND DashboardHost::CreateHostWindow()
{
    // The class is registered once for the process and shared by all hosts; a failed registration
    // is remembered and leaves later hosts without a window too.
    static const bool registered = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &DashboardHost::WindowProc;
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassW(&windowClass) != 0;
    }();
    if (!registered)
        return nullptr;
    // A message-only window: it is never shown and exists to receive what the host posts to
    // itself.
    return CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

LRESULT CALLBACK DashboardHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer is null for the messages sent while CreateWindowExW still runs, since the
    // constructor stores it only afterwards; those get the default handling.
    auto* host = reinterpret_cast<DashboardHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return host != nullptr ? host->HandleMessage(window, message, wParam, lParam)
                           : DefWindowProcW(window, message, wParam, lParam);
}

DashboardHost::DashboardHost(HostOptions options)
    : m_options(std::move(options)),
      m_locale(m_options.folder),
      m_config(m_options.folder),
      m_notify([this] { return Targets(); }),
      m_addressBook(m_config),
      m_picker([this](int mode, int kind) { return RunPicker(mode, kind); })
{
    // A language without a table speaks English rather than show nothing.
    if (!m_locale.LoadLanguage(m_options.language))
        m_locale.LoadLanguage("en");
    m_notify.SetObserver([this](const Delivery& delivery) { OnDelivery(delivery); });
    m_notify.SetHold([this](int code) { return HoldTeardown(code); });
    m_window = CreateHostWindow();
    if (m_window != nullptr)
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

DashboardHost::~DashboardHost()
{
    // The plug-ins go while the window and the services, which their Release may still use, exist.
    End();
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

LRESULT DashboardHost::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kExitRequestMessage:
        RequestExit();
        return 0;
    case kEndMessage:
        if (AtOuterLevel(message))
            End();
        return 0;
    case kTerminateMessage:
        if (AtOuterLevel(message))
            Terminate();
        return 0;
    case kHeldMessage:
        if (AtOuterLevel(message))
            m_notify.DeliverHeld();
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Whether no modal loop is running. If one is, it is told to end and the same message is posted
// again, so the caller must do nothing now: the work is tried afresh once the loops have unwound,
// as often as it takes. Acting at once would free plug-ins whose dialog code is still on the
// stack.
bool DashboardHost::AtOuterLevel(UINT message)
{
    if (win32::CurrentModalFrame() == nullptr)
        return true;
    win32::EndModalLoops();
    PostMessageW(m_window, message, 0, 0);
    return false;
}

bool DashboardHost::HoldTeardown(int code)
{
    // The order of the test matters: AtOuterLevel ends modal loops as a side effect, so it must be
    // asked for a teardown only. When it answers false it has already posted kHeldMessage, which
    // later delivers what is held.
    return code == NOTIFY_TEARDOWN && !AtOuterLevel(kHeldMessage);
}

int DashboardHost::Run()
{
    MSG message;
    // End sets m_ended from within a dispatched message, which stops the loop before it waits for
    // another one. GetMessageW answers 0 for a quit message and -1 on an error, and both leave the
    // loop as well.
    while (!m_ended && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Does nothing if the end already came through a message; it matters when the loop stopped on
    // a quit message or an error.
    End();
    return 0;
}

void DashboardHost::RequestExit()
{
    if (m_ended || m_endScheduled)
        return;
    const Loaded* login = nullptr;
    for (const Loaded& loaded : m_loaded) {
        if (loaded.sink != nullptr && SameGuid(loaded.record.guid.c_str(), kLoginLogicGuid))
            login = &loaded;
    }
    // With no login logic loaded there is nobody to ask, so the host ends without a teardown
    // notification from here.
    if (login == nullptr) {
        ScheduleEnd();
        return;
    }
    // Only a teardown sent from now on counts; the login logic may send it
    // before it answers.
    m_teardownReachedLogin = false;
    // Cleared before asking again, so that a second request starts from a clean state and its own
    // answer decides.
    m_exitPending = false;
    const int answer = m_notify.Deliver({login->record.guid, login->record.name, login->sink}, NOTIFY_EXIT_REQUEST, 1);
    // An answer of 0 agrees to the exit. Any other answer leaves it pending, and OnDelivery ends
    // the host when the login logic's teardown arrives, unless that already happened during
    // Deliver.
    if (answer == 0 || m_teardownReachedLogin)
        ScheduleEnd();
    else
        m_exitPending = true;
}

bool DashboardHost::PostExitRequest()
{
    return m_window != nullptr && PostMessageW(m_window, kExitRequestMessage, 0, 0);
}

bool DashboardHost::ExitPending() const
{
    return m_exitPending;
}

bool DashboardHost::PostTerminate()
{
    return m_window != nullptr && PostMessageW(m_window, kTerminateMessage, 0, 0);
}

// Ends the host without asking the login logic, delivering the unregister and teardown
// notifications itself.
void DashboardHost::Terminate()
{
    if (m_ended || m_endScheduled)
        return;
    // A teardown held for this level goes first; it may end the host.
    m_notify.DeliverHeld();
    if (m_endScheduled)
        return;
    std::vector<NotifyService::Target> targets = Targets();
    for (const NotifyService::Target& target : targets) {
        // The prefix test matches "Signed in as ..." but not "Signed out" or "Not signed in", so
        // the unregister is sent only while someone is logged in. It must precede the teardowns
        // below.
        if (SameGuid(target.guid.c_str(), kLoginLogicGuid) && m_loginStatus.rfind("Signed in", 0) == 0)
            m_notify.Deliver(target, NOTIFY_UNREGISTER, 0);
    }
    // The outer loop runs over the fixed order, so the teardown sequence does not depend on the
    // order in which the plug-ins were loaded. A plug-in that is not in that list gets no teardown
    // here.
    for (const PluginIdentity* plugin : TALVIK_TEARDOWN_ORDER) {
        for (const NotifyService::Target& target : targets) {
            if (SameGuid(target.guid.c_str(), plugin->guid))
                m_notify.Deliver(target, NOTIFY_TEARDOWN, 0);
        }
    }
    ScheduleEnd();
}

// Follows the login state by watching what is delivered to the login logic; deliveries to other
// plug-ins are ignored.
void DashboardHost::OnDelivery(const Delivery& delivery)
{
    if (!SameGuid(delivery.guid.c_str(), kLoginLogicGuid))
        return;
    if (delivery.code == NOTIFY_LOGIN_SUCCESS) {
        std::string number, password;
        if (auto* logic = Lookup<IUIPLoginBasic>(kLoginLogicGuid, UIP_LOGIN_BASIC_ID))
            logic->GetUserAndPassWord(number, password);
        m_loginStatus = "Signed in as " + number;
    } else if (delivery.code == NOTIFY_UNREGISTER || delivery.code == NOTIFY_TEARDOWN) {
        // A status of "Not signed in" is kept, so a teardown without a login does not read as
        // "Signed out".
        if (m_loginStatus != "Not signed in")
            m_loginStatus = "Signed out";
    }
    if (delivery.code != NOTIFY_TEARDOWN)
        return;
    m_teardownReachedLogin = true;
    // Only an exit that was left pending ends the host here. During RequestExit's own Deliver the
    // flag is still false, and that method reads m_teardownReachedLogin instead.
    if (m_exitPending) {
        m_exitPending = false;
        ScheduleEnd();
    }
}

void DashboardHost::ScheduleEnd()
{
    // Posted, so that the notifications queued before it (the teardown) are
    // handled first.
    if (m_endScheduled)
        return;
    m_endScheduled = true;
    // Without a window, or when the post fails, no message will come, so the end happens at once.
    if (m_window == nullptr || !PostMessageW(m_window, kEndMessage, 0, 0))
        End();
}

std::optional<std::vector<Contact>> DashboardHost::RunPicker(int mode, int /*kind*/)
{
    // Mode 1 (the conference's members) picks several.
    PickerDialog picker(m_addressBook.Entries(), mode == 1, m_locale);
    // OK with nothing picked counts as a cancel, so the plug-in gets no cursor rather than an
    // empty one.
    if (picker.DoModal() != IDOK || picker.Picked().empty())
        return std::nullopt;
    return picker.Picked();
}

void DashboardHost::Release() {}

int DashboardHost::GetStatus()
{
    return 0;
}

const HostOptions& DashboardHost::Options() const
{
    return m_options;
}

void DashboardHost::Load()
{
    for (const std::string& name : m_options.plugins)
        LoadOne(name);
}

// Each name tried leaves one record in m_records, loaded or not; only plug-ins that gave an object
// enter m_loaded.
void DashboardHost::LoadOne(const std::string& name)
{
    PluginRecord record;
    record.name = name;
    auto skip = [this, &record](const std::string& why) {
        record.failure = why;
        m_records.push_back(record);
    };
    // The name becomes part of a path, so it is checked before anything is opened.
    if (!IsPlainName(name))
        return skip("not a plain file name");
    for (const Loaded& loaded : m_loaded) {
        if (loaded.record.name == name)
            return skip("already loaded");
    }
    record.path = m_options.folder + "/" + name + ".so";
    // RTLD_NOW makes a missing symbol fail here, where it can be recorded, instead of at a first
    // call later. RTLD_LOCAL keeps one plug-in's symbols from being bound by another.
    void* module = ::dlopen(record.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        return skip(std::string("cannot load: ") + (error != nullptr ? error : "?"));
    }
    auto create = reinterpret_cast<CreatePluginFunction>(::dlsym(module, CREATE_PLUGIN_EXPORT));
    IBasePlugin* object = nullptr;
    if (create == nullptr) {
        record.failure = "no CreatePlugin";
    } else {
        // An exception counts as no object. It is destroyed on leaving the handler, before dlclose
        // unmaps the module its type may come from.
        try {
            object = create();
        } catch (...) {
            object = nullptr;
        }
        if (object == nullptr)
            record.failure = "CreatePlugin gave no object";
    }
    if (object == nullptr) {
        ::dlclose(module);
        m_records.push_back(record);
        return;
    }

    Loaded loaded;
    loaded.module = module;
    loaded.object = object;
    record.loaded = true;
    const char* guid = object->GetGUID();
    record.guid = guid != nullptr ? guid : "";
    // The host is set before Initialize, so that the plug-in can look up components there. It is
    // not in m_loaded yet: during Initialize it finds only the host's services and plug-ins loaded
    // before it, and it receives no notifications.
    object->SetHost(this);
    record.window = dynamic_cast<IUIPlugin*>(object) != nullptr;
    // A failed Initialize is only recorded; the plug-in stays loaded.
    record.initialized = object->Initialize();
    IBaseInterface* sink = nullptr;
    // A plug-in without a sink leaves the pointer null, and the cast of null is null, so it is
    // simply not a notification target.
    object->GetComponent(NOTIFY_SINK_ID, &sink);
    loaded.sink = dynamic_cast<INotifySink*>(sink);
    record.hasSink = loaded.sink != nullptr;
    loaded.record = record;
    m_loaded.push_back(loaded);
    m_records.push_back(record);
}

const std::vector<PluginRecord>& DashboardHost::Plugins() const
{
    return m_records;
}

Activation DashboardHost::Activate(const std::string& name)
{
    Activation activation;
    activation.name = name;
    for (const Loaded& loaded : m_loaded) {
        if (loaded.record.name != name || loaded.object == nullptr)
            continue;
        if (auto* window = dynamic_cast<IUIPlugin*>(loaded.object)) {
            activation.activated = true;
            activation.result = window->Activate();
        }
        break;
    }
    // Recorded even when no such plug-in is loaded or it has no window; `activated` is false then.
    m_activations.push_back(activation);
    return activation;
}

const std::vector<Activation>& DashboardHost::Activations() const
{
    return m_activations;
}

bool DashboardHost::OpenLoginWindow()
{
    // Opens nothing while a user is online.
    if (auto* logic = Lookup<IUIPLoginBasic>(kLoginLogicGuid, UIP_LOGIN_BASIC_ID);
        logic != nullptr && logic->GetLoginState() == LOGIN_STATE_ONLINE)
        return false;
    auto* window = Lookup<IUICLoginBasic>(TALVIK_LOGIN_UI_PLUGIN.guid, UIC_LOGIN_BASIC_ID);
    if (window == nullptr)
        return false;
    CWnd* desktop = CWnd::GetDesktopWindow();
    window->CreateComponent(desktop);
    window->ShowLoginDlg(0, 0, 320, 548, desktop);
    // Success is judged by the window handle, not by what the calls before it returned.
    const HWND dialog = window->GetComponentHWnd();
    if (dialog == nullptr)
        return false;
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    return true;
}

bool DashboardHost::OpenJoinWindow()
{
    auto* join = Lookup<IUICJoinConf>(TALVIK_CONF_UI_PLUGIN.guid, UIC_JOIN_CONF_ID);
    if (join == nullptr || join->CreateComponent(CWnd::GetDesktopWindow()) != 0)
        return false;
    join->OnCommandFunction(JOIN_CONF_CMD_SHOW, 0, 0);
    return join->GetComponentHWnd() != nullptr;
}

std::string DashboardHost::LoginStatus() const
{
    return m_loginStatus;
}

bool DashboardHost::Logout()
{
    auto* logic = Lookup<IUIPLoginBasic>(kLoginLogicGuid, UIP_LOGIN_BASIC_ID);
    if (logic == nullptr || logic->Logout() != 0)
        return false;
    m_loginStatus = "Signed out";
    return true;
}

bool DashboardHost::SetLanguage(const std::string& language)
{
    if (!m_locale.LoadLanguage(language))
        return false;
    // Told only after the new table is loaded, so a plug-in that fetches its texts in response
    // gets the new language.
    m_notify.NotifyAllPlugins(NOTIFY_LANGUAGE_CHANGED, 0, 0, 0);
    return true;
}

bool DashboardHost::LookupComponent(const char* guid, int componentId, IBaseInterface** out)
{
    if (out == nullptr)
        return false;
    *out = nullptr;
    const std::string wanted = NormalizeGuid(guid);
    if (wanted.empty())
        return false;
    // A switch set for this GUID changes how the lookup ends: it throws, hands out m_foreign
    // whatever component was asked for, or fills `out` and still answers false. Both sides
    // normalize the GUID, so its spelling does not matter.
    const auto it = m_switches.find(wanted);
    const LookupSwitch how = it != m_switches.end() ? it->second : LookupSwitch::Normal;
    switch (how) {
    case LookupSwitch::Throw:
        throw std::runtime_error("lookup of " + wanted + " refused");
    case LookupSwitch::OtherInterface:
        *out = &m_foreign;
        return true;
    case LookupSwitch::FalseWithObject:
        Resolve(wanted, componentId, out);
        return false;
    case LookupSwitch::Normal:
        break;
    }
    return Resolve(wanted, componentId, out);
}

// Expects a normalized GUID. Plug-ins are asked before the services, and the first one with that
// GUID gives the final answer, even a refusal.
bool DashboardHost::Resolve(const std::string& guid, int componentId, IBaseInterface** out)
{
    for (const Loaded& loaded : m_loaded) {
        if (loaded.object != nullptr && NormalizeGuid(loaded.record.guid.c_str()) == guid)
            return loaded.object->GetComponent(componentId, out);
    }
    auto service = [&](auto& object, const char* serviceGuid, int serviceId) {
        // Answers whether the GUID is this service's, which stops the chain below. With the right
        // GUID but another component id, `out` stays null and the lookup fails. A hit takes a
        // reference that the caller has to give back.
        if (guid != NormalizeGuid(serviceGuid))
            return false;
        if (componentId == serviceId) {
            object.AddReference();
            *out = &object;
        }
        return true;
    };
    if (service(m_devices, DEVICE_MGR_GUID, DEVICE_MGR_ID) ||
        service(m_notify, NOTIFY_SERVICE_GUID, NOTIFY_SERVICE_ID) ||
        service(m_locale, LOCALE_SERVICE_GUID, LOCALE_SERVICE_ID) ||
        service(m_config, CONFIG_FILE_SERVICE_GUID, CONFIG_FILE_SERVICE_ID) ||
        service(m_addressBook, ADDRBOOK_SERVICE_GUID, ADDRBOOK_SERVICE_ID) ||
        service(m_picker, ADDRBOOK_UI_SERVICE_GUID, ADDRBOOK_UI_SERVICE_ID))
        return *out != nullptr;
    return false;
}

std::vector<NotifyService::Target> DashboardHost::Targets() const
{
    std::vector<NotifyService::Target> targets;
    for (const Loaded& loaded : m_loaded) {
        if (loaded.sink != nullptr)
            targets.push_back({loaded.record.guid, loaded.record.name, loaded.sink});
    }
    return targets;
}

void DashboardHost::End()
{
    if (m_ended)
        return;
    // Set first, so that a call back into End or an exit request from a plug-in's Release returns
    // at once.
    m_ended = true;
    // All sinks go before the first Release, so Targets offers none while plug-ins are
    // disappearing.
    for (Loaded& loaded : m_loaded)
        loaded.sink = nullptr;
    // Every plug-in is released before any module closes: one plug-in's
    // teardown may still call into another's components.
    for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it) {
        IBasePlugin* object = it->object;
        // Cleared before Release, so lookups made during it, or by plug-ins released later, no
        // longer find this object. The order is the reverse of loading.
        it->object = nullptr;
        try {
            object->Release();
        } catch (...) {
            // A plug-in that lets an exception out of Release is gone anyway.
        }
    }
    // Sinks still registered may have their code in a module about to close, so they are dropped
    // first.
    m_devices.ForgetSinks();
    for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it)
        ::dlclose(it->module);
}

bool DashboardHost::Ended() const
{
    return m_ended;
}

LocaleService& DashboardHost::Locale()
{
    return m_locale;
}

ConfigService& DashboardHost::Config()
{
    return m_config;
}

NotifyService& DashboardHost::Notifications()
{
    return m_notify;
}

DeviceManager& DashboardHost::Devices()
{
    return m_devices;
}

AddressBookService& DashboardHost::AddressBook()
{
    return m_addressBook;
}

AddressBookPicker& DashboardHost::Picker()
{
    return m_picker;
}

void DashboardHost::SetLookupSwitch(const char* guid, LookupSwitch how)
{
    m_switches[NormalizeGuid(guid)] = how;
}

int DashboardHost::OutstandingReferences() const
{
    // A context or cursor that a plug-in has not released counts as one here, beside the
    // references to the services.
    return m_devices.References() + m_notify.References() + m_locale.References() + m_config.References() +
           m_addressBook.References() + m_picker.References() + m_picker.LiveObjects();
}

}  // namespace host
