// The engine's classes, the module that serves each, and their factories.
// A factory asks the script whether creation fails and what OleRun of the
// new object answers.
#include "zoph/module.h"

#include "attr_list.h"
#include "call_log.h"
#include "call_module.h"
#include "cmd.h"
#include "conf_log.h"
#include "conf_module.h"
#include "ctd_module.h"
#include "engine_state.h"
#include "handset.h"
#include "login_classes.h"
#include "media_classes.h"
#include "row_set.h"
#include "simple_classes.h"
#include "user_cfg.h"

#include <cwchar>

namespace zoph {

namespace {

// One servable class: the module that must ask for it, its CLSID and the function that builds it.
// Factory keeps a reference to its entry, so entries need static storage, as kClasses has.
struct ClassInfo {
    const wchar_t* module;
    const CLSID* clsid;
    HRESULT (*make)(REFCLSID clsid, REFIID riid, void** ppv);
};

// Builds one T and hands out the interface asked for. The reference taken before QueryInterface is
// a temporary one: after Release, the caller's reference alone keeps the object, or, if the
// interface is not supported, the object goes away here. The run result is set before the caller
// can see the object.
template <typename T>
HRESULT Make(REFCLSID clsid, REFIID riid, void** ppv)
{
    return Guarded([&] {
        T* object = new T;
        // Recorded ahead of QueryInterface, so the log shows the creation also when the interface
        // asked for is refused.
        Engine::Instance().Record(script::Call{object->ObjectId(), object->ObjectClass(), L"Create", {}, {}});
        object->SetRunResult(Engine::Instance().RunResult(clsid));
        object->AddRef();
        const HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    });
}

// A class is found only under its own module: CLSID_ZophAudio asked of L"ZophUC" matches no entry
// and is not available.
const ClassInfo kClasses[] = {
    {L"ZophUC", &CLSID_ZophAttrList, Make<AttrList>},
    {L"ZophUC", &CLSID_ZophRowSet, Make<RowSet>},
    {L"ZophUC", &CLSID_ZophUserCfg, Make<UserCfg>},
    {L"ZophUC", &CLSID_ZophCmd, Make<Cmd>},
    {L"ZophUC", &CLSID_ZophLogin, Make<Login>},
    {L"ZophUC", &CLSID_ZophErrMsg, Make<ErrMsg>},
    {L"ZophUC", &CLSID_ZophSMS, Make<Sms>},
    {L"ZophUC", &CLSID_ZophVCH, Make<Vch>},
    {L"ZophUC", &CLSID_ZophCallModule, Make<CallModule>},
    {L"ZophUC", &CLSID_ZophCallLog, Make<CallLog>},
    {L"ZophUC", &CLSID_ZophCTDModule, Make<CtdModule>},
    {L"ZophUC", &CLSID_ZophCTCModule, Make<ConfModule>},
    {L"ZophUC", &CLSID_ZophConfLog, Make<ConfLog>},
    {L"ZophMedia", &CLSID_ZophAudio, Make<Audio>},
    {L"ZophMedia", &CLSID_ZophVideo, Make<Video>},
    {L"ZophUSBPhone", &CLSID_ZophUSBHandset, Make<UsbHandset>},
};

class Factory final : public com::Object<IClassFactory> {
public:
    explicit Factory(const ClassInfo& info) : m_info(info) {}

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        return Guarded([&] {
            const HRESULT hr = ClearOut(ppvObject);
            if (FAILED(hr))
                return hr;
            if (pUnkOuter != nullptr)
                return CLASS_E_NOAGGREGATION;
            // Asked before make, so a refused creation builds no object and records no Create
            // call. Only a failure code stops it; a success code other than S_OK is not passed on.
            const HRESULT refused = Engine::Instance().CreationResult(*m_info.clsid);
            if (FAILED(refused))
                return com::ReportError(*m_info.clsid, IID_IClassFactory, refused, L"the engine refuses to make it");
            return m_info.make(*m_info.clsid, riid, ppvObject);
        });
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    const ClassInfo& m_info;
};

}  // namespace

// Makes a new Factory for each successful lookup, with the same temporary reference as Make. The
// out pointer is nulled before the other checks, so the failures below leave it null. The module
// name is compared case-sensitively.
HRESULT GetClassObject(const wchar_t* module, REFCLSID clsid, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if (module == nullptr)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The script is loaded before a factory exists, because CreateInstance asks the engine for its
    // scripted results.
    LoadEnvironmentScript();
    for (const ClassInfo& info : kClasses) {
        if (*info.clsid != clsid || std::wcscmp(info.module, module) != 0)
            continue;
        return Guarded([&] {
            Factory* factory = new Factory(info);
            factory->AddRef();
            const HRESULT hr = factory->QueryInterface(riid, ppv);
            factory->Release();
            return hr;
        });
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace zoph
