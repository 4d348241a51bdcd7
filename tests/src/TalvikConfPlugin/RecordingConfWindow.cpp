// A conference window for the conference logic's tests: a window plug-in
// under the conference window's identity whose four components record
// every event they get, in ConfWindowState, and do nothing else.
#include "ConfWindowState.h"

#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/PluginObject.h"

#include <span>

namespace {

// The identity below refers to this array, so it needs static storage and has to come first. Its
// ids must stay the same set as in Components() and TeardownOrder().
constexpr int kComponents[] = {UIC_CONF_BASIC_ID, UIC_CONF_LOG_ID, UIC_CREATE_CONF_ID, UIC_JOIN_CONF_ID};
// The host finds a plug-in by its guid, so this module answers the lookups meant for the
// conference window.
constexpr PluginIdentity kIdentity = {"TalvikConfUIPlugin", "184363F6-1747-4AC0-9DEA-87627D7C9C0A",
                                      PLUGIN_KIND_WINDOW, PLUGIN_VERSION, kComponents};

// A zero parameter gives an empty string. Any other value is taken to point to a living
// std::string, with no way to check it, so this may be called only for codes whose payload is
// known to be one.
std::string TextAt(intptr_t pointer)
{
    return pointer != 0 ? *reinterpret_cast<const std::string*>(pointer) : std::string();
}

// The payload is the sender's: it is read during the call only.
void CopyPayload(RecordedConfEvent& event)
{
    // The event code alone tells which parameter is a pointer and to what. A new event with a
    // payload needs a case here, and a case with the wrong type would read foreign memory.
    switch (event.code) {
    case CONF_EVT_CREATE_SUCCESS:
        // A null payload is allowed: the copy then keeps its default value, and the raw parameter
        // of 0 tells the two apart.
        if (event.wParam != 0)
            event.created = *reinterpret_cast<const ConfCreateResult*>(event.wParam);
        break;
    case CONF_EVT_SESSION_UPDATE:
        if (event.wParam != 0)
            event.session = *reinterpret_cast<const ConfSessionInfo*>(event.wParam);
        break;
    case CONF_EVT_MEMBER_STATE:
    case CONF_EVT_CHAIRMAN_NO_ANSWER:
    case CONF_EVT_CHAIRMAN_JOIN:
    case CONF_EVT_MEMBER_JOIN:
    case CONF_EVT_MEMBER_LEAVE:
    case CONF_EVT_ERROR:
        // One text is stored even for a null pointer, as an empty string, so these events have
        // exactly one entry in texts.
        event.texts = {TextAt(event.wParam)};
        break;
    case CONF_EVT_VIDEO_INVITE:
        // The order matters to the readers of texts: first the one from wParam, then the one from
        // lParam.
        event.texts = {TextAt(event.wParam), TextAt(event.lParam)};
        break;
    case CONF_EVT_VIDEO_JOIN_FAIL:
        // Here the text is in lParam. wParam is not followed as a pointer and stays in the event
        // as the plain number.
        event.texts = {TextAt(event.lParam)};
        break;
    // Other events keep just their two raw parameters, which are not followed.
    default:
        break;
    }
}

// Shared by all four components, which differ only in the id they pass. The copies in the event
// outlive the call; the raw wParam and lParam are stored too, but must not be followed as pointers
// once the sender has returned.
int Record(int component, int code, intptr_t wParam, intptr_t lParam)
{
    RecordedConfEvent event{component, code, wParam, lParam, {}, {}, {}};
    CopyPayload(event);
    ConfWindowState& state = ConfWindowState::Get();
    // The hook runs before the event is stored, so a look at state.events from inside it does not
    // show the event being delivered.
    if (state.onEvent)
        state.onEvent(event);
    state.events.push_back(event);
    // One result for every component and event, which lets a test choose what the sender gets
    // back.
    return state.eventResult;
}

// One recording component of the module.
template <class C>
class Singleton
{
public:
    // Makes the object at the first request and returns the same one until DestroyCOMP; the
    // request after that makes a new one.
    static C* CreateInstance()
    {
        if (s_pInstance == nullptr)
            s_pInstance = new C();
        return s_pInstance;
    }
    void DestroyCOMP(intptr_t)
    {
        // Cleared before the delete, so that the pointer does not refer to a dying object. The
        // cast to C runs the full destructor, and the object must not be touched after this call.
        s_pInstance = nullptr;
        delete static_cast<C*>(this);
    }

protected:
    // Each component class has its own copy, since C is part of the type; inline lets it be
    // defined within the template.
    inline static C* s_pInstance = nullptr;
};

}  // namespace

// Only OnEventHandle has an effect. The rest exist because the interface demands them, and they
// answer 0 or a null window, so the sender sees a component that accepts everything.
class CRecordingConfBasic : public IUICConfBasic, public Singleton<CRecordingConfBasic>
{
public:
    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd*) override { return 0; }
    HWND GetComponentHWnd() override { return nullptr; }
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override
    {
        return Record(UIC_CONF_BASIC_ID, event, wParam, lParam);
    }
    int OnCommandFunction(int, intptr_t, intptr_t) override { return 0; }
    int SetComponentLanguage() override { return 0; }
    int RegisterChildPage(int, int, const std::string&, const std::string&) override { return 0; }
    int SetCurSel(int) override { return 0; }
    int SetDefaultPressedUnit(int) override { return 0; }
};

// The history page's counterpart: its events are kept under UIC_CONF_LOG_ID, which is how the
// history tests tell a changed list.
class CRecordingConfLog : public IUICConfLog, public Singleton<CRecordingConfLog>
{
public:
    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd*) override { return 0; }
    HWND GetComponentHWnd() override { return nullptr; }
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override
    {
        return Record(UIC_CONF_LOG_ID, event, wParam, lParam);
    }
    int OnCommandFunction(int, intptr_t, intptr_t) override { return 0; }
    int ShowComponent(int, int, int, int) override { return 0; }
    int HideComponent() override { return 0; }
    int SetComponentLanguage() override { return 0; }
    int RegisterCallMenu(int, const std::string&, int, int) override { return 0; }
};

// Besides recording, it answers the questions about a running conference, with outputs that are
// written and not left to the caller's old values.
class CRecordingCreateConf : public IUICCreateConf, public Singleton<CRecordingCreateConf>
{
public:
    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd*) override { return 0; }
    HWND GetComponentHWnd() override { return nullptr; }
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override
    {
        return Record(UIC_CREATE_CONF_ID, event, wParam, lParam);
    }
    int OnCommandFunction(int, intptr_t, intptr_t) override { return 0; }
    int ShowComponent(int, int, int, int) override { return 0; }
    int HideComponent() override { return 0; }
    int SetComponentLanguage() override { return 0; }
    int RegisterCallMenu(int, const std::string&, int, int) override { return 0; }
    // Reports that no conference runs, with an id of 0. Either pointer may be null, and each is
    // checked by itself.
    int IsInConference(int* inConference, int* conferenceId) override
    {
        if (inConference != nullptr)
            *inConference = 0;
        if (conferenceId != nullptr)
            *conferenceId = 0;
        return 0;
    }
    int AddMemstoConf(const std::string&, const std::string&) override { return 0; }
    // Reports success with nothing left running, so a caller that waits for the conference to end
    // can go on.
    int StopConference(int* stillRunning) override
    {
        if (stillRunning != nullptr)
            *stillRunning = 0;
        return 0;
    }
};

// Works like the others under its own id; the shared Record keeps the events of all four in one
// list, in the order of arrival.
class CRecordingJoinConf : public IUICJoinConf, public Singleton<CRecordingJoinConf>
{
public:
    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd*) override { return 0; }
    HWND GetComponentHWnd() override { return nullptr; }
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override
    {
        return Record(UIC_JOIN_CONF_ID, event, wParam, lParam);
    }
    int OnCommandFunction(int, intptr_t, intptr_t) override { return 0; }
    int ShowComponent(int, int, int, int) override { return 0; }
    int HideComponent() override { return 0; }
};

// Ties the four components to the plug-in base class, which calls back into this class for the
// identity, the slots and the teardown order. Its own addition is the record of lookups.
class CRecordingConfWindowImpl : public CUIPluginObject<CRecordingConfWindowImpl>
{
public:
    using Slot = PluginComponentSlot<CRecordingConfWindowImpl>;

    static constexpr const char* kClassName = "CRecordingConfWindowImpl";
    static const PluginIdentity& Identity() { return kIdentity; }
    static std::span<const Slot> Components()
    {
        using Self = CRecordingConfWindowImpl;
        // Static because the returned span only refers to the array. Each slot joins an id, the
        // member that holds the component and the class to make, so the three must match in every
        // line.
        static const Slot slots[] = {
            ComponentSlot<Self, &Self::m_pBasic, CRecordingConfBasic>(UIC_CONF_BASIC_ID),
            ComponentSlot<Self, &Self::m_pLog, CRecordingConfLog>(UIC_CONF_LOG_ID),
            ComponentSlot<Self, &Self::m_pCreate, CRecordingCreateConf>(UIC_CREATE_CONF_ID),
            ComponentSlot<Self, &Self::m_pJoin, CRecordingJoinConf>(UIC_JOIN_CONF_ID),
        };
        return slots;
    }
    static std::span<const int> TeardownOrder()
    {
        // The basic component goes last here although it is first among the slots. An id left out
        // of this list would not be named for teardown.
        static const int order[] = {UIC_CONF_LOG_ID, UIC_CREATE_CONF_ID, UIC_JOIN_CONF_ID, UIC_CONF_BASIC_ID};
        return order;
    }

    // Called from this destructor because the slots point at members of this class, which are gone
    // by the time the base class destructor runs.
    ~CRecordingConfWindowImpl() override { Uninitialize(); }

    bool GetComponent(int componentId, IBaseInterface** out) override
    {
        // Noted before the base class answers, so requests that fail or that find an existing
        // component are in the list as well. The order of the binding is read from it.
        ConfWindowState::Get().lookups.push_back(componentId);
        return CUIPluginObject::GetComponent(componentId, out);
    }

private:
    // The four pointers are reached through the slots above and start as null, meaning that no
    // component has been made yet.
    IUICConfBasic* m_pBasic = nullptr;
    IUICConfLog* m_pLog = nullptr;
    IUICCreateConf* m_pCreate = nullptr;
    IUICJoinConf* m_pJoin = nullptr;
};

TALVIK_PLUGIN_ENTRY(CRecordingConfWindowImpl)
