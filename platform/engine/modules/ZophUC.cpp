// The engine module of the login, call and conference classes, and the
// door through which a host plays the far end of calls.
#include "zoph/module.h"
#include "zoph/script.h"

#include <cstdio>

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            LPVOID* ppv)
{
    return zoph::GetClassObject(L"ZophUC", rclsid, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) bool ZophScriptLine(const char* line)
{
    std::string problem;
    if (line != nullptr && zoph::script::ApplyLine(line, problem))
        return true;
    std::fprintf(stderr, "ZophScriptLine: %s\n", line == nullptr ? "no line" : problem.c_str());
    return false;
}
