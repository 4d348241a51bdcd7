// What the engine's module libraries (ZophUC.so, later ZophMedia.so and
// ZophUSBPhone.so) serve: each exports only DllGetClassObject, which asks
// the engine for the factory of one of its own classes.
#pragma once

#include "com/runtime.h"

namespace zoph {

// The factory of `clsid` when `module` ("ZophUC") serves that class;
// CLASS_E_CLASSNOTAVAILABLE otherwise. Reads the ZOPH_SCRIPT file the
// first time it is called.
HRESULT GetClassObject(const wchar_t* module, REFCLSID clsid, REFIID riid, void** ppv);

}  // namespace zoph
