/*
 * Keeps named VARIANT values in the order in which their names were first put, and hands them out
 * by name or by index. The COM methods run inside Guarded, enter through Enter or EnterGetter, and
 * then work on m_values, which is touched under m_lock apart from its construction. Set and
 * ClearAll own the stored copies and free them with VariantClear. ParamsOwner gives an engine
 * object such a list as its parameters.
 */
#include "attr_list.h"

namespace zoph {

AttrList::AttrList(const wchar_t* objectClass) : EngineObject(objectClass, CLSID_ZophAttrList, __uuidof(IZophAttrList))
{
}

AttrList::~AttrList()
{
    ClearAll();
}

HRESULT AttrList::get_Value(BSTR name, VARIANT* value)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(value, L"get_Value", {ArgText(name)});
        if (FAILED(hr))
            return hr;
        Get(ArgText(name), *value);  // stays VT_EMPTY for a name without a value
        return S_OK;
    });
}

HRESULT AttrList::put_Value(BSTR name, VARIANT value)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"put_Value", {ArgText(name), ValueText(value)});
        if (FAILED(hr))
            return hr;
        Set(ArgText(name), value);
        return S_OK;
    });
}

HRESULT AttrList::raw_Clear()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Clear");
        if (FAILED(hr))
            return hr;
        ClearAll();
        return S_OK;
    });
}

HRESULT AttrList::get_Count(LONG* count)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(count, L"get_Count");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        return GetOut(count, static_cast<LONG>(m_values.size()));
    });
}

HRESULT AttrList::get_Name(LONG index, BSTR* name)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(name, L"get_Name", {ArgText(index)});
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        // With two values, 0 and 1 pass and 2 fails; an empty list refuses every index.
        if (index < 0 || static_cast<size_t>(index) >= m_values.size())
            return Fail(E_INVALIDARG, L"no value at this index");
        return GetOut(name, m_values[static_cast<size_t>(index)].first);
    });
}

Params AttrList::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    Params params;
    for (const auto& [name, value] : m_values)
        params.emplace_back(name, ValueText(value));
    return params;
}

// The caller must pass an initialised VARIANT, because VariantCopy clears the target before
// filling it. False means no such name or a failed copy.
bool AttrList::Get(const std::wstring& name, VARIANT& value) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& entry : m_values) {
        if (entry.first == name)
            return SUCCEEDED(VariantCopy(&value, &entry.second));
    }
    return false;
}

// A known name keeps its index: after putting a, b and a again, the count is 2 and a is still at
// 0.
void AttrList::Set(const std::wstring& name, const VARIANT& value)
{
    VARIANT copy;
    VariantInit(&copy);
    // Copying before the lock and the clearing of the old value leaves the list unchanged if the
    // copy fails.
    if (FAILED(VariantCopy(&copy, &value)))
        throw std::bad_alloc();
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& entry : m_values) {
        if (entry.first == name) {
            VariantClear(&entry.second);
            entry.second = copy;
            return;
        }
    }
    try {
        m_values.emplace_back(name, copy);
    } catch (...) {
        // The vector did not take the copy, so it is still ours to free.
        VariantClear(&copy);
        throw;
    }
}

void AttrList::ClearAll()
{
    // The values are swapped out and cleared after the lock is released, since clearing may
    // release an object whose code calls back into this list, and std::mutex is not recursive.
    std::vector<std::pair<std::wstring, VARIANT>> values;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        values.swap(m_values);
    }
    for (auto& entry : values)
        VariantClear(&entry.second);
}

ParamsOwner::ParamsOwner(const wchar_t* objectClass, const wchar_t* paramsClass, REFCLSID clsid, REFIID iid)
    : EngineObject(objectClass, clsid, iid), m_params(new AttrList(paramsClass))
{
}

HRESULT ParamsOwner::ParamsOut(IZophAttrList** params) const
{
    const HRESULT hr = EnterGetter(params, L"get_Params");
    return FAILED(hr) ? hr : GetOut(params, m_params.get());
}

// A value that cannot be converted to VT_BSTR gives an empty text, the same as an empty string
// does.
std::wstring TextOf(const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return std::wstring();
    std::wstring result = ArgText(text.bstrVal);
    VariantClear(&text);
    return result;
}

}  // namespace zoph
