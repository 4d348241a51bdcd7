// ZophCmd: a command on the login server, answered by the script per
// command name. The parameters stay from one command to the next until
// cleared; each Execute records the parameters it was given.
#pragma once

#include "attr_list.h"

namespace zoph {

class Cmd final : public com::Object<IZophCmd, com::SupportErrorInfo<IZophCmd>, com::RunnableObject>,
                  public ParamsOwner {
public:
    Cmd();

    HRESULT raw_SetServer(BSTR host, LONG port) override;
    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT raw_Execute(BSTR name, VARIANT_BOOL* ok) override;
    HRESULT get_Result(IZophAttrList** result) override;
    HRESULT get_errorCode(LONG* code) override;

private:
    Ref<AttrList> m_result;
    LONG m_errorCode = 0;
};

}  // namespace zoph
