// A host folder of the test's own, holding the engine's modules (ZophUC.so,
// ZophMedia.so, ZophUSBPhone.so), that the program takes as its folder; engine objects are made through the class loader in
// the probe module, as the logic plug-ins make them. The engine starts
// afresh, recording its calls.
#pragma once

#include "modules/EngineLoaderProbe.h"

#include "zoph/script.h"

#include <functional>
#include <string>

class EngineHost {
public:
    EngineHost();
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // The folder, ending with "/".
    const std::string& Folder() const { return m_folder; }
    // Puts a module into the host folder under `name`, as a link to `file`.
    void Link(const std::string& name, const std::string& file) const;

    // An engine object through the class loader; empty (with the failure
    // recorded) when it cannot be made.
    template <typename Itf>
    _com_ptr_t<_com_IIID<Itf, &__uuidof(Itf)>> Make(REFCLSID clsid) const
    {
        _com_ptr_t<_com_IIID<Itf, &__uuidof(Itf)>> object;
        Check(create(clsid, __uuidof(Itf), CLSCTX_ALL, reinterpret_cast<void**>(&object)));
        return object;
    }

    ProbeCreateFn create = nullptr;
    ProbeCreateEngineObjectFn createEngineObject = nullptr;
    ProbeCreateLoginFn createLogin = nullptr;
    ProbeFindClassFn findClass = nullptr;
    ProbeFormatClsidFn formatClsid = nullptr;
    ProbeAddClassesFn addClasses = nullptr;
    ProbeTableSizeFn tableSize = nullptr;

private:
    static void Check(HRESULT hr);

    std::string m_folder;
    void* m_probe = nullptr;
};

// Handles the thread's messages until `done` holds, a bounded number of
// rounds; whether it holds in the end.
bool PumpUntil(const std::function<bool()>& done);
// Handles everything the thread has waiting.
void PumpAll();
