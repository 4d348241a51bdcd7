// ZophErrMsg: the scripted text of an error code, or none.
#pragma once

#include "engine_object.h"

#include "com/object.h"

namespace zoph {

class ErrMsg final : public com::Object<IZophErrMsg, com::SupportErrorInfo<IZophErrMsg>, com::RunnableObject>,
                     public EngineObject {
public:
    ErrMsg();

    HRESULT raw_GetErrMsg(LONG category, LONG code, BSTR* text) override;
};

}  // namespace zoph
