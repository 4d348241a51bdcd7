// A component whose own behaviour its plug-in has yet to get: one instance
// per module, made by CreateInstance on the first request, ended and
// deleted by DestroyCOMP, so that the next request makes a new one. C names
// itself with kClassName.
#pragma once

#include "talvik/public/FuncTrace.h"
#include "talvik/public/IBaseInterface.h"

#include <cstdint>
#include <new>
#include <string>

template <class C>
class CStubComponent : public IBaseInterface
{
public:
    static C* CreateInstance()
    {
        CFuncTrace trace(Name("CreateInstance").c_str(), TraceLevel[TRACE_LEVEL_INFO - 1], __FILE__, __LINE__,
                         TRACE_LEVEL_INFO);
        if (s_pInstance == nullptr)
            s_pInstance = new (std::nothrow) C();
        return s_pInstance;
    }

    // The argument is not read.
    void DestroyCOMP(intptr_t /*unused*/)
    {
        CFuncTrace trace(Name("DestroyCOMP").c_str(), TraceLevel[TRACE_LEVEL_INFO - 1], __FILE__, __LINE__,
                         TRACE_LEVEL_INFO);
        delete this;
    }

    int SetComponentLanguage()
    {
        CFuncTrace trace(Name("SetComponentLanguage").c_str(), TraceLevel[TRACE_LEVEL_INFO - 1], __FILE__, __LINE__,
                         TRACE_LEVEL_INFO);
        return 0;
    }

    // Components live until their plug-in ends them.
    void Release() override {}
    int GetStatus() override { return 0; }

protected:
    CStubComponent() = default;
    ~CStubComponent() override { s_pInstance = nullptr; }

private:
    static std::string Name(const char* method) { return std::string(C::kClassName) + "::" + method; }

    inline static C* s_pInstance = nullptr;
};
