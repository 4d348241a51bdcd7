/*
 * Keeps a fixed list of reply elements beside named values that can change, and writes both out as
 * one XML text, the reply first. The COM methods record and check a call, then store or read
 * through Set and Get, which can also be called directly. Set does not repeat the name and type
 * checks of put_Value. The lock guards the values alone; the reply is const and is read without
 * it.
 */
#include "data_set.h"

#include "attr_list.h"
#include "reply_xml.h"

namespace zoph {

namespace {

// The types a value of a set may have: those that have a text.
bool HasText(VARTYPE vt)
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
        return true;
    default:
        return false;
    }
}

}  // namespace

DataSet::DataSet(std::vector<script::ReplyElement> reply)
    : EngineObject(L"ZophDataSet", CLSID_ZophLogin, __uuidof(IZophDataSet)), m_reply(std::move(reply))
{
}

DataSet::~DataSet()
{
    // The vector does not free what a VARIANT owns, such as a BSTR, so each stored copy is cleared
    // by hand.
    for (auto& entry : m_values)
        VariantClear(&entry.second);
}

HRESULT DataSet::raw_ToXml(BSTR root, BSTR* xml)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(xml, L"ToXml", {ArgText(root)});
        if (FAILED(hr))
            return hr;
        std::vector<script::ReplyElement> children = m_reply;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (const auto& [name, value] : m_values)
                children.push_back(script::ReplyElement{name, {}, TextOf(value), {}});
        }
        std::wstring text;
        if (!ReplyXml(ArgText(root), children, text))
            return Fail(E_INVALIDARG, L"the root or a reply element has no XML name");
        return GetOut(xml, text);
    });
}

HRESULT DataSet::get_Value(BSTR name, VARIANT* value)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(value, L"get_Value", {ArgText(name)});
        if (FAILED(hr))
            return hr;
        // EnterGetter has already initialised the target, which VariantCopy needs because it
        // clears the target before copying.
        Get(ArgText(name), *value);  // stays VT_EMPTY for a name without a value
        return S_OK;
    });
}

HRESULT DataSet::put_Value(BSTR name, VARIANT value)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"put_Value", {ArgText(name), ValueText(value)});
        if (FAILED(hr))
            return hr;
        // Checked on the way in, because ToXml later uses the name as an element name.
        if (!IsXmlName(ArgText(name)))
            return Fail(E_INVALIDARG, L"a value's name must be an XML name");
        if (!HasText(value.vt))
            return Fail(E_INVALIDARG, L"the value is not a number, truth, date or text");
        Set(ArgText(name), value);
        return S_OK;
    });
}

bool DataSet::Get(const std::wstring& name, VARIANT& value) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const auto& entry : m_values) {
        if (entry.first == name)
            return SUCCEEDED(VariantCopy(&value, &entry.second));
    }
    return false;
}

void DataSet::Set(const std::wstring& name, const VARIANT& value)
{
    // Copied before the old value is touched, so a failed copy leaves the set unchanged.
    VARIANT copy;
    VariantInit(&copy);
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
    // If the vector cannot grow, nothing owns the copy yet, so it is cleared here.
    try {
        m_values.emplace_back(name, copy);
    } catch (...) {
        VariantClear(&copy);
        throw;
    }
}

}  // namespace zoph
