// The login area: the login to the login server and its answer, the
// commands run on that server, and the reports that another terminal took
// the account.
#pragma once

#include "zoph/common.h"

// The login to the login server. Its answer comes as one event.
COM_INTERFACE(IZophLogin, "2A363090-4F1B-4B8A-B304-52D8D0C62293") : public IDispatch
{
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    virtual HRESULT get_MaxErrors(LONG* count) = 0;
    virtual HRESULT put_MaxErrors(LONG count) = 0;
    virtual HRESULT raw_SetServer(BSTR host, LONG port) = 0;
    virtual HRESULT raw_LoginAsync(BSTR user, BSTR pswd) = 0;
    // Fails when no login is running.
    virtual HRESULT raw_Abort() = 0;

    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    LONG GetMaxErrors()
    {
        LONG count = 0;
        zoph::detail::Check(this, get_MaxErrors(&count));
        return count;
    }
    void PutMaxErrors(LONG count) { zoph::detail::Check(this, put_MaxErrors(count)); }
    HRESULT SetServer(const _bstr_t& host, LONG port) { return zoph::detail::Check(this, raw_SetServer(host, port)); }
    HRESULT LoginAsync(const _bstr_t& user, const _bstr_t& pswd)
    {
        return zoph::detail::Check(this, raw_LoginAsync(user, pswd));
    }
    HRESULT Abort() { return zoph::detail::Check(this, raw_Abort()); }
};
_COM_SMARTPTR_TYPEDEF(IZophLogin, __uuidof(IZophLogin));

COM_INTERFACE(IZophLoginEvents, "D46E7217-B07F-4D66-8818-B46C133B74FE") : public IDispatch
{
    // result answers IZophDataSet.
    virtual HRESULT OnSuccess(IDispatch * result) = 0;
    virtual HRESULT OnFail(LONG statusCode, LONG errorCode) = 0;
};
COM_EVENT_ADAPTER(IZophLoginEvents, (OnSuccess, (IDispatch*)), (OnFail, (LONG, LONG)));

// A named command run on the login server, synchronously.
COM_INTERFACE(IZophCmd, "BA223435-4262-47D5-92F9-F197BB9029EE") : public IDispatch
{
    virtual HRESULT raw_SetServer(BSTR host, LONG port) = 0;
    // Kept from one command to the next until cleared.
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    virtual HRESULT raw_Execute(BSTR name, VARIANT_BOOL* ok) = 0;
    // What the last command answered.
    virtual HRESULT get_Result(IZophAttrList** result) = 0;
    virtual HRESULT get_errorCode(LONG* code) = 0;

    HRESULT SetServer(const _bstr_t& host, LONG port) { return zoph::detail::Check(this, raw_SetServer(host, port)); }
    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    VARIANT_BOOL Execute(const _bstr_t& name)
    {
        VARIANT_BOOL ok = VARIANT_FALSE;
        zoph::detail::Check(this, raw_Execute(name, &ok));
        return ok;
    }
    IZophAttrListPtr GetResult()
    {
        IZophAttrList* result = nullptr;
        zoph::detail::Check(this, get_Result(&result));
        return zoph::detail::Take<IZophAttrListPtr>(result);
    }
    LONG GeterrorCode()
    {
        LONG code = 0;
        zoph::detail::Check(this, get_errorCode(&code));
        return code;
    }
};
_COM_SMARTPTR_TYPEDEF(IZophCmd, __uuidof(IZophCmd));

// Reports that another terminal took the account.
COM_INTERFACE(IZophVCH, "FFEB47A8-1382-4151-A50F-1262513AC0AE") : public IDispatch{};
_COM_SMARTPTR_TYPEDEF(IZophVCH, __uuidof(IZophVCH));

COM_INTERFACE(IZophVCHEvents, "D93236F0-81FE-486E-9C51-5ABB6A26064D") : public IDispatch
{
    virtual HRESULT OnKick() = 0;
};
COM_EVENT_ADAPTER(IZophVCHEvents, (OnKick, ()));
