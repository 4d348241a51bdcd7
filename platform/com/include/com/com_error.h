// The error a failing COM call raises in the calling module: the HRESULT and,
// when the object left one, its error information. Raised and caught inside
// one module; it never crosses a module boundary.
#pragma once

#include "com/runtime.h"

#include <cwchar>

class _bstr_t;

class _com_error {
public:
    // Takes perrinfo over, or shares it when fAddRef.
    explicit _com_error(HRESULT hr, IErrorInfo* perrinfo = nullptr, bool fAddRef = false) noexcept
        : m_hr(hr), m_info(perrinfo)
    {
        if (m_info != nullptr && fAddRef)
            m_info->AddRef();
    }
    _com_error(const _com_error& that) noexcept : m_hr(that.m_hr), m_info(that.m_info)
    {
        if (m_info != nullptr)
            m_info->AddRef();
    }
    _com_error& operator=(const _com_error& that) noexcept
    {
        if (this != &that) {
            if (that.m_info != nullptr)
                that.m_info->AddRef();
            if (m_info != nullptr)
                m_info->Release();
            m_hr = that.m_hr;
            m_info = that.m_info;
            m_message[0] = L'\0';
        }
        return *this;
    }
    ~_com_error()
    {
        if (m_info != nullptr)
            m_info->Release();
    }

    HRESULT Error() const noexcept { return m_hr; }

    // The error information, AddRef'd for the caller; NULL when there is none.
    IErrorInfo* ErrorInfo() const noexcept
    {
        if (m_info != nullptr)
            m_info->AddRef();
        return m_info;
    }

    // The object's description of the failure; empty when it left none.
    _bstr_t Description() const;  // defined in com/bstr_t.h

    // The system's text for the HRESULT, or "Unknown error 0x…".
    const wchar_t* ErrorMessage() const noexcept
    {
        if (const wchar_t* known = com::SystemMessage(m_hr))
            return known;
        if (m_message[0] == L'\0')
            std::swprintf(m_message, sizeof(m_message) / sizeof(m_message[0]), L"Unknown error 0x%08X",
                          static_cast<unsigned>(m_hr));
        return m_message;
    }

private:
    HRESULT m_hr;
    IErrorInfo* m_info;
    mutable wchar_t m_message[32] = {};
};

[[noreturn]] inline void _com_issue_error(HRESULT hr)
{
    throw _com_error(hr);
}

// Raises hr with the thread's error information when `object` says, through
// ISupportErrorInfo, that calls on `iid` leave it.
[[noreturn]] inline void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID iid)
{
    IErrorInfo* info = nullptr;
    ISupportErrorInfo* support = nullptr;
    if (object != nullptr &&
        SUCCEEDED(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support))) &&
        support != nullptr) {
        if (support->InterfaceSupportsErrorInfo(iid) == S_OK && GetErrorInfo(0, &info) != S_OK)
            info = nullptr;
        support->Release();
    }
    throw _com_error(hr, info);
}

#include "com/bstr_t.h"
