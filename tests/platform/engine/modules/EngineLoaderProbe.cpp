/*
 * Thin C entry points with default visibility, so that a test which has loaded the module can find
 * each by its plain name and call the loader compiled into it.
 */
#include "EngineLoaderProbe.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

PROBE_EXPORT HRESULT ProbeCreate(REFCLSID clsid, REFIID iid, DWORD context, void** object)
{
    return EngineCreationPolicy::CreateInstance(clsid, nullptr, context, iid, object);
}

PROBE_EXPORT HRESULT ProbeCreateEngineObject(REFCLSID clsid, IUnknown** out)
{
    return CreateEngineObject(clsid, out);
}

PROBE_EXPORT HRESULT ProbeCreateLogin(IZophLogin** out)
{
    EnginePtr<IZophLogin> login;
    // Detach gives the smart pointer's reference to the caller; out is written whether or not
    // creation succeeded.
    const HRESULT hr = login.CreateInstance(CLSID_ZophLogin, nullptr, CLSCTX_ALL);
    *out = login.Detach();
    return hr;
}

PROBE_EXPORT EngineDllEntry* ProbeFindClass(const char* classId)
{
    return FindEngineClass(classId);
}

PROBE_EXPORT char* ProbeFormatClsid(REFCLSID clsid, char* buffer)
{
    return FormatClsid(clsid, buffer);
}

PROBE_EXPORT void ProbeAddClasses(const char* const* classIds, EngineDllEntry* entry)
{
    AddEngineClasses(classIds, entry);
}

PROBE_EXPORT size_t ProbeTableSize()
{
    return EngineClassTable().size();
}
