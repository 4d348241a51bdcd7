// The COM runtime of the process: per-thread initialisation, object creation
// from the process class registry, running objects and the thread's error
// information.
#pragma once

#include "com/interfaces.h"
#include "win32/module.h"

#include <thread>

// The entry every in-process server module exports as DllGetClassObject.
typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID rclsid, REFIID riid, LPVOID* ppv);

enum COINIT : DWORD {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
};

// Counted per thread: the first call on a thread gives S_OK, each further
// one S_FALSE (and needs its own CoUninitialize); asking for the other model
// than the thread has gives RPC_E_CHANGED_MODE and counts nothing.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();

// Makes an object of a registered class and asks it for `riid`. An
// unregistered class, or a context without an in-process server, gives
// REGDB_E_CLASSNOTREG; *ppv is NULL on every failure.
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

// Loads a module the way LoadLibraryW does ("X.dll" is X.so; a bare name
// is found among loaded modules, then in the host folder). NULL with the
// last error kept on failure. Modules are never freed automatically,
// whatever bAutoFree says.
HINSTANCE CoLoadLibrary(LPOLESTR lpszLibName, BOOL bAutoFree);

// Puts the object in its running state: IRunnableObject::Run when the
// object has it, else S_OK.
HRESULT OleRun(LPUNKNOWN pUnknown);

// The thread's error information. Set replaces it (NULL clears); Get hands
// it over and clears it, S_FALSE and NULL when there is none.
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
// A new error object, filled through ICreateErrorInfo and read through the
// IErrorInfo it also answers.
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);

namespace com {

// The first thread that initialised COM and still has it initialised; the
// engine raises its events there. Default-constructed when there is none.
std::thread::id ApartmentThread();

// Serves `clsid` from this factory (AddRef'd and kept) in CoCreateInstance,
// replacing any earlier registration of the class.
HRESULT RegisterClassObject(REFCLSID clsid, IClassFactory* factory);
// Serves `clsid` from the module at `modulePath` (a name as CoLoadLibrary
// takes it): loaded at the first creation and kept, asked through its
// DllGetClassObject each time. A module that does not load gives
// HRESULT_FROM_WIN32 of the load's last error, one without the export
// HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND); both are tried again next time.
HRESULT RegisterInprocServer(REFCLSID clsid, LPCWSTR modulePath);
// Forgets the class; S_FALSE when it was not registered.
HRESULT RevokeClassObject(REFCLSID clsid);

// Sets the thread's error information (source: the class id's text,
// interface: `iid`, the description) and returns hr, so that a failing
// method can end with `return com::ReportError(...)`.
HRESULT ReportError(REFCLSID clsid, REFIID iid, HRESULT hr, LPCOLESTR description);

// The system's text for the result codes this layer produces, NULL for any
// other.
const wchar_t* SystemMessage(HRESULT hr);

}  // namespace com
