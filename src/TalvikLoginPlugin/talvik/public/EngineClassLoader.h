// The engine class loader of the three logic plug-ins: engine objects are
// made straight from the engine's module libraries in the host folder,
// through a table from class id to module; the system's registered class
// serves only when that way fails. Compiled into each logic plug-in, so
// each has its own table.
#pragma once

#include "zoph/zoph.h"

#include <map>

// One engine module library.
struct EngineDllEntry {
    DWORD error;  // 0 while usable; the system's error of a failed load, never tried again
    HMODULE module;  // NULL until found or loaded
    const wchar_t* fileName;  // bare file name as the engine names it ("ZophUC.dll")
    LPFNGETCLASSOBJECT getClassObject;  // NULL until looked up
};

// Class-id texts compared without regard to case; a null text first.
struct EngineClassIdLess {
    bool operator()(const char* a, const char* b) const;
};
typedef std::map<const char*, EngineDllEntry*, EngineClassIdLess> EngineClassMap;

// The module's table, filled with the six engine libraries in order
// (RegisterEngineClasses) while the plug-in is loaded.
EngineClassMap& EngineClassTable();

void RegisterEngineClasses();
// Maps each text of the null-terminated list to `entry`, replacing earlier
// rows of the same text, and stops after 1024 texts.
void AddEngineClasses(const char* const* classIds, EngineDllEntry* entry);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case into a buffer of
// at least 39 characters; a null buffer comes back untouched.
char* FormatClsid(REFCLSID clsid, char* buffer);
// The table's row for a class-id text; NULL when there is none.
EngineDllEntry* FindEngineClass(const char* classId);

// Makes an object of the class through its module's own factory. The
// module is opened only by its full path in the host folder: one loaded
// already from there is taken as it is, one that fails to load is never
// tried again. E_FAIL whenever this way does not serve the class.
HRESULT CreateEngineObject(REFCLSID clsid, IUnknown** out);

// How the engine smart pointers create: the table first, running the new
// object; the registered class only when the table did not serve it.
struct EngineCreationPolicy {
    static HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
};

// The engine smart pointer of an interface: EnginePtr<IZophLogin>.
template <typename Itf>
using EnginePtr = _com_ptr_t<_com_IIID<Itf, &__uuidof(Itf)>, EngineCreationPolicy>;
