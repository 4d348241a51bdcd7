// Object creation from the process class registry, and running objects.
#include "com/runtime.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

struct ClassEntry {
    CLSID clsid;
    IClassFactory* factory;  // AddRef'd
};

// Lives as long as the process: the factories it holds may belong to
// modules that are gone by the time static objects are destroyed.
struct Registry {
    std::mutex lock;
    std::vector<ClassEntry> classes;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

// The class's factory, AddRef'd, or NULL.
IClassFactory* FactoryOf(REFCLSID clsid)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    for (const ClassEntry& entry : registry.classes) {
        if (entry.clsid == clsid) {
            entry.factory->AddRef();
            return entry.factory;
        }
    }
    return nullptr;
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    if ((dwClsContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) == 0)
        return REGDB_E_CLASSNOTREG;
    IClassFactory* factory = FactoryOf(rclsid);
    if (factory == nullptr)
        return REGDB_E_CLASSNOTREG;
    HRESULT hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    factory->Release();
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

HRESULT OleRun(LPUNKNOWN pUnknown)
{
    if (pUnknown == nullptr)
        return E_INVALIDARG;
    IRunnableObject* runnable = nullptr;
    if (FAILED(pUnknown->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&runnable))) ||
        runnable == nullptr)
        return S_OK;
    const HRESULT hr = runnable->Run(nullptr);
    runnable->Release();
    return hr;
}

namespace com {

HRESULT RegisterClassObject(REFCLSID clsid, IClassFactory* factory)
{
    if (factory == nullptr)
        return E_POINTER;
    Registry& registry = TheRegistry();
    IClassFactory* replaced = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.lock);
        try {
            registry.classes.reserve(registry.classes.size() + 1);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        factory->AddRef();
        bool found = false;
        for (ClassEntry& entry : registry.classes) {
            if (entry.clsid == clsid) {
                replaced = entry.factory;
                entry.factory = factory;
                found = true;
                break;
            }
        }
        if (!found)
            registry.classes.push_back(ClassEntry{clsid, factory});
    }
    if (replaced != nullptr)
        replaced->Release();
    return S_OK;
}

HRESULT RevokeClassObject(REFCLSID clsid)
{
    Registry& registry = TheRegistry();
    IClassFactory* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.lock);
        for (auto it = registry.classes.begin(); it != registry.classes.end(); ++it) {
            if (it->clsid == clsid) {
                removed = it->factory;
                registry.classes.erase(it);
                break;
            }
        }
    }
    if (removed == nullptr)
        return S_FALSE;
    removed->Release();
    return S_OK;
}

}  // namespace com
