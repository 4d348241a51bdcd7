// A stand-in conference window under the conference window's identity: its
// conference-creation page (IUICCreateConf) answers IsInConference from
// FakeConfWindowState, records the commands it gets, and registers its
// entry in the call lists' menu when it is made, as the real one does.
#include "FakeConfWindowState.h"

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/PluginObject.h"

#include "markup/MarkupSTL.h"

#include <span>

namespace {

// Kept at namespace scope because kIdentity is constexpr and refers to this array, which must
// therefore have static storage.
constexpr int kComponents[] = {UIC_CREATE_CONF_ID};
constexpr PluginIdentity kIdentity = {"TalvikConfUIPlugin", "184363F6-1747-4AC0-9DEA-87627D7C9C0A",
                                      PLUGIN_KIND_WINDOW, PLUGIN_VERSION, kComponents};

}  // namespace

class CFakeCreateConfComp : public IUICCreateConf
{
public:
    // Registers the menu entry once for each object made, not for each request; after DestroyCOMP
    // the next request makes a new object and registers again.
    static CFakeCreateConfComp* CreateInstance()
    {
        if (s_pInstance == nullptr) {
            // Set before the registration, so a request for this component that arrives during
            // RegisterCallMenu gets this object instead of making a second.
            s_pInstance = new CFakeCreateConfComp();
            // Without a call window, or with registersMenu off, menuRegistration keeps its earlier
            // value, 1 after a Reset, so 1 alone does not prove that an entry was registered.
            auto* window = QueryService<IUICCallBasic>(TALVIK_CALL_UI_PLUGIN.guid, UIC_CALL_BASIC_ID, g_pHost);
            if (window != nullptr && FakeConfWindowState::Get().registersMenu)
                FakeConfWindowState::Get().menuRegistration =
                    window->RegisterCallMenu(1, 5, "Conference", UIC_CREATE_CONF_ID, 2);
        }
        return s_pInstance;
    }
    void DestroyCOMP(intptr_t)
    {
        s_pInstance = nullptr;
        delete this;
    }

    void Release() override {}
    int GetStatus() override { return 0; }
    int CreateComponent(CWnd*) override { return -1; }
    HWND GetComponentHWnd() override { return nullptr; }
    int OnEventHandle(int, intptr_t, intptr_t) override { return 0; }
    // Notes each command and answers 0. wParam goes in as a decimal number even when it is a
    // pointer, so the text in documents is the part a test can compare. With lParam 2 a non-zero
    // wParam must point to a CMarkupSTL, as the cast checks nothing; type 7 with wParam 0 and
    // lParam 2 gives "7 0 2" and no document.
    int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) override
    {
        FakeConfWindowState& fake = FakeConfWindowState::Get();
        fake.commands.push_back(std::to_string(type) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
        // A list entry's contacts: the document, valid during the call.
        if (lParam == 2 && wParam != 0)
            fake.documents.push_back(reinterpret_cast<const CMarkupSTL*>(wParam)->GetDoc());
        return 0;
    }
    int ShowComponent(int, int, int, int) override { return -1; }
    int HideComponent() override { return -1; }
    int SetComponentLanguage() override { return 0; }
    int RegisterCallMenu(int, const std::string&, int, int) override { return -1; }
    // Each call is counted, refused ones too. Both outputs are optional and are written when
    // result is 0; with another result the caller's variables keep what they held.
    int IsInConference(int* inConference, int* conferenceId) override
    {
        FakeConfWindowState& fake = FakeConfWindowState::Get();
        ++fake.isInConferenceCalls;
        if (fake.result == 0) {
            if (inConference != nullptr)
                *inConference = fake.inConference;
            if (conferenceId != nullptr)
                *conferenceId = fake.conferenceId;
        }
        return fake.result;
    }
    int AddMemstoConf(const std::string&, const std::string&) override { return -1; }
    int StopConference(int*) override { return -1; }

private:
    CFakeCreateConfComp() = default;
    ~CFakeCreateConfComp() override = default;

    inline static CFakeCreateConfComp* s_pInstance = nullptr;
};

class CFakeConfWindowImpl : public CUIPluginObject<CFakeConfWindowImpl>
{
public:
    using Slot = PluginComponentSlot<CFakeConfWindowImpl>;

    static constexpr const char* kClassName = "CFakeConfWindowImpl";
    static const PluginIdentity& Identity() { return kIdentity; }
    static std::span<const Slot> Components()
    {
        using Self = CFakeConfWindowImpl;
        // Static, as the span refers to the array after the function returns.
        static const Slot slots[] = {ComponentSlot<Self, &Self::m_pComp, CFakeCreateConfComp>(UIC_CREATE_CONF_ID)};
        return slots;
    }
    static std::span<const int> TeardownOrder()
    {
        static const int order[] = {UIC_CREATE_CONF_ID};
        return order;
    }

    // Called here while m_pComp still exists; the base destructor runs after the members are gone.
    ~CFakeConfWindowImpl() override { Uninitialize(); }

private:
    IUICCreateConf* m_pComp = nullptr;
};

TALVIK_PLUGIN_ENTRY(CFakeConfWindowImpl)
