// The Zoph engine as the client's plug-ins see it: class ids, interfaces,
// their enumerations and event interfaces.
//
// Each method is the engine's raw call (raw_X, get_X, put_X), which returns
// an HRESULT and, on failure, leaves the thread's error information. Beside
// it stands the calling module's wrapper (X, GetX, PutX), inline so that it
// is compiled into the plug-in: it raises _com_error, with the engine's
// description, in the caller's own module, so nothing is ever thrown across
// a module boundary.
#pragma once

#include "com/com.h"
#include "com/event_receiver.h"

// Classes, and the engine module that serves each.
// ZophUC
inline constexpr CLSID CLSID_ZophAttrList = com::GuidFromText("{9A376852-A8AA-4FAA-9E1F-5AB02D62D08E}");
inline constexpr CLSID CLSID_ZophRowSet = com::GuidFromText("{1B3D4826-AB37-4FDC-83F0-934251A75162}");
inline constexpr CLSID CLSID_ZophCallModule = com::GuidFromText("{985CE517-5B3E-40BD-AA75-B4FF1178181C}");
inline constexpr CLSID CLSID_ZophUserCfg = com::GuidFromText("{97166AD7-6410-44FF-AED0-00033D2FB064}");
inline constexpr CLSID CLSID_ZophCallLog = com::GuidFromText("{927934D0-07B8-4AD5-9CC9-FE89C6BF4AB8}");
inline constexpr CLSID CLSID_ZophCmd = com::GuidFromText("{F2319AC0-29B0-4413-B454-97C69F99C95C}");
inline constexpr CLSID CLSID_ZophLogin = com::GuidFromText("{98C95EED-1B86-4BC2-A2B5-F6F2915D8CCC}");
inline constexpr CLSID CLSID_ZophConfLog = com::GuidFromText("{A6F8025D-9636-4755-8424-B1553E8A1D31}");
inline constexpr CLSID CLSID_ZophCTCModule = com::GuidFromText("{D76396E3-F74D-493E-A53F-9263F6BA0B79}");
inline constexpr CLSID CLSID_ZophCTDModule = com::GuidFromText("{6F771D3B-8EA6-4CDC-BE13-847AE1F29C8F}");
inline constexpr CLSID CLSID_ZophErrMsg = com::GuidFromText("{DCF44CA7-8E7D-4922-BF50-758447B5AD60}");
inline constexpr CLSID CLSID_ZophSMS = com::GuidFromText("{B93D7C8C-508A-4940-AD2C-384DF0FA6F65}");
inline constexpr CLSID CLSID_ZophVCH = com::GuidFromText("{A9C74950-8792-4048-BBF7-568B54DF7DA9}");
// ZophMedia
inline constexpr CLSID CLSID_ZophAudio = com::GuidFromText("{5045D72B-6ED0-403A-949A-711258DEC564}");
inline constexpr CLSID CLSID_ZophVideo = com::GuidFromText("{A3E18701-190E-406B-AD13-24E14D825832}");
// ZophUSBPhone
inline constexpr CLSID CLSID_ZophUSBHandset = com::GuidFromText("{7E2CB0CC-0B63-4395-BE6C-C2675B07E21C}");

// The SIP stack's own state.
enum SIP_STACK_STATE : LONG {
    ZOPH_STACK_STATE_READY = 0,
    ZOPH_STACK_STATE_RUNNING = 1,
    ZOPH_STACK_STATE_SHUTDOWN = 2,
};

// The state of one registration (account, server, service type).
enum ZOPH_SIP_REG_STATE : LONG {
    ZOPH_REG_STATE_UNREGISTERED = 0,
    ZOPH_REG_STATE_REGISTERING = 1,
    ZOPH_REG_STATE_REGISTERED = 2,
    ZOPH_REG_STATE_DEREGISTERING = 3,
    ZOPH_REG_STATE_ERROR = 4,
    ZOPH_REG_STATE_RE_REGISTERED = 6,
};

namespace zoph::detail {

// Raises a failing hr in the calling module, with the description the
// engine object left when it vouches for errors of `Itf`.
template <typename Itf>
inline HRESULT Check(Itf* object, HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_errorex(hr, object, __uuidof(Itf));
    return hr;
}

// An interface handed out by a raw call, owned by the caller.
template <typename Ptr, typename Itf>
inline Ptr Take(Itf* raw)
{
    return Ptr(raw, false);
}

}  // namespace zoph::detail

// Named values of any VARIANT type, kept as given (VT_INT stays VT_INT).
// Names are exact: "isKicker" and "IsKicker" are two values.
COM_INTERFACE(IZophAttrList, "844457FC-B9C1-4ADE-9DFF-4CEA767D3E24") : public IDispatch
{
    // VT_EMPTY for a name that holds nothing.
    virtual HRESULT get_Value(BSTR name, VARIANT* value) = 0;
    virtual HRESULT put_Value(BSTR name, VARIANT value) = 0;
    virtual HRESULT raw_Clear() = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    // The names in the order they were first set.
    virtual HRESULT get_Name(LONG index, BSTR* name) = 0;

    _variant_t GetValue(const _bstr_t& name)
    {
        VARIANT value;
        VariantInit(&value);
        zoph::detail::Check(this, get_Value(name, &value));
        return _variant_t(value, false);
    }
    void PutValue(const _bstr_t& name, const _variant_t& value) { zoph::detail::Check(this, put_Value(name, value)); }
    HRESULT Clear() { return zoph::detail::Check(this, raw_Clear()); }
    LONG GetCount()
    {
        LONG count = 0;
        zoph::detail::Check(this, get_Count(&count));
        return count;
    }
    _bstr_t GetName(LONG index)
    {
        BSTR name = nullptr;
        zoph::detail::Check(this, get_Name(index, &name));
        return _bstr_t(name, false);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophAttrList, __uuidof(IZophAttrList));

// Rows of records; its operations come with the stores that use them.
COM_INTERFACE(IZophRowSet, "DC0D0C1D-C150-495B-A0B8-8F1F363DCF69") : public IDispatch{};
_COM_SMARTPTR_TYPEDEF(IZophRowSet, __uuidof(IZophRowSet));

// A result of the engine as named values.
COM_INTERFACE(IZophDataSet, "7A19899E-8687-4D50-828B-5128B0E58F19") : public IDispatch
{
    // The values as an XML document whose root element is named `root`;
    // texts and attribute values escaped.
    virtual HRESULT raw_ToXml(BSTR root, BSTR* xml) = 0;

    _bstr_t ToXml(const _bstr_t& root)
    {
        BSTR xml = nullptr;
        zoph::detail::Check(this, raw_ToXml(root, &xml));
        return _bstr_t(xml, false);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophDataSet, __uuidof(IZophDataSet));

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

// The process's one SIP stack and its registrations, each named by
// (user, server address, port, service type).
COM_INTERFACE(IZophSipStack, "18B3CB6F-D570-4E74-8E1C-BC91556487EC") : public IDispatch
{
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    virtual HRESULT raw_GetState(SIP_STACK_STATE* state) = 0;
    virtual HRESULT raw_Start() = 0;
    virtual HRESULT raw_Stop() = 0;
    // Appends the stack's lines to the file; a password is never written.
    virtual HRESULT raw_StartLog(BSTR path) = 0;
    virtual HRESULT raw_AddReg(BSTR user, BSTR addr, LONG port, LONG servType, BSTR pswd) = 0;
    // A registration that does not exist is no error.
    virtual HRESULT raw_DelReg(BSTR user, BSTR addr, LONG port, LONG servType) = 0;
    virtual HRESULT raw_GetRegState(BSTR user, BSTR addr, LONG port, LONG servType, ZOPH_SIP_REG_STATE* state) = 0;
    virtual HRESULT raw_GetRegErrorCode(BSTR user, BSTR addr, LONG port, LONG servType, LONG* code) = 0;

    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    SIP_STACK_STATE GetState()
    {
        SIP_STACK_STATE state = ZOPH_STACK_STATE_READY;
        zoph::detail::Check(this, raw_GetState(&state));
        return state;
    }
    HRESULT Start() { return zoph::detail::Check(this, raw_Start()); }
    HRESULT Stop() { return zoph::detail::Check(this, raw_Stop()); }
    HRESULT StartLog(const _bstr_t& path) { return zoph::detail::Check(this, raw_StartLog(path)); }
    HRESULT AddReg(const _bstr_t& user, const _bstr_t& addr, LONG port, LONG servType, const _bstr_t& pswd)
    {
        return zoph::detail::Check(this, raw_AddReg(user, addr, port, servType, pswd));
    }
    HRESULT DelReg(const _bstr_t& user, const _bstr_t& addr, LONG port, LONG servType)
    {
        return zoph::detail::Check(this, raw_DelReg(user, addr, port, servType));
    }
    ZOPH_SIP_REG_STATE GetRegState(const _bstr_t& user, const _bstr_t& addr, LONG port, LONG servType)
    {
        ZOPH_SIP_REG_STATE state = ZOPH_REG_STATE_UNREGISTERED;
        zoph::detail::Check(this, raw_GetRegState(user, addr, port, servType, &state));
        return state;
    }
    LONG GetRegErrorCode(const _bstr_t& user, const _bstr_t& addr, LONG port, LONG servType)
    {
        LONG code = 0;
        zoph::detail::Check(this, raw_GetRegErrorCode(user, addr, port, servType, &code));
        return code;
    }
};
_COM_SMARTPTR_TYPEDEF(IZophSipStack, __uuidof(IZophSipStack));

COM_INTERFACE(IZophStackEvents, "D9FDEEDD-A33A-409B-B8FF-B1916DF0F9D5") : public IDispatch
{
    // A registration changed; regState is the report's own, which the
    // stack's GetRegState may not share.
    virtual HRESULT OnRegChange(BSTR from, BSTR proxy, LONG servType, ZOPH_SIP_REG_STATE regState) = 0;
    virtual HRESULT OnNetStateChange(VARIANT_BOOL isOk) = 0;
};
COM_EVENT_ADAPTER(IZophStackEvents, (OnRegChange, (BSTR, BSTR, LONG, ZOPH_SIP_REG_STATE)),
                  (OnNetStateChange, (VARIANT_BOOL)));

// The owner of the SIP stack.
COM_INTERFACE(IZophSMS, "2F325D4E-0CE9-4966-96FE-F20698081EDD") : public IDispatch
{
    // The process's one stack; NULL when the engine has none.
    virtual HRESULT get_SipStack(IZophSipStack** stack) = 0;
    // Shuts the stack down and drops its registrations.
    virtual HRESULT raw_Stop() = 0;

    IZophSipStackPtr GetSipStack()
    {
        IZophSipStack* stack = nullptr;
        zoph::detail::Check(this, get_SipStack(&stack));
        return zoph::detail::Take<IZophSipStackPtr>(stack);
    }
    HRESULT Stop() { return zoph::detail::Check(this, raw_Stop()); }
};
_COM_SMARTPTR_TYPEDEF(IZophSMS, __uuidof(IZophSMS));

// Reports that another terminal took the account.
COM_INTERFACE(IZophVCH, "FFEB47A8-1382-4151-A50F-1262513AC0AE") : public IDispatch{};
_COM_SMARTPTR_TYPEDEF(IZophVCH, __uuidof(IZophVCH));

COM_INTERFACE(IZophVCHEvents, "D93236F0-81FE-486E-9C51-5ABB6A26064D") : public IDispatch
{
    virtual HRESULT OnKick() = 0;
};
COM_EVENT_ADAPTER(IZophVCHEvents, (OnKick, ()));

// Texts for the engine's error codes.
COM_INTERFACE(IZophErrMsg, "0FC123C1-0CBA-4326-91BB-B960E5E7E5C3") : public IDispatch
{
    // Empty for a code without a text.
    virtual HRESULT raw_GetErrMsg(LONG category, LONG code, BSTR* text) = 0;

    _bstr_t GetErrMsg(LONG category, LONG code)
    {
        BSTR text = nullptr;
        zoph::detail::Check(this, raw_GetErrMsg(category, code, &text));
        return _bstr_t(text, false);
    }
};
_COM_SMARTPTR_TYPEDEF(IZophErrMsg, __uuidof(IZophErrMsg));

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

// A settings store file: values and lists of texts, both named, in two
// separate name spaces. The comment on each method is its slot, counted
// from the first method of IUnknown; the reserved slots answer E_NOTIMPL.
COM_INTERFACE(IZophUserCfg, "DAEC69BD-EF77-461E-B11D-6EDC65ECE3CB") : public IDispatch
{
    // "Password": what Open checks the file against, or makes it with.
    virtual HRESULT get_Params(IZophAttrList** params) = 0;  // 7
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT raw_Open(BSTR path) = 0;  // 11
    virtual HRESULT raw_Close() = 0;  // 12
    virtual HRESULT raw_IsOpen(VARIANT_BOOL* open) = 0;  // 13
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT Reserved15() = 0;
    virtual HRESULT Reserved16() = 0;
    virtual HRESULT Reserved17() = 0;
    virtual HRESULT raw_GetValueStr(BSTR name, BSTR defaultText, BSTR* text) = 0;  // 18
    virtual HRESULT raw_SetValue(BSTR name, BSTR text) = 0;  // 19
    virtual HRESULT Reserved20() = 0;
    virtual HRESULT Reserved21() = 0;
    virtual HRESULT Reserved22() = 0;
    virtual HRESULT raw_InsertListItem(BSTR list, BSTR text, LONG position) = 0;  // 23
    virtual HRESULT raw_DeleteListItem(BSTR list, LONG position) = 0;  // 24
    virtual HRESULT raw_ClearList(BSTR list) = 0;  // 25
    virtual HRESULT raw_GetListItem(BSTR list, LONG position, BSTR* text) = 0;  // 26
    virtual HRESULT raw_SetListItem(BSTR list, LONG position, BSTR text) = 0;  // 27
    virtual HRESULT Reserved28() = 0;
    virtual HRESULT Reserved29() = 0;
    virtual HRESULT raw_GetListCount(BSTR list, LONG* count) = 0;  // 30
    virtual HRESULT Reserved31() = 0;
    virtual HRESULT Reserved32() = 0;
    virtual HRESULT Reserved33() = 0;
    virtual HRESULT Reserved34() = 0;
    virtual HRESULT Reserved35() = 0;
    virtual HRESULT Reserved36() = 0;
    virtual HRESULT Reserved37() = 0;
    virtual HRESULT raw_Flush() = 0;  // 38

    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    HRESULT Open(const _bstr_t& path) { return zoph::detail::Check(this, raw_Open(path)); }
    HRESULT Close() { return zoph::detail::Check(this, raw_Close()); }
    VARIANT_BOOL IsOpen()
    {
        VARIANT_BOOL open = VARIANT_FALSE;
        zoph::detail::Check(this, raw_IsOpen(&open));
        return open;
    }
    _bstr_t GetValueStr(const _bstr_t& name, const _bstr_t& defaultText)
    {
        BSTR text = nullptr;
        zoph::detail::Check(this, raw_GetValueStr(name, defaultText, &text));
        return _bstr_t(text, false);
    }
    HRESULT SetValue(const _bstr_t& name, const _bstr_t& text)
    {
        return zoph::detail::Check(this, raw_SetValue(name, text));
    }
    HRESULT InsertListItem(const _bstr_t& list, const _bstr_t& text, LONG position)
    {
        return zoph::detail::Check(this, raw_InsertListItem(list, text, position));
    }
    HRESULT DeleteListItem(const _bstr_t& list, LONG position)
    {
        return zoph::detail::Check(this, raw_DeleteListItem(list, position));
    }
    HRESULT ClearList(const _bstr_t& list) { return zoph::detail::Check(this, raw_ClearList(list)); }
    _bstr_t GetListItem(const _bstr_t& list, LONG position)
    {
        BSTR text = nullptr;
        zoph::detail::Check(this, raw_GetListItem(list, position, &text));
        return _bstr_t(text, false);
    }
    HRESULT SetListItem(const _bstr_t& list, LONG position, const _bstr_t& text)
    {
        return zoph::detail::Check(this, raw_SetListItem(list, position, text));
    }
    LONG GetListCount(const _bstr_t& list)
    {
        LONG count = 0;
        zoph::detail::Check(this, raw_GetListCount(list, &count));
        return count;
    }
    HRESULT Flush() { return zoph::detail::Check(this, raw_Flush()); }
};
_COM_SMARTPTR_TYPEDEF(IZophUserCfg, __uuidof(IZophUserCfg));
