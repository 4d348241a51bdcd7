// Class factories and a module's DllGetClassObject from a list of classes:
//
//   COM_DLL_GET_CLASS_OBJECT(com::ClassEntry::Of<Login>(CLSID_ZophLogin),
//                            com::ClassEntry::Of<Vch>(CLSID_ZophVCH))
//
// exports DllGetClassObject (C linkage, visible however the module is built)
// serving a new factory per request. Nothing throws out of it.
#pragma once

#include "com/object.h"

#include <cstddef>
#include <new>

namespace com {

// Makes objects of T (default-constructed; no aggregation).
template <typename T>
class ClassFactory final : public Object<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter != nullptr)
            return CLASS_E_NOAGGREGATION;
        T* object = nullptr;
        try {
            object = new T;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
        object->AddRef();
        const HRESULT hr = object->QueryInterface(riid, ppvObject);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

struct ClassEntry {
    const CLSID* clsid;
    IClassFactory* (*makeFactory)();

    template <typename T>
    static constexpr ClassEntry Of(const CLSID& clsid)
    {
        return ClassEntry{&clsid, []() -> IClassFactory* { return new (std::nothrow) ClassFactory<T>; }};
    }
};

// The factory of the listed class `rclsid`, asked for `riid`.
template <size_t N>
HRESULT GetClassObject(const ClassEntry (&classes)[N], REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    for (const ClassEntry& entry : classes) {
        if (*entry.clsid != rclsid)
            continue;
        IClassFactory* factory = entry.makeFactory();
        if (factory == nullptr)
            return E_OUTOFMEMORY;
        factory->AddRef();
        const HRESULT hr = factory->QueryInterface(riid, ppv);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace com

#define COM_DLL_GET_CLASS_OBJECT(...)                                                            \
    extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, \
                                                                                REFIID riid, LPVOID* ppv) \
    {                                                                                            \
        static const ::com::ClassEntry classes[] = {__VA_ARGS__};                                \
        return ::com::GetClassObject(classes, rclsid, riid, ppv);                                \
    }
