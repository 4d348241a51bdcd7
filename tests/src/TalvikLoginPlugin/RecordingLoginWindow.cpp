// A login window for the login logic's tests: a window plug-in under the
// login window's GUID whose IUICLoginBasic records every event it gets and
// does nothing else.
#include "RecordingLoginWindow.h"

#include "talvik/public/IUICLoginBasic.h"
#include "talvik/public/PluginObject.h"

#include "zoph/script.h"

#include <span>

namespace {

// Keeps two logs for the whole library, which tests copy out through the exported functions at the
// end. The plug-in object hands out a single component through its slot table; each event sent to
// that component goes into the first log, and each request for it puts the engine's call count
// into the second. The logs don't belong to the component, so they survive its destruction, and
// nothing here empties them: a reader that wants only new entries has to note the size beforehand.
std::vector<logintest::RecordedEvent> g_events;
std::vector<size_t> g_lookups;

constexpr int kComponents[] = {UIC_LOGIN_BASIC_ID};
constexpr PluginIdentity kIdentity = {"TalvikLoginUIPlugin", "75F108B2-A6D6-4E5B-9A92-06975ABA7F78",
                                      PLUGIN_KIND_WINDOW, PLUGIN_VERSION, kComponents};

}  // namespace

class CRecordingLoginComp : public IUICLoginBasic
{
public:
    static CRecordingLoginComp* CreateInstance()
    {
        if (s_pInstance == nullptr)
            s_pInstance = new CRecordingLoginComp();
        return s_pInstance;
    }
    // The only way the component ends, since Release does nothing. The destructor clears
    // s_pInstance, so a later CreateInstance makes a new object instead of returning a dangling
    // one.
    void DestroyCOMP(intptr_t) { delete this; }

    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd*) override { return 0; }
    HWND GetComponentHWnd() override { return nullptr; }
    int ShowLoginDlg(int, int, int, int, CWnd*) override { return 0; }
    int Reserved6() override { return 0; }
    int HideLoginBasic() override { return 0; }
    int MoveLoginBasic(int, int, int, int) override { return 0; }
    int SetComponentLanguage() override { return 0; }
    int OnCommandFunction(int, intptr_t, intptr_t) override { return 0; }
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override
    {
        logintest::RecordedEvent record{event, wParam, lParam, {}};
        // Only these events carry a pointer in wParam. In others it is a plain number, such as the
        // 403 of event 10016, and reading it as text would crash.
        const bool withText = event == LOGIN_EVENT_FAIL || event == LOGIN_EVENT_STORE_FAULT ||
                              event == LOGIN_EVENT_PASSWORD_NOT_KEPT;
        // A null text leaves the record's text empty; a wstring can't be assigned from a null
        // pointer.
        if (withText && wParam != 0)
            record.text = reinterpret_cast<const wchar_t*>(wParam);
        g_events.push_back(record);
        return 0;
    }

private:
    CRecordingLoginComp() = default;
    ~CRecordingLoginComp() override { s_pInstance = nullptr; }

    inline static CRecordingLoginComp* s_pInstance = nullptr;
};

class CRecordingLoginWindowImpl : public CUIPluginObject<CRecordingLoginWindowImpl>
{
public:
    using Slot = PluginComponentSlot<CRecordingLoginWindowImpl>;

    static constexpr const char* kClassName = "CRecordingLoginWindowImpl";
    static const PluginIdentity& Identity() { return kIdentity; }
    static std::span<const Slot> Components()
    {
        using Self = CRecordingLoginWindowImpl;
        // Static, because the returned span only points at the array and is used after this
        // function has returned.
        static const Slot slots[] = {ComponentSlot<Self, &Self::m_pComp, CRecordingLoginComp>(UIC_LOGIN_BASIC_ID)};
        return slots;
    }
    static std::span<const int> TeardownOrder()
    {
        static const int order[] = {UIC_LOGIN_BASIC_ID};
        return order;
    }

    // Called here and not left to the base destructor, which runs when m_pComp no longer exists.
    ~CRecordingLoginWindowImpl() override { Uninitialize(); }

    bool GetComponent(int componentId, IBaseInterface** out) override
    {
        // Noted before the base class answers, so a failed request is logged too. A value of 5
        // means that five engine calls came before the request.
        if (componentId == UIC_LOGIN_BASIC_ID)
            g_lookups.push_back(zoph::script::Calls().size());
        return CUIPluginObject::GetComponent(componentId, out);
    }

private:
    IUICLoginBasic* m_pComp = nullptr;
};

TALVIK_PLUGIN_ENTRY(CRecordingLoginWindowImpl)

extern "C" TALVIK_EXPORT void RecordedLoginEvents(std::vector<logintest::RecordedEvent>* out)
{
    *out = g_events;
}

// The C linkage keeps the exported name equal to the string in the header, by which the tests find
// it.
extern "C" TALVIK_EXPORT void LoginWindowLookups(std::vector<size_t>* out)
{
    *out = g_lookups;
}
