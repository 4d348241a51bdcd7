// The classes without state of their own worth a file: the row set and the
// error texts.
#include "simple_classes.h"

#include "engine_state.h"

namespace zoph {

RowSet::RowSet() : EngineObject(L"ZophRowSet", CLSID_ZophRowSet, __uuidof(IZophRowSet)) {}

ErrMsg::ErrMsg() : EngineObject(L"ZophErrMsg", CLSID_ZophErrMsg, __uuidof(IZophErrMsg)) {}

HRESULT ErrMsg::raw_GetErrMsg(LONG category, LONG code, BSTR* text)
{
    return Guarded([&] {
        if (text == nullptr)
            return E_POINTER;
        *text = nullptr;
        const HRESULT hr = Enter(L"GetErrMsg", {ArgText(category), ArgText(code)});
        if (FAILED(hr))
            return hr;
        const std::wstring message = Engine::Instance().ErrorText(category, code);
        *text = SysAllocStringLen(message.data(), static_cast<UINT>(message.size()));
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    });
}

}  // namespace zoph
