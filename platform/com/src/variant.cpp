// VARIANT life cycle and conversions.
#include "com/interfaces.h"

#include "calendar.h"
#include "value_text.h"

#include <cmath>
#include <new>
#include <string>

namespace {

// The types whose resources this file knows how to copy and free; the functions at the end refuse
// other types with DISP_E_BADVARTYPE. A new type that owns something also needs its own branch in
// VariantClear and VariantCopy.
bool IsSupported(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_R8:
    case VT_DATE:
    case VT_BOOL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return true;
    default:
        return false;
    }
}

bool IsNumeric(VARTYPE vt)
{
    // Dates and booleans count as numbers, so they convert to and from the others through a
    // double.
    return vt == VT_I2 || vt == VT_I4 || vt == VT_INT || vt == VT_R8 || vt == VT_DATE || vt == VT_BOOL;
}

double NumericValue(const VARIANT& v)
{
    switch (v.vt) {
    case VT_I2:
        return v.iVal;
    case VT_I4:
        return v.lVal;
    case VT_INT:
        return v.intVal;
    case VT_R8:
        return v.dblVal;
    case VT_DATE:
        return v.date;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so true converts to the number -1, not 1.
        return v.boolVal;
    default:
        return 0;
    }
}

// Halves go to the even neighbour, as automation rounds.
double RoundHalfEven(double value)
{
    // floor goes towards minus infinity, so the rest is never negative: 2.5 gives 2, 3.5 gives 4,
    // and -2.5 has floor -3, rest 0.5 and gives -2.
    const double floor = std::floor(value);
    const double rest = value - floor;
    if (rest > 0.5)
        return floor + 1;
    if (rest < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

HRESULT NumberTo(double value, VARTYPE vt, VARIANT& out)
{
    // NaN compares false with both limits below, so it would pass the range checks and reach the
    // integer casts.
    if (std::isnan(value))
        return DISP_E_OVERFLOW;
    out.vt = vt;
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_INT: {
        // The range is checked after rounding and before the cast, which is undefined for values
        // that do not fit. For VT_I2, 32767.4 becomes 32767, while 32767.5 becomes 32768 and
        // overflows.
        const double rounded = RoundHalfEven(value);
        const double low = vt == VT_I2 ? -32768.0 : -2147483648.0;
        const double high = vt == VT_I2 ? 32767.0 : 2147483647.0;
        if (rounded < low || rounded > high)
            return DISP_E_OVERFLOW;
        if (vt == VT_I2)
            out.iVal = static_cast<SHORT>(rounded);
        else if (vt == VT_I4)
            out.lVal = static_cast<LONG>(rounded);
        else
            out.intVal = static_cast<INT>(rounded);
        return S_OK;
    }
    case VT_R8:
        out.dblVal = value;
        return S_OK;
    case VT_DATE:
        if (value < com::calendar::kMinDate || value > com::calendar::kMaxDate)
            return DISP_E_OVERFLOW;
        out.date = value;
        return S_OK;
    case VT_BOOL:
        out.boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT TextTo(BSTR text, VARTYPE vt, VARIANT& out)
{
    // A null BSTR is read as empty text; SysStringLen returns 0 for it.
    const std::wstring_view view(text != nullptr ? text : L"", SysStringLen(text));
    // Text that is no boolean word is tried as a number below, so "5" becomes VARIANT_TRUE.
    if (vt == VT_BOOL) {
        bool word = false;
        if (com::valuetext::ParseBoolWord(view, word))
            return NumberTo(word ? -1 : 0, vt, out);
    }
    // Text that is no date may still be a plain day count, such as "2.5".
    if (vt == VT_DATE) {
        double date = 0;
        if (com::valuetext::ParseDate(view, date))
            return NumberTo(date, vt, out);
    }
    double value = 0;
    if (!com::valuetext::ParseNumber(view, value))
        return DISP_E_TYPEMISMATCH;
    // ParseNumber accepts values too large for a double as infinite. They are refused here because
    // NumberTo would store infinity in a VT_R8.
    if (!std::isfinite(value))
        return DISP_E_OVERFLOW;
    return NumberTo(value, vt, out);
}

HRESULT ToText(const VARIANT& in, USHORT flags, VARIANT& out)
{
    std::wstring text;
    switch (in.vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_I2:
    case VT_I4:
    case VT_INT:
        text = std::to_wstring(static_cast<long>(NumericValue(in)));
        break;
    case VT_R8:
        text = com::valuetext::FormatNumber(in.dblVal);
        break;
    case VT_DATE:
        text = com::valuetext::FormatDate(in.date);
        // Empty text from FormatDate is taken as a date that cannot be written.
        if (text.empty())
            return DISP_E_OVERFLOW;
        break;
    case VT_BOOL:
        if ((flags & VARIANT_ALPHABOOL) != 0)
            text = in.boolVal != 0 ? L"True" : L"False";
        else
            text = in.boolVal != 0 ? L"-1" : L"0";
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    out.vt = VT_BSTR;
    out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return out.bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT ToInterface(const VARIANT& in, VARTYPE vt, VARIANT& out)
{
    if (in.vt != VT_DISPATCH && in.vt != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    IUnknown* object = in.vt == VT_DISPATCH ? in.pdispVal : in.punkVal;
    out.vt = vt;
    out.punkVal = nullptr;
    // A null pointer converts to a null pointer of the wanted interface type.
    if (object == nullptr)
        return S_OK;
    const IID& wanted = vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
    // QueryInterface adds the reference that `out` then owns; the source keeps its own.
    const HRESULT hr = object->QueryInterface(wanted, reinterpret_cast<void**>(&out.punkVal));
    if (FAILED(hr)) {
        out.vt = VT_EMPTY;
        out.punkVal = nullptr;
    }
    return hr;
}

// `in` and `vt` differ; builds the converted value into `out` (VT_EMPTY).
HRESULT Convert(const VARIANT& in, USHORT flags, VARTYPE vt, VARIANT& out)
{
    if (vt == VT_BSTR)
        return ToText(in, flags, out);
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN)
        return ToInterface(in, vt, out);
    // Only VT_EMPTY converts to VT_NULL. VT_EMPTY as a target falls through to the mismatch below.
    if (vt == VT_NULL) {
        if (in.vt != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
    }
    if (!IsNumeric(vt))
        return DISP_E_TYPEMISMATCH;
    // An empty value counts as zero: 0, false or day 0.
    if (in.vt == VT_EMPTY)
        return NumberTo(0, vt, out);
    if (IsNumeric(in.vt))
        return NumberTo(NumericValue(in), vt, out);
    if (in.vt == VT_BSTR)
        return TextTo(in.bstrVal, vt, out);
    return DISP_E_TYPEMISMATCH;
}

}  // namespace

void VariantInit(VARIANTARG* pvarg)
{
    if (pvarg == nullptr)
        return;
    // Frees nothing, so a VARIANT that still owns a string or interface must go through
    // VariantClear instead.
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
    pvarg->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (pvarg == nullptr)
        return E_POINTER;
    if (!IsSupported(pvarg->vt))
        return DISP_E_BADVARTYPE;
    if (pvarg->vt == VT_BSTR)
        SysFreeString(pvarg->bstrVal);
    else if ((pvarg->vt == VT_DISPATCH || pvarg->vt == VT_UNKNOWN) && pvarg->punkVal != nullptr)
        pvarg->punkVal->Release();
    // Resetting to VT_EMPTY keeps a second clear from freeing the same string or interface again.
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    if (pvargDest == nullptr || pvargSrc == nullptr)
        return E_POINTER;
    if (pvargDest == pvargSrc)
        return S_OK;
    if (!IsSupported(pvargSrc->vt))
        return DISP_E_BADVARTYPE;
    // The duplicate is finished before the destination is cleared, so a failed allocation leaves
    // the destination unchanged.
    VARIANT copy = *pvargSrc;
    if (copy.vt == VT_BSTR && copy.bstrVal != nullptr) {
        // Copying by length keeps any null characters inside the string.
        copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (copy.bstrVal == nullptr)
            return E_OUTOFMEMORY;
    } else if ((copy.vt == VT_DISPATCH || copy.vt == VT_UNKNOWN) && copy.punkVal != nullptr) {
        copy.punkVal->AddRef();
    }
    // Reads the destination's type, so the destination must already be initialised. If it is
    // refused, the duplicate is released again.
    const HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt)
{
    if (pvargDest == nullptr || pvarSrc == nullptr)
        return E_POINTER;
    if (!IsSupported(pvarSrc->vt) || !IsSupported(vt))
        return DISP_E_BADVARTYPE;
    if (pvarSrc->vt == vt)
        return VariantCopy(pvargDest, pvarSrc);
    VARIANT converted;
    VariantInit(&converted);
    // Stands as the result if building the text throws.
    HRESULT hr = E_OUTOFMEMORY;
    try {
        hr = Convert(*pvarSrc, wFlags, vt, converted);
    } catch (const std::bad_alloc&) {
        // Nothing is thrown out of this library; the text was not made.
    }
    // The destination keeps its old value. `converted` needs no clearing, since no failing
    // conversion leaves it owning anything.
    if (FAILED(hr))
        return hr;
    // The source is read no more, so the destination may be the source.
    VariantClear(pvargDest);
    *pvargDest = converted;
    return S_OK;
}
