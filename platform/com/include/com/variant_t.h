// _variant_t: an owned VARIANT, made from the values the client passes and
// read back through VariantChangeType; a failed conversion raises.
#pragma once

#include "com/bstr_t.h"

// Adds no data members, so assigning through VARIANT& moves the complete value. Ownership travels
// with those bits: whichever side is left behind has to be reset with VariantInit, or both would
// free the same string or interface.
class _variant_t : public tagVARIANT {
public:
    _variant_t() noexcept { VariantInit(this); }
    _variant_t(const VARIANT& v)
    {
        // VariantCopy clears its destination first, so vt has to be valid before the call; an
        // uninitialised vt could make it free a garbage pointer.
        VariantInit(this);
        Check(VariantCopy(this, &v));
    }
    _variant_t(const VARIANT* v)
    {
        VariantInit(this);
        if (v == nullptr)
            _com_issue_error(E_POINTER);
        Check(VariantCopy(this, v));
    }
    _variant_t(const _variant_t& v) : _variant_t(static_cast<const VARIANT&>(v)) {}
    // The source is re-initialised, not cleared: clearing would release the string or interface
    // that this variant has just taken over.
    _variant_t(_variant_t&& v) noexcept : tagVARIANT(v) { VariantInit(&v); }
    // Takes v over (leaving it VT_EMPTY) when !fCopy.
    _variant_t(VARIANT& v, bool fCopy)
    {
        VariantInit(this);
        if (fCopy) {
            Check(VariantCopy(this, &v));
        } else {
            static_cast<VARIANT&>(*this) = v;
            VariantInit(&v);
        }
    }
    // VT_I2, or VT_BOOL.
    _variant_t(short s, VARTYPE vtSrc = VT_I2) { SetInteger(s, vtSrc); }
    // VT_I4 by default; VT_INT, VT_I2 and VT_BOOL when asked.
    _variant_t(int i, VARTYPE vtSrc = VT_I4) { SetInteger(i, vtSrc); }
    // The 32-bit LONG of the interfaces, whatever the width of long here.
    _variant_t(long l, VARTYPE vtSrc = VT_I4) { SetInteger(static_cast<LONG>(l), vtSrc); }
    // VT_R8, or VT_DATE.
    _variant_t(double d, VARTYPE vtSrc = VT_R8)
    {
        VariantInit(this);
        // VT_DATE is stored as a double in the same union slot, so dblVal serves both types.
        if (vtSrc != VT_R8 && vtSrc != VT_DATE)
            _com_issue_error(E_INVALIDARG);
        vt = vtSrc;
        dblVal = d;
    }
    _variant_t(bool b) noexcept
    {
        VariantInit(this);
        vt = VT_BOOL;
        // VARIANT_TRUE is -1, not 1, so a bool must not be stored directly.
        boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    }
    _variant_t(const char* s) { SetText(_bstr_t(s)); }
    _variant_t(const wchar_t* s) { SetText(_bstr_t(s)); }
    _variant_t(const _bstr_t& s) { SetText(s); }
    // With fAddRef false the caller's reference is handed over, and the destructor's VariantClear
    // releases it. A null pointer still gives VT_DISPATCH.
    _variant_t(IDispatch* p, bool fAddRef = true) noexcept
    {
        VariantInit(this);
        vt = VT_DISPATCH;
        pdispVal = p;
        if (p != nullptr && fAddRef)
            p->AddRef();
    }
    _variant_t(IUnknown* p, bool fAddRef = true) noexcept
    {
        VariantInit(this);
        vt = VT_UNKNOWN;
        punkVal = p;
        if (p != nullptr && fAddRef)
            p->AddRef();
    }
    ~_variant_t() { VariantClear(this); }

    _variant_t& operator=(const _variant_t& v)
    {
        if (this != &v)
            Check(VariantCopy(this, &v));
        return *this;
    }
    _variant_t& operator=(_variant_t&& v) noexcept
    {
        if (this != &v) {
            // The old value goes first, since the struct assignment below would overwrite its
            // pointer without freeing it.
            VariantClear(this);
            static_cast<VARIANT&>(*this) = v;
            VariantInit(&v);
        }
        return *this;
    }
    _variant_t& operator=(const VARIANT& v)
    {
        Check(VariantCopy(this, &v));
        return *this;
    }
    // Builds a temporary with the matching constructor, then move-assigns it. If construction
    // raises, this variant keeps its old value.
    template <typename T>
    _variant_t& operator=(const T& value)
        requires requires { _variant_t(value); }
    {
        return *this = _variant_t(value);
    }

    // Conversions; each raises the failing HRESULT (DISP_E_TYPEMISMATCH,
    // DISP_E_OVERFLOW) when the value does not convert.
    operator short() const { return Converted(VT_I2).iVal; }
    operator int() const { return Converted(VT_I4).lVal; }
    operator long() const { return Converted(VT_I4).lVal; }
    operator double() const { return Converted(VT_R8).dblVal; }
    // Compares with VARIANT_FALSE, so VARIANT_TRUE (-1) reads as true.
    operator bool() const { return Converted(VT_BOOL).boolVal != VARIANT_FALSE; }
    operator _bstr_t() const
    {
        _variant_t text = Converted(VT_BSTR);
        // The second argument asks for a copy, because text frees its own BSTR on return.
        return _bstr_t(text.bstrVal, true);
    }
    // AddRef'd for the caller.
    operator IDispatch*() const
    {
        _variant_t object = Converted(VT_DISPATCH);
        IDispatch* p = object.pdispVal;
        // Marking the temporary empty keeps its destructor from releasing the interface, so the
        // reference obtained by the conversion passes to the caller.
        object.vt = VT_EMPTY;
        return p;
    }
    operator IUnknown*() const
    {
        _variant_t object = Converted(VT_UNKNOWN);
        IUnknown* p = object.punkVal;
        object.vt = VT_EMPTY;
        return p;
    }

    void Clear() { Check(VariantClear(this)); }
    // Converts in place, or from `src` into this.
    void ChangeType(VARTYPE vartype, const _variant_t* src = nullptr)
    {
        Check(VariantChangeType(this, src != nullptr ? src : this, 0, vartype));
    }
    void Attach(VARIANT& v)
    {
        // Clearing comes first: if it raises, v still owns its value. v must be a different
        // variant, as its value would otherwise be dropped before it is taken.
        Clear();
        static_cast<VARIANT&>(*this) = v;
        VariantInit(&v);
    }
    VARIANT Detach() noexcept
    {
        // The copy is a plain VARIANT without a destructor, so the caller has to clear it.
        VARIANT v = *this;
        VariantInit(this);
        return v;
    }
    VARIANT& GetVARIANT() noexcept { return *this; }
    // For an out parameter: clears the value and hands out the variant.
    VARIANT* GetAddress()
    {
        // The callee writes over the variant without freeing what it held.
        Clear();
        return this;
    }

private:
    static void Check(HRESULT hr)
    {
        if (FAILED(hr))
            _com_issue_error(hr);
    }
    // Decides the accepted types for the short, int and long constructors alike. Only VT_I2 is
    // range-checked: 40000 raises DISP_E_OVERFLOW, while VT_BOOL turns 5 into VARIANT_TRUE.
    void SetInteger(LONG value, VARTYPE vtSrc)
    {
        VariantInit(this);
        switch (vtSrc) {
        case VT_I4:
            lVal = value;
            break;
        case VT_INT:
            intVal = value;
            break;
        case VT_I2:
            if (value < -32768 || value > 32767)
                _com_issue_error(DISP_E_OVERFLOW);
            iVal = static_cast<SHORT>(value);
            break;
        case VT_BOOL:
            boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        default:
            _com_issue_error(E_INVALIDARG);
        }
        vt = vtSrc;
    }
    void SetText(const _bstr_t& s)
    {
        VariantInit(this);
        // Copying by length keeps embedded null characters. Empty text still yields a non-null,
        // zero-length BSTR, so a null result means the allocation failed.
        BSTR text = SysAllocStringLen(s, s.length());
        if (text == nullptr)
            _com_issue_error(E_OUTOFMEMORY);
        vt = VT_BSTR;
        bstrVal = text;
    }
    // Converts into a fresh variant, so this one stays unchanged whether or not the conversion
    // succeeds.
    _variant_t Converted(VARTYPE wanted) const
    {
        _variant_t result;
        Check(VariantChangeType(&result, this, 0, wanted));
        return result;
    }
};
