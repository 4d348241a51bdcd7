/*
 * Turns call arguments into text for the record, hands values out through checked out-parameters
 * and gives engine objects the common start of their methods. Enter records the call, waits out a
 * scripted stall and then reports a scripted error; EnterScripted goes on to ask for a scripted
 * answer. An object gets its number from Engine when it is made and is counted as alive until its
 * destructor runs.
 */
#include "engine_object.h"

#include "engine_state.h"

#include <atomic>
#include <chrono>
#include <cwchar>
#include <thread>

namespace zoph {

std::wstring ArgText(BSTR text)
{
    // SysStringLen keeps embedded null characters; a null BSTR counts as empty text, as is usual
    // in COM.
    return text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

std::wstring ArgText(LONG number)
{
    return std::to_wstring(number);
}

std::wstring ValueText(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return L"empty";
    case VT_NULL:
        return L"null";
    case VT_I2:
        return L"i2:" + std::to_wstring(value.iVal);
    case VT_I4:
        return L"i4:" + std::to_wstring(value.lVal);
    case VT_INT:
        return L"int:" + std::to_wstring(value.intVal);
    case VT_R8:
        // to_wstring writes six decimals, so 0.5 is recorded as r8:0.500000.
        return L"r8:" + std::to_wstring(value.dblVal);
    case VT_DATE:
        return L"date:" + std::to_wstring(value.date);
    case VT_BOOL:
        return value.boolVal != VARIANT_FALSE ? L"bool:true" : L"bool:false";
    case VT_BSTR:
        return L"bstr:" + ArgText(value.bstrVal);
    case VT_DISPATCH:
        return L"dispatch";
    case VT_UNKNOWN:
        return L"unknown";
    default:
        return L"vt" + std::to_wstring(value.vt);
    }
}

HRESULT ClearOut(VARIANT* out) noexcept
{
    if (out == nullptr)
        return E_POINTER;
    // VariantInit frees nothing, which suits an out-parameter that may arrive uninitialised.
    VariantInit(out);
    return S_OK;
}

HRESULT GetOut(VARIANT_BOOL* out, bool value) noexcept
{
    if (out == nullptr)
        return E_POINTER;
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT GetOut(BSTR* out, std::wstring_view text) noexcept
{
    if (out == nullptr)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // An empty text still gets a BSTR of length 0, so null here means that the allocation failed.
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

namespace {
std::atomic<size_t> g_alive{0};
}

// NewObjectId takes the engine's lock, so no engine object may be made while that lock is held.
EngineObject::EngineObject(const wchar_t* objectClass, REFCLSID clsid, REFIID iid)
    : m_class(objectClass), m_clsid(clsid), m_iid(iid), m_id(Engine::Instance().NewObjectId())
{
    ++g_alive;
}

EngineObject::~EngineObject()
{
    --g_alive;
}

size_t EngineObject::Alive() noexcept
{
    return g_alive;
}

HRESULT EngineObject::Enter(const wchar_t* method, std::vector<std::wstring> args, Params params) const
{
    Engine& engine = Engine::Instance();
    // Recorded first, so a call that then stalls or fails is in the record too.
    engine.Record(script::Call{m_id, m_class, method, std::move(args), std::move(params)});
    // A stalled engine holds its caller in real time, as a server that
    // does not answer would.
    if (const int64_t stall = engine.TakeCallStall(m_class, method); stall > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(stall));
    HRESULT hr = S_OK;
    std::wstring description;
    if (engine.TakeCallError(m_class, method, hr, description))
        return Fail(hr, description);
    return S_OK;
}

std::optional<HRESULT> EngineObject::EnterScripted(const wchar_t* method, std::vector<std::wstring> args,
                                                   Params params) const
{
    const HRESULT hr = Enter(method, std::move(args), std::move(params));
    // A scripted error wins, and a queued answer then stays for a later call.
    if (FAILED(hr))
        return hr;
    return Engine::Instance().TakeCallAnswer(m_class, method);
}

HRESULT EngineObject::Fail(HRESULT hr, const std::wstring& description) const
{
    return com::ReportError(m_clsid, m_iid, hr, description.c_str());
}

}  // namespace zoph
