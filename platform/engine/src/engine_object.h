// What every engine object shares: a number, the call record, scripted
// errors and the thread's error information.
#pragma once

#include "zoph/script.h"

#include <new>
#include <string>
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

class EngineObject {
public:
    unsigned ObjectId() const noexcept { return m_id; }
    const wchar_t* ObjectClass() const noexcept { return m_class; }

protected:
    // `objectClass` names the object in the call record and in scripted
    // errors; errors carry the class id and interface given here.
    EngineObject(const wchar_t* objectClass, REFCLSID clsid, REFIID iid);
    ~EngineObject() = default;

    // Records the call; a scripted error for it comes back (reported) and
    // the method answers it without doing anything.
    HRESULT Enter(const wchar_t* method, std::vector<std::wstring> args = {}, Params params = {}) const;
    // Sets the thread's error information and returns hr.
    HRESULT Fail(HRESULT hr, const std::wstring& description) const;

private:
    const wchar_t* m_class;
    CLSID m_clsid;
    IID m_iid;
    unsigned m_id;
};

}  // namespace zoph
