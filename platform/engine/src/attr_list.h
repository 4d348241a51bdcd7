// ZophAttrList: named values, in the order first set, each kept with its
// own type. Also the parameter and result lists of the other objects,
// which read them directly; ParamsOwner is the base of those that carry
// one.
#pragma once

#include "engine_object.h"

#include "com/object.h"

#include <mutex>

namespace zoph {

class AttrList final : public com::Object<IZophAttrList, com::SupportErrorInfo<IZophAttrList>, com::RunnableObject>,
                       public EngineObject {
public:
    // `objectClass` names the list in the call record: "ZophAttrList" for
    // one made by a plug-in, or "<owner>.Params".
    explicit AttrList(const wchar_t* objectClass = L"ZophAttrList");

    HRESULT get_Value(BSTR name, VARIANT* value) override;
    HRESULT put_Value(BSTR name, VARIANT value) override;
    HRESULT raw_Clear() override;
    HRESULT get_Count(LONG* count) override;
    HRESULT get_Name(LONG index, BSTR* name) override;

    // For the owner: the values as the call record shows them; one value.
    Params Snapshot() const;
    bool Get(const std::wstring& name, VARIANT& value) const;  // a copy; false when absent
    void Set(const std::wstring& name, const VARIANT& value);  // throws bad_alloc
    void ClearAll();

private:
    ~AttrList() override;

    mutable std::mutex m_lock;
    std::vector<std::pair<std::wstring, VARIANT>> m_values;
};

// The base of the engine objects that carry a parameter list: the list,
// named "<class>.Params" in the call record, read directly by the object
// and handed out by its get_Params.
class ParamsOwner : public EngineObject {
protected:
    ParamsOwner(const wchar_t* objectClass, const wchar_t* paramsClass, REFCLSID clsid, REFIID iid);
    ~ParamsOwner() = default;

    AttrList& ParamList() const noexcept { return *m_params.get(); }
    // What get_Params does: the call entered, the list handed out.
    HRESULT ParamsOut(IZophAttrList** params) const;

private:
    Ref<AttrList> m_params;
};

// The text of a value, "" for one that is not text and does not convert.
std::wstring TextOf(const VARIANT& value);

}  // namespace zoph
