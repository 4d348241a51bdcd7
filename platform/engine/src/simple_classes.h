// ZophRowSet (made and kept; its operations come with the stores that use
// it) and ZophErrMsg (the scripted text of an error code, or none).
#pragma once

#include "engine_object.h"

#include "com/object.h"

namespace zoph {

class RowSet final : public com::Object<IZophRowSet, com::SupportErrorInfo<IZophRowSet>, com::RunnableObject>,
                     public EngineObject {
public:
    RowSet();
};

class ErrMsg final : public com::Object<IZophErrMsg, com::SupportErrorInfo<IZophErrMsg>, com::RunnableObject>,
                     public EngineObject {
public:
    ErrMsg();

    HRESULT raw_GetErrMsg(LONG category, LONG code, BSTR* text) override;
};

}  // namespace zoph
