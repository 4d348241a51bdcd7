// A component's life, written once for every component of every plug-in:
// one instance per module, made by CreateInstance on the first request and
// ended by DestroyCOMP, so that the next request makes a new one. The
// plug-in object keeps it in its component table (ComponentSlot).
//
//   class CMyComp : public CComponent<CMyComp, IMyInterface>
//   {
//       friend CComponent<CMyComp, IMyInterface>;  // reaches the private part
//   public:
//       static constexpr const char* kClassName = "CMyComp";
//   private:
//       CMyComp();             // made by CreateInstance alone
//       ~CMyComp() override;   // deleted by DestroyCOMP alone
//       void AfterCreate();    // optional: set-up, once the instance is known
//       void BeforeDestroy();  // optional: teardown, before the delete
//   };
//
// Everything runs on the host's UI thread. C names itself with kClassName;
// the lifetime lines ("Enter C::CreateInstance", "Leave C::DestroyCOMP")
// come from C::LifetimeScope, which a family of components may give for
// itself.
#pragma once

#include "talvik/public/FuncTrace.h"
#include "talvik/public/IBaseInterface.h"

#include <cstdint>
#include <string>

template <class C, class Interface = IBaseInterface>
class CComponent : public Interface
{
public:
    // The module's component, made and set up on the first call; NULL only
    // when it cannot be made.
    static C* CreateInstance()
    {
        auto scope = C::LifetimeScope("CreateInstance");
        if (s_pInstance != nullptr)
            return s_pInstance;
        C* component = nullptr;
        try {
            component = new C();
        } catch (...) {
            return nullptr;
        }
        // Known before its set-up, which may ask for it again.
        s_pInstance = component;
        component->AfterCreate();
        return component;
    }

    // The component when it exists; no new one.
    static C* Instance() { return s_pInstance; }

    // Runs C's teardown and deletes the component. A teardown that throws
    // still ends it: the plug-in forgets it all the same, so nothing may
    // keep it. The argument is not read.
    void DestroyCOMP(intptr_t /*unused*/)
    {
        C* self = static_cast<C*>(this);
        try {
            auto scope = C::LifetimeScope("DestroyCOMP");
            self->BeforeDestroy();
        } catch (...) {
            End(self);
            throw;
        }
        End(self);
    }

    // IBaseInterface: the component lives until its plug-in ends it.
    void Release() override {}
    int GetStatus() override { return 0; }

protected:
    CComponent() = default;
    ~CComponent() override = default;

    CComponent(const CComponent&) = delete;
    CComponent& operator=(const CComponent&) = delete;

    // The hooks C hides with its own.
    void AfterCreate() {}
    void BeforeDestroy() {}

    // The enter and leave lines of a lifetime operation.
    static CFuncTrace LifetimeScope(const char* operation)
    {
        return CFuncTrace((std::string(C::kClassName) + "::" + operation).c_str(), TraceLevel[TRACE_LEVEL_INFO - 1],
                          __FILE__, __LINE__, TRACE_LEVEL_INFO);
    }

private:
    static void End(C* self)
    {
        if (s_pInstance == self)
            s_pInstance = nullptr;
        delete self;
    }

    inline static C* s_pInstance = nullptr;
};
