// The settings store: the file in which the client keeps its numbers,
// servers and login settings.
#pragma once

#include "zoph/common.h"

// A settings store file: values and lists of texts, both named, in two
// separate name spaces, encrypted with the store's password. A failing
// call on the file answers one of the ZOPH_E_STORE_ codes (common.h) when
// the file itself is the cause. A value keeps the type it was put with: a text
// (SetValue, or PutValue of a text) reads back as VT_BSTR, a number as the
// number it was, and GetValueStr gives any value as text. The comment on
// each method is its slot, counted from the first method of IUnknown; the
// reserved slots answer E_NOTIMPL.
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
    // The calls between BeginTrans and CommitTrans change the file whole or
    // not at all, also when the program ends half way; RollbackTrans undoes
    // them. They nest; Close undoes what was not committed.
    virtual HRESULT raw_BeginTrans() = 0;  // 14
    virtual HRESULT raw_CommitTrans() = 0;  // 15
    virtual HRESULT raw_RollbackTrans() = 0;  // 16
    virtual HRESULT Reserved17() = 0;
    virtual HRESULT raw_GetValueStr(BSTR name, BSTR defaultText, BSTR* text) = 0;  // 18
    virtual HRESULT raw_SetValue(BSTR name, BSTR text) = 0;  // 19
    // The value as it was put; VT_EMPTY when there is none.
    virtual HRESULT raw_GetValue(BSTR name, VARIANT* value) = 0;  // 20
    // A text, number (VT_I2, VT_I4, VT_INT, VT_R8), truth or date.
    virtual HRESULT raw_PutValue(BSTR name, VARIANT value) = 0;  // 21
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
    HRESULT BeginTrans() { return zoph::detail::Check(this, raw_BeginTrans()); }
    HRESULT CommitTrans() { return zoph::detail::Check(this, raw_CommitTrans()); }
    HRESULT RollbackTrans() { return zoph::detail::Check(this, raw_RollbackTrans()); }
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
    _variant_t GetValue(const _bstr_t& name)
    {
        VARIANT value;
        VariantInit(&value);
        zoph::detail::Check(this, raw_GetValue(name, &value));
        return _variant_t(value, false);
    }
    HRESULT PutValue(const _bstr_t& name, const _variant_t& value)
    {
        return zoph::detail::Check(this, raw_PutValue(name, value));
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
