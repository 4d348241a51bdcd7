// The classes without state of their own worth a file: the error texts.
#include "simple_classes.h"

#include "engine_state.h"

namespace zoph {

ErrMsg::ErrMsg() : EngineObject(L"ZophErrMsg", CLSID_ZophErrMsg, __uuidof(IZophErrMsg)) {}

HRESULT ErrMsg::raw_GetErrMsg(LONG category, LONG code, BSTR* text)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(text, L"GetErrMsg", {ArgText(category), ArgText(code)});
        return FAILED(hr) ? hr : GetOut(text, Engine::Instance().ErrorText(category, code));
    });
}

}  // namespace zoph
