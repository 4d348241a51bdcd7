// The result of a login: the reply's elements, given out as XML.
#pragma once

#include "engine_object.h"

#include "com/object.h"

namespace zoph {

class DataSet final : public com::Object<IZophDataSet, com::SupportErrorInfo<IZophDataSet>>, public EngineObject {
public:
    explicit DataSet(std::vector<script::ReplyElement> reply);

    HRESULT raw_ToXml(BSTR root, BSTR* xml) override;

private:
    std::vector<script::ReplyElement> m_reply;
};

}  // namespace zoph
