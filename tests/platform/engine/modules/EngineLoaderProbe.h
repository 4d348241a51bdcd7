// A module built as the logic plug-ins are, with the engine class loader
// compiled in; its functions reach the loader from the tests.
#pragma once

#include "talvik/public/EngineClassLoader.h"

extern "C" {
// The engine smart pointers' creation, asked for `iid`.
typedef HRESULT (*ProbeCreateFn)(REFCLSID clsid, REFIID iid, DWORD context, void** object);
typedef HRESULT (*ProbeCreateEngineObjectFn)(REFCLSID clsid, IUnknown** out);
// A typed engine smart pointer's CreateInstance, as the plug-ins write it.
typedef HRESULT (*ProbeCreateLoginFn)(IZophLogin** out);
typedef EngineDllEntry* (*ProbeFindClassFn)(const char* classId);
typedef char* (*ProbeFormatClsidFn)(REFCLSID clsid, char* buffer);
typedef void (*ProbeAddClassesFn)(const char* const* classIds, EngineDllEntry* entry);
typedef size_t (*ProbeTableSizeFn)();
}
