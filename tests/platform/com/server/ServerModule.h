// The test server, loaded as the engine's class loader loads its modules:
// by file name from the host folder, through CoLoadLibrary.
#pragma once

#include "TestServer.h"

inline LPFNGETCLASSOBJECT ServerEntry()
{
    static HINSTANCE module = CoLoadLibrary(const_cast<LPOLESTR>(L"ComTestServer.dll"), TRUE);
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
}

inline IClassFactoryPtr ServerFactory(REFCLSID clsid)
{
    IClassFactoryPtr factory;
    if (LPFNGETCLASSOBJECT entry = ServerEntry())
        entry(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    return factory;
}

// A new object of a served class, through its factory.
template <typename Ptr>
Ptr NewServed(REFCLSID clsid)
{
    Ptr object;
    if (IClassFactoryPtr factory = ServerFactory(clsid))
        factory->CreateInstance(nullptr, Ptr::GetIID(), reinterpret_cast<void**>(&object));
    return object;
}
