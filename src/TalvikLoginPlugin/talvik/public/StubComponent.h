// A component whose own behaviour its plug-in has yet to get: the
// framework's component life (CComponent) and nothing more. C names itself
// with kClassName.
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/FuncTrace.h"

#include <string>

template <class C>
class CStubComponent : public CComponent<C>
{
    friend CComponent<C>;

public:
    int SetComponentLanguage()
    {
        CFuncTrace trace(Name("SetComponentLanguage").c_str(), TraceLevel[TRACE_LEVEL_INFO - 1], __FILE__, __LINE__,
                         TRACE_LEVEL_INFO);
        return 0;
    }

protected:
    CStubComponent() = default;

    // A stub's lifetime lines name this header, as every stub's lines do.
    static CFuncTrace LifetimeScope(const char* operation)
    {
        return CFuncTrace(Name(operation).c_str(), TraceLevel[TRACE_LEVEL_INFO - 1], __FILE__, __LINE__,
                          TRACE_LEVEL_INFO);
    }

private:
    static std::string Name(const char* method) { return std::string(C::kClassName) + "::" + method; }
};
