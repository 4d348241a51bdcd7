#include "talvik/public/EngineClassLoader.h"

#include "talvik/public/FuncTrace.h"

#include "trace/iKUROTrace.h"

#include "win32/path.h"
#include "win32/text.h"

#include <cstdio>
#include <cwchar>
#include <dlfcn.h>
#include <string>
#include <strings.h>

namespace {

// The engine's libraries, in the order of registration.
EngineDllEntry g_ucDll = {0, nullptr, L"ZophUC.dll", nullptr};
EngineDllEntry g_mediaDll = {0, nullptr, L"ZophMedia.dll", nullptr};
EngineDllEntry g_impExpDll = {0, nullptr, L"ZophImpExp.dll", nullptr};
EngineDllEntry g_imuDll = {0, nullptr, L"ZophIMU.dll", nullptr};
EngineDllEntry g_usbPhoneDll = {0, nullptr, L"ZophUSBPhone.dll", nullptr};
EngineDllEntry g_uldDll = {0, nullptr, L"ZophULD.dll", nullptr};

// The classes the client creates; the libraries' other classes are never
// asked for, so their rows are left out.
const char* const kUcClasses[] = {
    "{9A376852-A8AA-4FAA-9E1F-5AB02D62D08E}",  // ZophAttrList
    "{1B3D4826-AB37-4FDC-83F0-934251A75162}",  // ZophRowSet
    "{985CE517-5B3E-40BD-AA75-B4FF1178181C}",  // ZophCallModule
    "{97166AD7-6410-44FF-AED0-00033D2FB064}",  // ZophUserCfg
    "{927934D0-07B8-4AD5-9CC9-FE89C6BF4AB8}",  // ZophCallLog
    "{F2319AC0-29B0-4413-B454-97C69F99C95C}",  // ZophCmd
    "{98C95EED-1B86-4BC2-A2B5-F6F2915D8CCC}",  // ZophLogin
    "{A6F8025D-9636-4755-8424-B1553E8A1D31}",  // ZophConfLog
    "{D76396E3-F74D-493E-A53F-9263F6BA0B79}",  // ZophCTCModule
    "{6F771D3B-8EA6-4CDC-BE13-847AE1F29C8F}",  // ZophCTDModule
    "{DCF44CA7-8E7D-4922-BF50-758447B5AD60}",  // ZophErrMsg
    "{B93D7C8C-508A-4940-AD2C-384DF0FA6F65}",  // ZophSMS
    "{A9C74950-8792-4048-BBF7-568B54DF7DA9}",  // ZophVCH
    nullptr,
};
const char* const kMediaClasses[] = {
    "{5045D72B-6ED0-403A-949A-711258DEC564}",  // ZophAudio
    "{A3E18701-190E-406B-AD13-24E14D825832}",  // ZophVideo
    nullptr,
};
const char* const kNoClasses[] = {nullptr};
const char* const kUsbPhoneClasses[] = {
    "{7E2CB0CC-0B63-4395-BE6C-C2675B07E21C}",  // ZophUSBHandset
    nullptr,
};

constexpr int kMaxClassesPerList = 1024;

struct Registration {
    Registration() { RegisterEngineClasses(); }
};
const Registration g_registration;

// "X.dll" as the shared object "X.so".
std::wstring SharedObjectName(const wchar_t* fileName)
{
    std::wstring name = fileName;
    if (name.size() > 4 && ::wcscasecmp(name.c_str() + name.size() - 4, L".dll") == 0)
        name.replace(name.size() - 4, 4, L".so");
    return name;
}

// The library's full path in the host folder, the only place it is taken
// from, whatever the search path says.
std::wstring HostFolderPath(const wchar_t* fileName)
{
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    std::wstring folder(program, length);
    const size_t separator = folder.find_last_of(L"\\/");
    folder.resize(separator == std::wstring::npos ? 0 : separator + 1);
    return folder + SharedObjectName(fileName);
}

// The library when the process has it loaded from that path already.
HMODULE LoadedModule(const std::wstring& path)
{
    const std::string file = win32::NativePath(std::wstring_view(path));
    if (file.empty())
        return nullptr;
    void* loaded = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (loaded == nullptr)
        return nullptr;
    ::dlclose(loaded);
    // The handle of the mapping that is there, without loading anything.
    return LoadLibraryW(path.c_str());
}

}  // namespace

bool EngineClassIdLess::operator()(const char* a, const char* b) const
{
    if (a == nullptr || b == nullptr)
        return a == nullptr && b != nullptr;
    return ::strcasecmp(a, b) < 0;
}

EngineClassMap& EngineClassTable()
{
    static EngineClassMap table;
    return table;
}

void RegisterEngineClasses()
{
    AddEngineClasses(kUcClasses, &g_ucDll);
    AddEngineClasses(kMediaClasses, &g_mediaDll);
    AddEngineClasses(kNoClasses, &g_impExpDll);
    AddEngineClasses(kNoClasses, &g_imuDll);
    AddEngineClasses(kUsbPhoneClasses, &g_usbPhoneDll);
    AddEngineClasses(kNoClasses, &g_uldDll);
}

void AddEngineClasses(const char* const* classIds, EngineDllEntry* entry)
{
    if (classIds == nullptr)
        return;
    EngineClassMap& table = EngineClassTable();
    for (int i = 0; i < kMaxClassesPerList && classIds[i] != nullptr; ++i)
        table[classIds[i]] = entry;
}

char* FormatClsid(REFCLSID clsid, char* buffer)
{
    if (buffer == nullptr)
        return buffer;
    std::snprintf(buffer, 39, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", clsid.Data1, clsid.Data2,
                  clsid.Data3, clsid.Data4[0], clsid.Data4[1], clsid.Data4[2], clsid.Data4[3], clsid.Data4[4],
                  clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]);
    return buffer;
}

EngineDllEntry* FindEngineClass(const char* classId)
{
    const EngineClassMap& table = EngineClassTable();
    const auto row = table.find(classId);
    return row == table.end() ? nullptr : row->second;
}

HRESULT CreateEngineObject(REFCLSID clsid, IUnknown** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    char classId[39];
    EngineDllEntry* entry = FindEngineClass(FormatClsid(clsid, classId));
    if (entry == nullptr || entry->error != 0)
        return E_FAIL;
    if (entry->module == nullptr) {
        const std::wstring path = HostFolderPath(entry->fileName);
        HMODULE module = path.empty() ? nullptr : LoadedModule(path);
        if (module == nullptr && !path.empty())
            module = CoLoadLibrary(const_cast<LPOLESTR>(path.c_str()), TRUE);
        if (module == nullptr) {
            const DWORD error = GetLastError();
            entry->error = error != ERROR_SUCCESS ? error : ERROR_MOD_NOT_FOUND;
            // Said once, as the error is kept: without the module every
            // object the client asks of it is missing, and the user is
            // told only that an operation failed.
            const std::string file =
                path.empty() ? win32::Utf8FromWide(entry->fileName) : win32::NativePath(std::wstring_view(path));
            const std::string line =
                "cannot load the engine module " + file + " (error " + std::to_string(entry->error) + ")";
            // Straight to the trace library: the loader is carried without
            // the rest of the framework by whatever makes engine objects.
            CiKUROTrace::instance(TRACE_FILE_NAME)
                ->Traceout(TRACE_LEVEL_ERRO, "CreateEngineObject", __FILE__, __LINE__, line.c_str());
            return E_FAIL;
        }
        entry->module = module;
    }
    if (entry->getClassObject == nullptr) {
        entry->getClassObject =
            reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(entry->module, "DllGetClassObject"));
        if (entry->getClassObject == nullptr)
            return E_FAIL;
    }
    IClassFactory* factory = nullptr;
    if (FAILED(entry->getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
        factory == nullptr)
        return E_FAIL;
    const HRESULT hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(out));
    factory->Release();
    if (FAILED(hr))
        *out = nullptr;
    return hr;
}

namespace {

// Runs the new object and asks it for the interface; the object itself is
// let go either way.
HRESULT RunAndQuery(IUnknown* unknown, REFIID iid, void** object)
{
    HRESULT hr = OleRun(unknown);
    if (SUCCEEDED(hr))
        hr = unknown->QueryInterface(iid, object);
    unknown->Release();
    if (FAILED(hr))
        *object = nullptr;
    return hr;
}

}  // namespace

HRESULT EngineCreationPolicy::CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                                             void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    IUnknown* unknown = nullptr;
    if (SUCCEEDED(CreateEngineObject(clsid, &unknown)) && unknown != nullptr)
        return RunAndQuery(unknown, iid, object);  // no second way after this one
    if ((context & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)) != 0) {
        const HRESULT hr = CoCreateInstance(clsid, outer, context, IID_IUnknown, reinterpret_cast<void**>(&unknown));
        if (FAILED(hr) || unknown == nullptr)
            return FAILED(hr) ? hr : E_UNEXPECTED;
        return RunAndQuery(unknown, iid, object);
    }
    const HRESULT hr = CoCreateInstance(clsid, outer, context, iid, object);
    if (FAILED(hr))
        *object = nullptr;
    return hr;
}
