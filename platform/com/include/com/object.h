// Helpers for objects served by a module (the engine stand-in, test
// servers): QueryInterface over a list of interfaces, counted by
// com::RefCounted, ISupportErrorInfo, and IRunnableObject with a settable
// result.
//
//   class Login : public com::Object<IZophLogin, com::SupportErrorInfo<IZophLogin>, com::RunnableObject> { ... };
//
// QueryInterface answers IUnknown, every listed interface (a helper counts
// as the interface it implements), and IDispatch when a listed interface
// derives from it. The count starts at 0: whoever takes the new object
// AddRefs it (a _com_ptr_t does).
#pragma once

#include "com/ref_counted.h"
#include "com/runtime.h"

#include <type_traits>

namespace com {

namespace detail {

template <typename T, typename = void>
struct ImplementedInterface {
    using type = T;
};
// Helpers name the interface they implement.
template <typename T>
struct ImplementedInterface<T, std::void_t<typename T::ImplementedInterface>> {
    using type = typename T::ImplementedInterface;
};

}  // namespace detail

// Answers the late-bound IDispatch methods with E_NOTIMPL for interfaces
// that derive from IDispatch; other interfaces pass through unchanged.
template <typename Itf, bool = std::is_base_of_v<IDispatch, Itf>>
class DispatchStubs : public Itf {};

template <typename Itf>
class DispatchStubs<Itf, true> : public Itf {
public:
    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        if (pctinfo != nullptr)
            *pctinfo = 0;
        return E_NOTIMPL;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo != nullptr)
            *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

template <typename First, typename... Rest>
class Object : public RefCounted<DispatchStubs<First>, DispatchStubs<Rest>...> {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (riid == IID_IUnknown)
            *ppvObject = static_cast<IUnknown*>(static_cast<First*>(this));
        else
            (Offer<First>(riid, ppvObject) || ... || Offer<Rest>(riid, ppvObject));
        if (*ppvObject == nullptr && riid == IID_IDispatch)
            (OfferDispatch<First>(ppvObject) || ... || OfferDispatch<Rest>(ppvObject));
        if (*ppvObject == nullptr)
            return E_NOINTERFACE;
        this->AddRef();
        return S_OK;
    }

protected:
    Object() = default;
    ~Object() override = default;

private:
    template <typename Part>
    bool Offer(REFIID riid, void** ppvObject)
    {
        using Itf = typename detail::ImplementedInterface<Part>::type;
        if (riid != __uuidof(Itf))
            return false;
        *ppvObject = static_cast<Itf*>(static_cast<Part*>(this));
        return true;
    }
    template <typename Part>
    bool OfferDispatch(void** ppvObject)
    {
        using Itf = typename detail::ImplementedInterface<Part>::type;
        if constexpr (std::is_base_of_v<IDispatch, Itf>) {
            *ppvObject = static_cast<IDispatch*>(static_cast<Itf*>(static_cast<Part*>(this)));
            return true;
        }
        return false;
    }
};

// ISupportErrorInfo answering S_OK for the interfaces listed.
template <typename... Interfaces>
class SupportErrorInfo : public ISupportErrorInfo {
public:
    using ImplementedInterface = ISupportErrorInfo;

    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override
    {
        return ((riid == __uuidof(Interfaces)) || ...) ? S_OK : S_FALSE;
    }
};

// IRunnableObject whose Run answers what SetRunResult last set (S_OK at
// first); a successful Run makes the object running.
class RunnableObject : public IRunnableObject {
public:
    using ImplementedInterface = IRunnableObject;

    void SetRunResult(HRESULT hr) noexcept { m_runResult = hr; }

    HRESULT GetRunningClass(LPCLSID lpClsid) override
    {
        if (lpClsid == nullptr)
            return E_POINTER;
        *lpClsid = GUID_NULL;
        return E_NOTIMPL;
    }
    HRESULT Run(IBindCtx*) override
    {
        if (SUCCEEDED(m_runResult))
            m_running = true;
        return m_runResult;
    }
    BOOL IsRunning() override { return m_running ? TRUE : FALSE; }
    HRESULT LockRunning(BOOL, BOOL) override { return S_OK; }
    HRESULT SetContainedObject(BOOL) override { return S_OK; }

private:
    HRESULT m_runResult = S_OK;
    bool m_running = false;
};

}  // namespace com
