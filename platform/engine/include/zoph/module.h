// What the engine's module libraries (ZophUC.so, ZophMedia.so and
// ZophUSBPhone.so) serve: each exports DllGetClassObject, which asks the
// engine for the factory of one of its own classes; ZophUC.so also exports
// ZophScriptLine, through which a host plays the far end of calls.
#pragma once

#include "com/runtime.h"

namespace zoph {

// The factory of `clsid` when `module` ("ZophUC") serves that class;
// CLASS_E_CLASSNOTAVAILABLE otherwise. Reads the ZOPH_SCRIPT file the
// first time it is called.
HRESULT GetClassObject(const wchar_t* module, REFCLSID clsid, REFIID riid, void** ppv);

}  // namespace zoph

// ZophScriptLine(line): applies one script line now (script::ApplyLine);
// false, with the problem written to standard error, when it does not
// read or finds nothing to act on.
typedef bool (*ZophScriptLineFn)(const char* line);
