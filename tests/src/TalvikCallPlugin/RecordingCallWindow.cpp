// A call window for the call logic's tests: a window plug-in under the call
// window's identity whose main component and dial pad record every event
// they get, in FakeCallState, and do nothing else.
#include "FakeCallState.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCallDail.h"
#include "talvik/public/PluginObject.h"

#include <span>

namespace {

// Gives the call logic a window plug-in it can load and send events to, without any window behind
// it. The plug-in object hands out two singleton components, and the event handlers of both end in
// Record, which notes the event in the shared FakeCallState, lets a test's hook react and returns
// the answer the test chose. The other interface methods do nothing and report 0 or a null handle,
// so the logic sees a partner that accepts whatever it asks.
constexpr int kComponents[] = {UIC_CALL_BASIC_ID, UIC_CALL_DAIL_ID};
constexpr PluginIdentity kIdentity = {"TalvikCallUIPlugin", "A6398E61-E17E-4398-8D26-F97CAFB6CAF9",
                                      PLUGIN_KIND_WINDOW, PLUGIN_VERSION, kComponents};

int Record(int component, int code, intptr_t wParam, intptr_t lParam)
{
    // The last field, the copy of the new call, starts empty; only a new-call event to the main
    // component that carries a record fills it.
    RecordedCallEvent event{component, code, wParam, lParam, {}};
    // The record is the sender's: it is read during the call only.
    if (component == UIC_CALL_BASIC_ID && code == CALL_EVT_NEW_CALL && wParam != 0)
        event.newCall = *reinterpret_cast<const NewCallInfo*>(wParam);
    // The hook runs before the event is listed: it finds only earlier events in the list, and
    // events it causes itself are listed ahead of this one. Because eventResult is read last, a
    // hook can still set the answer to the very event it is handling.
    FakeCallState& fake = FakeCallState::Get();
    if (fake.onEvent)
        fake.onEvent(event);
    fake.events.push_back(event);
    return fake.eventResult;
}

// One recording component of the module.
template <class C>
class Singleton
{
public:
    // Makes the object at the first request and returns the same one until DestroyCOMP.
    static C* CreateInstance()
    {
        if (s_pInstance == nullptr)
            s_pInstance = new C();
        return s_pInstance;
    }
    // The pointer is cleared first, so a later CreateInstance makes a new object. The cast is
    // needed because this base has no virtual destructor: the delete must go through the
    // component's own type.
    void DestroyCOMP(intptr_t)
    {
        s_pInstance = nullptr;
        delete static_cast<C*>(this);
    }

protected:
    // Each component class has its own pointer, as each instance of the template has its own
    // static member.
    inline static C* s_pInstance = nullptr;
};

}  // namespace

class CRecordingCallBasic : public IUICCallBasic, public Singleton<CRecordingCallBasic>
{
public:
    // Empty on purpose: the object's life ends in DestroyCOMP.
    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd*) override { return 0; }
    HWND GetComponentHWnd() override { return nullptr; }
    int OnEventHandle(int code, intptr_t wParam, intptr_t lParam) override
    {
        return Record(UIC_CALL_BASIC_ID, code, wParam, lParam);
    }
    int ShowCallBasic() override { return 0; }
    int HideCallBasic() override { return 0; }
    int ChangeCallDailBasic(const RECT*) override { return 0; }
    int SetComponentLanguage() override { return 0; }
    int OnCommandFunction(int, intptr_t, intptr_t) override { return 0; }
    int RegisterControlPannel(int, const std::string&, int) override { return 0; }
    int RegisterCallMenu(int, int, const std::string&, int, int) override { return 0; }
    int ReceiveKey(int, const std::string&) override { return 0; }
    // Always reports type 0; a caller that passes no place for it still gets success.
    int GetDefaultCallType(int* type) override
    {
        if (type != nullptr)
            *type = 0;
        return 0;
    }
    int SetDefaultCallType(int) override { return 0; }
    int ShowCallInitDlg() override { return 0; }
    int StartAudioCall(intptr_t, intptr_t) override { return 0; }
    int StartVideoCall(intptr_t, intptr_t) override { return 0; }
    int GetCallBasicDlg(CUICCallBasicDlg** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return 0;
    }
    int ShowRaiseBox(RaiseBoxInfo*) override { return 0; }
    int HideRaiseBox(int) override { return 0; }
    int EnableRaiseBoxBtn(int, int) override { return 0; }
};

class CRecordingCallDail : public IUICCallDail, public Singleton<CRecordingCallDail>
{
public:
    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd*) override { return 0; }
    HWND GetComponentHWnd() override { return nullptr; }
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override
    {
        return Record(UIC_CALL_DAIL_ID, event, wParam, lParam);
    }
    int ShowCallDail() override { return 0; }
    int HideCallDail() override { return 0; }
    int ChangeCallDailRect(const RECT*) override { return 0; }
    int SetComponentLanguage() override { return 0; }
    int SetCallTypeAudio() override { return 0; }
    int SetCallTypeVideo() override { return 0; }
    int TransactKeyDown(int, std::string*) override { return 0; }
};

class CRecordingCallWindowImpl : public CUIPluginObject<CRecordingCallWindowImpl>
{
public:
    using Slot = PluginComponentSlot<CRecordingCallWindowImpl>;

    static constexpr const char* kClassName = "CRecordingCallWindowImpl";
    static const PluginIdentity& Identity() { return kIdentity; }
    // The slots tie each id to the member that holds the component and to the class that is made
    // for it. The array is static because a span owns nothing and must stay valid after the
    // return.
    static std::span<const Slot> Components()
    {
        using Self = CRecordingCallWindowImpl;
        static const Slot slots[] = {
            ComponentSlot<Self, &Self::m_pBasic, CRecordingCallBasic>(UIC_CALL_BASIC_ID),
            ComponentSlot<Self, &Self::m_pDail, CRecordingCallDail>(UIC_CALL_DAIL_ID),
        };
        return slots;
    }
    // The dial pad goes before the main component, the reverse of their order in the slots.
    static std::span<const int> TeardownOrder()
    {
        static const int order[] = {UIC_CALL_DAIL_ID, UIC_CALL_BASIC_ID};
        return order;
    }

    // Called here and not left to the base's destructor, because by then the two component
    // pointers of this class would no longer exist.
    ~CRecordingCallWindowImpl() override { Uninitialize(); }

    // Notes every id asked for before the base looks for it, so lookups that fail are counted too.
    bool GetComponent(int componentId, IBaseInterface** out) override
    {
        FakeCallState::Get().lookups.push_back(componentId);
        return CUIPluginObject::GetComponent(componentId, out);
    }

private:
    IUICCallBasic* m_pBasic = nullptr;
    IUICCallDail* m_pDail = nullptr;
};

TALVIK_PLUGIN_ENTRY(CRecordingCallWindowImpl)
