// Error objects and the thread's current one.
#include "com/object.h"

#include <new>

namespace {

// One object carries both the writing and the reading interface: ReportError fills it through
// ICreateErrorInfo, then asks it for IErrorInfo. It owns its three BSTRs. The private destructor
// keeps other code from deleting it directly or placing it on the stack.
class ErrorObject final : public com::Object<IErrorInfo, ICreateErrorInfo> {
public:
    HRESULT GetGUID(GUID* pGUID) override
    {
        if (pGUID == nullptr)
            return E_POINTER;
        *pGUID = m_guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* pBstrSource) override { return Copy(m_source, pBstrSource); }
    HRESULT GetDescription(BSTR* pBstrDescription) override { return Copy(m_description, pBstrDescription); }
    HRESULT GetHelpFile(BSTR* pBstrHelpFile) override { return Copy(m_helpFile, pBstrHelpFile); }
    HRESULT GetHelpContext(DWORD* pdwHelpContext) override
    {
        if (pdwHelpContext == nullptr)
            return E_POINTER;
        *pdwHelpContext = m_helpContext;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID rguid) override
    {
        m_guid = rguid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR szSource) override { return Assign(m_source, szSource); }
    HRESULT SetDescription(LPOLESTR szDescription) override { return Assign(m_description, szDescription); }
    HRESULT SetHelpFile(LPOLESTR szHelpFile) override { return Assign(m_helpFile, szHelpFile); }
    HRESULT SetHelpContext(DWORD dwHelpContext) override
    {
        m_helpContext = dwHelpContext;
        return S_OK;
    }

private:
    ~ErrorObject() override
    {
        SysFreeString(m_source);
        SysFreeString(m_description);
        SysFreeString(m_helpFile);
    }

    // Hands out a fresh BSTR that the caller frees. A text that was never set comes back as null
    // with S_OK.
    static HRESULT Copy(BSTR from, BSTR* to)
    {
        if (to == nullptr)
            return E_POINTER;
        *to = from != nullptr ? SysAllocStringLen(from, SysStringLen(from)) : nullptr;
        return from != nullptr && *to == nullptr ? E_OUTOFMEMORY : S_OK;
    }
    static HRESULT Assign(BSTR& field, LPCOLESTR text)
    {
        // The copy is made before the old text is freed, so running out of memory leaves the field
        // as it was. Null text clears the field.
        BSTR copy = SysAllocString(text);
        if (text != nullptr && copy == nullptr)
            return E_OUTOFMEMORY;
        SysFreeString(field);
        field = copy;
        return S_OK;
    }

    GUID m_guid{};
    BSTR m_source = nullptr;
    BSTR m_description = nullptr;
    BSTR m_helpFile = nullptr;
    DWORD m_helpContext = 0;
};

// The thread's error object; released when the thread ends.
struct ThreadErrorInfo {
    // Holds one reference, or null when no error is pending.
    IErrorInfo* info = nullptr;
    ~ThreadErrorInfo()
    {
        if (info != nullptr)
            info->Release();
    }
};

thread_local ThreadErrorInfo t_errorInfo;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo)
{
    if (pperrinfo == nullptr)
        return E_POINTER;
    ErrorObject* object = new (std::nothrow) ErrorObject;
    *pperrinfo = object;
    // The caller's pointer has already been set to null at this point.
    if (object == nullptr)
        return E_OUTOFMEMORY;
    object->AddRef();
    return S_OK;
}

HRESULT SetErrorInfo(ULONG /*dwReserved*/, IErrorInfo* perrinfo)
{
    // The new object is referenced before the old one is released, so setting the object that is
    // already current does not destroy it. Null just clears the slot.
    if (perrinfo != nullptr)
        perrinfo->AddRef();
    IErrorInfo* previous = t_errorInfo.info;
    // The slot is updated before Release, so code run by the old object's destruction already sees
    // the new state.
    t_errorInfo.info = perrinfo;
    if (previous != nullptr)
        previous->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG /*dwReserved*/, IErrorInfo** pperrinfo)
{
    if (pperrinfo == nullptr)
        return E_POINTER;
    *pperrinfo = t_errorInfo.info;
    // The slot's reference moves to the caller, hence no AddRef. Reading consumes the error: a
    // second call gives S_FALSE.
    t_errorInfo.info = nullptr;
    return *pperrinfo != nullptr ? S_OK : S_FALSE;
}

namespace com {

// Returns hr on each path, so a method can end with a return of this call. Reporting is best
// effort: if no error object can be made, the thread's current one stays in place.
HRESULT ReportError(REFCLSID clsid, REFIID iid, HRESULT hr, LPCOLESTR description)
{
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)))
        return hr;
    // 38 characters of braced GUID text plus the terminator.
    OLECHAR source[39];
    StringFromGUID2(clsid, source, 39);
    // The GUID names the interface that failed, while the source text names the class.
    create->SetGUID(iid);
    create->SetSource(source);
    // The cast only satisfies the signature; ErrorObject copies the text and does not write to it.
    create->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        // SetErrorInfo took its own reference, so the local ones are given up here and below.
        info->Release();
    }
    create->Release();
    return hr;
}

}  // namespace com
