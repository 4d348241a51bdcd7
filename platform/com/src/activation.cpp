// Object creation from the process class registry, module loading, and
// running objects.
#include "com/runtime.h"

#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// A class is served either by a factory registered in the process or by a
// module's DllGetClassObject.
struct ClassEntry {
    CLSID clsid;
    IClassFactory* factory = nullptr;  // AddRef'd
    // Empty for an entry that holds a factory.
    std::wstring modulePath;
    LPFNGETCLASSOBJECT entry = nullptr;  // once the module is loaded
};

// Lives as long as the process: the factories it holds may belong to
// modules that are gone by the time static objects are destroyed.
struct Registry {
    // Guards the vector and the entries in it.
    std::mutex lock;
    std::vector<ClassEntry> classes;
};

Registry& TheRegistry()
{
    // The first call creates the registry; C++ makes that initialisation thread-safe.
    static Registry* registry = new Registry;
    return *registry;
}

// The caller holds the lock, and the pointer is good only while it does: another thread's
// push_back or erase may move the entries.
ClassEntry* FindLocked(Registry& registry, REFCLSID clsid)
{
    for (ClassEntry& entry : registry.classes) {
        if (entry.clsid == clsid)
            return &entry;
    }
    return nullptr;
}

// Adds or replaces the class's entry; the replaced factory, if any, is
// released after the lock.
HRESULT Register(REFCLSID clsid, IClassFactory* factory, const wchar_t* modulePath)
{
    Registry& registry = TheRegistry();
    IClassFactory* replaced = nullptr;
    try {
        // Built before the lock is taken, so a failed string copy leaves the registry untouched.
        ClassEntry fresh{clsid, factory, modulePath != nullptr ? modulePath : L"", nullptr};
        std::lock_guard<std::mutex> lock(registry.lock);
        // Reserving before AddRef means push_back needs no allocation afterwards; a throw at that
        // point would leak the new reference.
        registry.classes.reserve(registry.classes.size() + 1);
        if (factory != nullptr)
            factory->AddRef();
        if (ClassEntry* existing = FindLocked(registry, clsid)) {
            // The entry's reference passes to this local, as the assignment below overwrites the
            // raw pointer without releasing it.
            replaced = existing->factory;
            *existing = std::move(fresh);
        } else {
            registry.classes.push_back(std::move(fresh));
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Release may run the factory's destructor. Under the lock, a call from there back into the
    // registry would deadlock, since std::mutex is not recursive.
    if (replaced != nullptr)
        replaced->Release();
    return S_OK;
}

// The class object of a module-served class, loading the module on first use.
HRESULT ModuleClassObject(REFCLSID clsid, const std::wstring& modulePath, LPFNGETCLASSOBJECT entry,
                          IClassFactory** factory)
{
    // A cached entry point skips loading. Two threads may both arrive here with null and both
    // load; each then stores the entry point it found.
    if (entry == nullptr) {
        // CoLoadLibrary takes a non-const string, hence the local copy.
        std::wstring name = modulePath;
        HINSTANCE module = CoLoadLibrary(name.data(), TRUE);
        if (module == nullptr) {
            const DWORD error = GetLastError();
            // HRESULT_FROM_WIN32(ERROR_SUCCESS) would be S_OK, so a failed load without an error
            // code becomes E_FAIL.
            return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
        }
        entry = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
        if (entry == nullptr)
            return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.lock);
        // Looked up again because the lock was not held during loading: the class may have been
        // revoked or registered with another server meanwhile. The entry point is cached only if
        // the path still matches.
        if (ClassEntry* registered = FindLocked(registry, clsid)) {
            if (registered->factory == nullptr && registered->modulePath == modulePath)
                registered->entry = entry;
        }
    }
    return entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory));
}

HRESULT ClassObject(REFCLSID clsid, IClassFactory** factory)
{
    *factory = nullptr;
    std::wstring modulePath;
    LPFNGETCLASSOBJECT entry = nullptr;
    {
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> lock(registry.lock);
        ClassEntry* registered = FindLocked(registry, clsid);
        if (registered == nullptr)
            return REGDB_E_CLASSNOTREG;
        if (registered->factory != nullptr) {
            // Taken under the lock, so a concurrent revoke cannot drop the last reference between
            // the lookup and the caller's use.
            registered->factory->AddRef();
            *factory = registered->factory;
            return S_OK;
        }
        try {
            // Copied out because the entry may move or vanish once the lock is released.
            modulePath = registered->modulePath;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        entry = registered->entry;
    }
    // Outside the lock: loading runs the module's initialisation, which may
    // come back here.
    try {
        return ModuleClassObject(clsid, modulePath, entry, factory);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // Only in-process servers are handled. CLSCTX_LOCAL_SERVER alone fails here, while CLSCTX_ALL
    // passes because it includes the in-process bits.
    if ((dwClsContext & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)) == 0)
        return REGDB_E_CLASSNOTREG;
    IClassFactory* factory = nullptr;
    HRESULT hr = ClassObject(rclsid, &factory);
    // A module that reports success but returns no factory is turned into E_UNEXPECTED.
    if (FAILED(hr) || factory == nullptr)
        return FAILED(hr) ? hr : E_UNEXPECTED;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    factory->Release();
    // Keeps the out pointer null on failure, even if the factory wrote to it.
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

HINSTANCE CoLoadLibrary(LPOLESTR lpszLibName, BOOL /*bAutoFree*/)
{
    return LoadLibraryW(lpszLibName);
}

HRESULT OleRun(LPUNKNOWN pUnknown)
{
    if (pUnknown == nullptr)
        return E_INVALIDARG;
    IRunnableObject* runnable = nullptr;
    // An object without IRunnableObject needs no separate start, so that counts as success.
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
    return Register(clsid, factory, nullptr);
}

HRESULT RegisterInprocServer(REFCLSID clsid, LPCWSTR modulePath)
{
    if (modulePath == nullptr)
        return E_POINTER;
    if (*modulePath == L'\0')
        return E_INVALIDARG;
    return Register(clsid, nullptr, modulePath);
}

HRESULT RevokeClassObject(REFCLSID clsid)
{
    Registry& registry = TheRegistry();
    bool found = false;
    IClassFactory* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.lock);
        for (auto it = registry.classes.begin(); it != registry.classes.end(); ++it) {
            if (it->clsid == clsid) {
                // The reference is moved out before the erase and released after the lock, for the
                // same reason as in Register. Revoking an unknown class gives S_FALSE, not an
                // error.
                removed = it->factory;
                registry.classes.erase(it);
                found = true;
                break;
            }
        }
    }
    if (removed != nullptr)
        removed->Release();
    return found ? S_OK : S_FALSE;
}

}  // namespace com
