// _com_ptr_t: a counted reference to one interface of an object. It AddRefs
// what it takes, Releases what it drops, queries when given another
// interface, and raises _com_error(E_POINTER) when used empty. How
// CreateInstance makes an object is a policy, so that a module may create
// classes its own way (the default asks CoCreateInstance for the interface).
#pragma once

#include "com/com_error.h"

#include <concepts>
#include <memory>
#include <type_traits>

namespace com {

// The default creation: the process class registry.
struct CoCreateInstancePolicy {
    static HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
    {
        return CoCreateInstance(clsid, outer, context, iid, object);
    }
};

// A creation policy: a static CreateInstance with CoCreateInstance's
// parameters that leaves *object NULL when it fails.
template <typename P>
concept CreationPolicy = requires(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    { P::CreateInstance(clsid, outer, context, iid, object) } -> std::same_as<HRESULT>;
};

template <typename T>
concept ComInterface = std::is_base_of_v<IUnknown, T>;

}  // namespace com

// An interface type with its id, as _COM_SMARTPTR_TYPEDEF passes them.
template <typename Itf, const IID* iid>
class _com_IIID {
public:
    typedef Itf Interface;
    static const IID& GetIID() noexcept { return *iid; }
};

template <typename IIID, com::CreationPolicy Policy = com::CoCreateInstancePolicy>
class _com_ptr_t {
public:
    typedef IIID ThisIIID;
    typedef typename IIID::Interface Interface;
    static const IID& GetIID() noexcept { return IIID::GetIID(); }

    _com_ptr_t() noexcept = default;
    // Also from NULL and nullptr.
    _com_ptr_t(Interface* p) noexcept : m_p(p) { AddRefHeld(); }
    _com_ptr_t(Interface* p, bool fAddRef) noexcept : m_p(p)
    {
        if (fAddRef)
            AddRefHeld();
    }
    _com_ptr_t(const _com_ptr_t& that) noexcept : m_p(that.m_p) { AddRefHeld(); }
    _com_ptr_t(_com_ptr_t&& that) noexcept : m_p(that.m_p) { that.m_p = nullptr; }
    // From another interface: queried. An object without this interface
    // gives an empty pointer; any other failure of the query raises.
    template <com::ComInterface Q>
        requires(!std::is_same_v<Q, Interface>)
    _com_ptr_t(Q* p)
    {
        QueryFrom(p);
    }
    template <typename OtherIIID, com::CreationPolicy OtherPolicy>
    _com_ptr_t(const _com_ptr_t<OtherIIID, OtherPolicy>& that)
    {
        QueryFrom(that.GetInterfacePtr());
    }
    ~_com_ptr_t() { ReleaseHeld(); }

    _com_ptr_t& operator=(Interface* p) noexcept
    {
        if (p != nullptr)
            p->AddRef();
        Interface* previous = m_p;
        m_p = p;
        if (previous != nullptr)
            previous->Release();
        return *this;
    }
    _com_ptr_t& operator=(const _com_ptr_t& that) noexcept { return *this = that.m_p; }
    _com_ptr_t& operator=(_com_ptr_t&& that) noexcept
    {
        if (this != std::addressof(that)) {
            Interface* previous = m_p;
            m_p = that.m_p;
            that.m_p = nullptr;
            if (previous != nullptr)
                previous->Release();
        }
        return *this;
    }
    template <com::ComInterface Q>
        requires(!std::is_same_v<Q, Interface>)
    _com_ptr_t& operator=(Q* p)
    {
        _com_ptr_t queried(p);
        return *this = std::move(queried);
    }
    template <typename OtherIIID, com::CreationPolicy OtherPolicy>
    _com_ptr_t& operator=(const _com_ptr_t<OtherIIID, OtherPolicy>& that)
    {
        return *this = that.GetInterfacePtr();
    }

    // Drops the held object, then makes one of class `clsid` through the
    // policy. On failure the pointer stays empty and the result is returned.
    HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL)
    {
        ReleaseHeld();
        void* object = nullptr;
        const HRESULT hr = Policy::CreateInstance(clsid, outer, context, GetIID(), &object);
        if (SUCCEEDED(hr))
            m_p = static_cast<Interface*>(object);
        return hr;
    }

    // Takes p over without AddRef (or with, when fAddRef).
    void Attach(Interface* p) noexcept
    {
        ReleaseHeld();
        m_p = p;
    }
    void Attach(Interface* p, bool fAddRef) noexcept
    {
        if (fAddRef && p != nullptr)
            p->AddRef();
        Attach(p);
    }
    // Hands the reference over to the caller; the pointer becomes empty.
    Interface* Detach() noexcept
    {
        Interface* p = m_p;
        m_p = nullptr;
        return p;
    }
    // Releases the object now; raises E_POINTER when empty.
    void Release()
    {
        if (m_p == nullptr)
            _com_issue_error(E_POINTER);
        ReleaseHeld();
    }
    void AddRef()
    {
        if (m_p == nullptr)
            _com_issue_error(E_POINTER);
        m_p->AddRef();
    }

    template <com::ComInterface Q>
    HRESULT QueryInterface(REFIID iid, Q*& p) const
    {
        if (m_p == nullptr)
            return E_POINTER;
        return m_p->QueryInterface(iid, reinterpret_cast<void**>(&p));
    }
    template <com::ComInterface Q>
    HRESULT QueryInterface(REFIID iid, Q** p) const
    {
        if (p == nullptr)
            return E_POINTER;
        return QueryInterface(iid, *p);
    }

    Interface* GetInterfacePtr() const noexcept { return m_p; }
    Interface*& GetInterfacePtr() noexcept { return m_p; }

    operator Interface*() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool operator!() const noexcept { return m_p == nullptr; }

    Interface* operator->() const
    {
        if (m_p == nullptr)
            _com_issue_error(E_POINTER);
        return m_p;
    }
    Interface& operator*() const
    {
        if (m_p == nullptr)
            _com_issue_error(E_POINTER);
        return *m_p;
    }
    // For an out parameter: releases the held object and hands out its slot.
    Interface** operator&() noexcept
    {
        ReleaseHeld();
        return &m_p;
    }

    bool operator==(Interface* p) const noexcept { return m_p == p; }
    bool operator==(const _com_ptr_t& that) const noexcept { return m_p == that.m_p; }

private:
    void AddRefHeld() noexcept
    {
        if (m_p != nullptr)
            m_p->AddRef();
    }
    void ReleaseHeld() noexcept
    {
        Interface* p = m_p;
        m_p = nullptr;
        if (p != nullptr)
            p->Release();
    }
    template <typename Q>
    void QueryFrom(Q* p)
    {
        if (p == nullptr)
            return;
        const HRESULT hr = p->QueryInterface(GetIID(), reinterpret_cast<void**>(&m_p));
        if (FAILED(hr)) {
            m_p = nullptr;
            if (hr != E_NOINTERFACE)
                _com_issue_error(hr);
        }
    }

    Interface* m_p = nullptr;
};

#define _COM_SMARTPTR_TYPEDEF(Interface, iid) typedef _com_ptr_t<_com_IIID<Interface, &iid>> Interface##Ptr
// The same with a creation policy of the module's own.
#define COM_SMARTPTR_TYPEDEF_WITH_POLICY(Interface, Policy) \
    typedef _com_ptr_t<_com_IIID<Interface, &__uuidof(Interface)>, Policy> Interface##Ptr

_COM_SMARTPTR_TYPEDEF(IUnknown, __uuidof(IUnknown));
_COM_SMARTPTR_TYPEDEF(IDispatch, __uuidof(IDispatch));
_COM_SMARTPTR_TYPEDEF(IClassFactory, __uuidof(IClassFactory));
_COM_SMARTPTR_TYPEDEF(IErrorInfo, __uuidof(IErrorInfo));
_COM_SMARTPTR_TYPEDEF(ICreateErrorInfo, __uuidof(ICreateErrorInfo));
_COM_SMARTPTR_TYPEDEF(ISupportErrorInfo, __uuidof(ISupportErrorInfo));
_COM_SMARTPTR_TYPEDEF(IRunnableObject, __uuidof(IRunnableObject));
_COM_SMARTPTR_TYPEDEF(IConnectionPointContainer, __uuidof(IConnectionPointContainer));
_COM_SMARTPTR_TYPEDEF(IConnectionPoint, __uuidof(IConnectionPoint));
