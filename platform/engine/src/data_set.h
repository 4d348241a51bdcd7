// ZophDataSet: a login's result (the reply's elements) or a call's
// parameters (named values), given out as XML.
#pragma once

#include "engine_object.h"

#include "com/object.h"

#include <mutex>

namespace zoph {

class DataSet final : public com::Object<IZophDataSet, com::SupportErrorInfo<IZophDataSet>>, public EngineObject {
public:
    explicit DataSet(std::vector<script::ReplyElement> reply = {});

    HRESULT raw_ToXml(BSTR root, BSTR* xml) override;
    HRESULT get_Value(BSTR name, VARIANT* value) override;
    HRESULT put_Value(BSTR name, VARIANT value) override;

    // For the engine: one value (a copy; false when absent), and setting
    // one (throws bad_alloc).
    bool Get(const std::wstring& name, VARIANT& value) const;
    void Set(const std::wstring& name, const VARIANT& value);

private:
    ~DataSet() override;

    const std::vector<script::ReplyElement> m_reply;
    mutable std::mutex m_lock;
    std::vector<std::pair<std::wstring, VARIANT>> m_values;
};

}  // namespace zoph
