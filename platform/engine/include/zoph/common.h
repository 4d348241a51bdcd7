// What every area of the engine shares: the class ids, how a plug-in's
// wrapper raises an engine error, named values, rows, results and error
// texts.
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

// Why a store's file failed a call, for the caller to tell its user; any
// other failure of a store is E_FAIL with a description.
// The file is no store of its kind and password, damaged, or no regular
// file of its own; it is left as it was.
inline constexpr HRESULT ZOPH_E_STORE_UNREADABLE = static_cast<HRESULT>(0x80040301);
// Another program holds the file for longer than the store waits.
inline constexpr HRESULT ZOPH_E_STORE_LOCKED = static_cast<HRESULT>(0x80040302);
// The disk is full or refuses writing or reading back.
inline constexpr HRESULT ZOPH_E_STORE_UNWRITABLE = static_cast<HRESULT>(0x80040303);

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

// Rows of records under numbered fields: what a store's query gives, and
// what a plug-in fills to name records (AddField, AddRow, then Data).
// Fields are named by their number, passed as an integer VARIANT (those of
// the conference-record store's rows also by their name, a text); rows
// count from 0.
COM_INTERFACE(IZophRowSet, "DC0D0C1D-C150-495B-A0B8-8F1F363DCF69") : public IDispatch
{
    virtual HRESULT get_RowCount(LONG* count) = 0;
    // VT_EMPTY for a field the row was never given.
    virtual HRESULT get_Data(LONG row, VARIANT field, VARIANT* value) = 0;
    virtual HRESULT put_Data(LONG row, VARIANT field, VARIANT value) = 0;
    // A new field under `name`: its number is the lowest no field has.
    virtual HRESULT raw_AddField(BSTR name, LONG* field) = 0;
    // A new empty row: its number.
    virtual HRESULT raw_AddRow(LONG* row) = 0;

    LONG GetRowCount()
    {
        LONG count = 0;
        zoph::detail::Check(this, get_RowCount(&count));
        return count;
    }
    _variant_t GetData(LONG row, const _variant_t& field)
    {
        VARIANT value;
        VariantInit(&value);
        zoph::detail::Check(this, get_Data(row, field, &value));
        return _variant_t(value, false);
    }
    void PutData(LONG row, const _variant_t& field, const _variant_t& value)
    {
        zoph::detail::Check(this, put_Data(row, field, value));
    }
    LONG AddField(const _bstr_t& name)
    {
        LONG field = 0;
        zoph::detail::Check(this, raw_AddField(name, &field));
        return field;
    }
    LONG AddRow()
    {
        LONG row = 0;
        zoph::detail::Check(this, raw_AddRow(&row));
        return row;
    }
};
_COM_SMARTPTR_TYPEDEF(IZophRowSet, __uuidof(IZophRowSet));

// A result or parameter set of the engine: named values, in the order
// first set, each kept with its type.
COM_INTERFACE(IZophDataSet, "7A19899E-8687-4D50-828B-5128B0E58F19") : public IDispatch
{
    // An XML document whose root element is named `root`: the set's
    // elements, then one child per value, named after it, holding its
    // text; texts and attribute values escaped.
    virtual HRESULT raw_ToXml(BSTR root, BSTR* xml) = 0;
    // VT_EMPTY for a name that holds nothing.
    virtual HRESULT get_Value(BSTR name, VARIANT* value) = 0;
    // The name must be an XML name and the value a number, truth, date or
    // text.
    virtual HRESULT put_Value(BSTR name, VARIANT value) = 0;

    _bstr_t ToXml(const _bstr_t& root)
    {
        BSTR xml = nullptr;
        zoph::detail::Check(this, raw_ToXml(root, &xml));
        return _bstr_t(xml, false);
    }
    _variant_t GetValue(const _bstr_t& name)
    {
        VARIANT value;
        VariantInit(&value);
        zoph::detail::Check(this, get_Value(name, &value));
        return _variant_t(value, false);
    }
    void PutValue(const _bstr_t& name, const _variant_t& value) { zoph::detail::Check(this, put_Value(name, value)); }
};
_COM_SMARTPTR_TYPEDEF(IZophDataSet, __uuidof(IZophDataSet));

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
