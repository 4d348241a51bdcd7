// What every engine object shares: a number, the call record, scripted
// errors, the thread's error information and the handing out of values
// through out-parameters.
#pragma once

#include "zoph/script.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zoph {

using Params = std::vector<std::pair<std::wstring, std::wstring>>;

// Arguments and values as the call record shows them.
std::wstring ArgText(BSTR text);
std::wstring ArgText(LONG number);
std::wstring ValueText(const VARIANT& value);

// A counted reference held by a posted event, released wherever it ends.
template <typename T>
class Ref {
public:
    Ref() noexcept = default;
    explicit Ref(T* p) noexcept : m_p(p)
    {
        if (m_p != nullptr)
            m_p->AddRef();
    }
    // Takes over a reference the caller already holds.
    static Ref Adopt(T* p) noexcept
    {
        Ref ref;
        ref.m_p = p;
        return ref;
    }
    Ref(const Ref& that) noexcept : Ref(that.m_p) {}
    Ref(Ref&& that) noexcept : m_p(that.m_p) { that.m_p = nullptr; }
    Ref& operator=(Ref that) noexcept
    {
        std::swap(m_p, that.m_p);
        return *this;
    }
    ~Ref()
    {
        if (m_p != nullptr)
            m_p->Release();
    }
    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Runs a method body; nothing it throws leaves the engine.
template <typename Body>
HRESULT Guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Out-parameters. ClearOut checks the pointer and empties what it points
// to, before anything else happens; GetOut hands a value out through it: a
// number or state as it is, a truth as VARIANT_TRUE or VARIANT_FALSE, a
// text as a new BSTR, an object (or NULL) with a reference of the
// caller's. Each answers the method's HRESULT.
template <typename T>
HRESULT ClearOut(T* out) noexcept
{
    if (out == nullptr)
        return E_POINTER;
    *out = T{};
    return S_OK;
}
HRESULT ClearOut(VARIANT* out) noexcept;

template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
HRESULT GetOut(T* out, std::type_identity_t<T> value) noexcept
{
    if (out == nullptr)
        return E_POINTER;
    *out = value;
    return S_OK;
}
HRESULT GetOut(VARIANT_BOOL* out, bool value) noexcept;
HRESULT GetOut(BSTR* out, std::wstring_view text) noexcept;
template <typename Itf>
    requires std::is_base_of_v<IUnknown, Itf>
HRESULT GetOut(Itf** out, std::type_identity_t<Itf>* object) noexcept
{
    if (out == nullptr)
        return E_POINTER;
    *out = object;
    if (object != nullptr)
        object->AddRef();
    return S_OK;
}

class EngineObject {
public:
    // How many are alive in the process.
    static size_t Alive() noexcept;

    unsigned ObjectId() const noexcept { return m_id; }
    const wchar_t* ObjectClass() const noexcept { return m_class; }

protected:
    // `objectClass` names the object in the call record and in scripted
    // errors; errors carry the class id and interface given here.
    EngineObject(const wchar_t* objectClass, REFCLSID clsid, REFIID iid);
    ~EngineObject();

    // Records the call (when the record is kept); a scripted error for it
    // comes back (reported) and the method answers it without doing
    // anything.
    HRESULT Enter(const wchar_t* method, std::vector<std::wstring> args = {}, Params params = {}) const;
    // The start of a method with an out-parameter: the parameter checked
    // and emptied, then Enter.
    template <typename T>
    HRESULT EnterGetter(T* out, const wchar_t* method, std::vector<std::wstring> args = {}, Params params = {}) const
    {
        const HRESULT hr = ClearOut(out);
        return FAILED(hr) ? hr : Enter(method, std::move(args), std::move(params));
    }
    // For the objects whose callers test refusals and empty results (the
    // conference area): Enter, or EnterGetter, then what the script makes
    // the call answer instead of doing its work, S_FALSE or S_OK with the
    // out-parameter left empty. Nothing when the method goes on; otherwise
    // the method answers what it gives.
    std::optional<HRESULT> EnterScripted(const wchar_t* method, std::vector<std::wstring> args = {},
                                         Params params = {}) const;
    template <typename T>
    std::optional<HRESULT> EnterScripted(T* out, const wchar_t* method, std::vector<std::wstring> args = {},
                                         Params params = {}) const
    {
        const HRESULT hr = ClearOut(out);
        if (FAILED(hr))
            return hr;
        return EnterScripted(method, std::move(args), std::move(params));
    }
    // Sets the thread's error information and returns hr.
    HRESULT Fail(HRESULT hr, const std::wstring& description) const;

private:
    const wchar_t* m_class;
    CLSID m_clsid;
    IID m_iid;
    unsigned m_id;
};

}  // namespace zoph
