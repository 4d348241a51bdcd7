#include "cmd.h"

#include "engine_state.h"

namespace zoph {

namespace {

HRESULT HandOut(const Ref<AttrList>& list, IZophAttrList** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = list.get();
    (*out)->AddRef();
    return S_OK;
}

}  // namespace

Cmd::Cmd()
    : EngineObject(L"ZophCmd", CLSID_ZophCmd, __uuidof(IZophCmd)),
      m_params(new AttrList(L"ZophCmd.Params")),
      m_result(new AttrList(L"ZophCmd.Result"))
{
}

HRESULT Cmd::raw_SetServer(BSTR host, LONG port)
{
    return Guarded([&] { return Enter(L"SetServer", {ArgText(host), ArgText(port)}); });
}

HRESULT Cmd::get_Params(IZophAttrList** params)
{
    return Guarded([&] {
        if (params != nullptr)
            *params = nullptr;
        const HRESULT hr = Enter(L"get_Params");
        return FAILED(hr) ? hr : HandOut(m_params, params);
    });
}

HRESULT Cmd::raw_Execute(BSTR name, VARIANT_BOOL* ok)
{
    return Guarded([&] {
        if (ok == nullptr)
            return E_POINTER;
        *ok = VARIANT_FALSE;
        const HRESULT hr = Enter(L"Execute", {ArgText(name)}, m_params->Snapshot());
        if (FAILED(hr))
            return hr;
        // Without an answer the server never answered: failure, code 0.
        const script::CommandAnswer answer =
            Engine::Instance().CommandAnswerOf(ArgText(name)).value_or(script::CommandAnswer{false, 0, {}});
        m_result->ClearAll();
        for (const auto& [key, text] : answer.results) {
            _variant_t value(text.c_str());
            m_result->Set(key, value);
        }
        m_errorCode = answer.errorCode;
        *ok = answer.ok ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    });
}

HRESULT Cmd::get_Result(IZophAttrList** result)
{
    return Guarded([&] {
        if (result != nullptr)
            *result = nullptr;
        const HRESULT hr = Enter(L"get_Result");
        return FAILED(hr) ? hr : HandOut(m_result, result);
    });
}

HRESULT Cmd::get_errorCode(LONG* code)
{
    return Guarded([&] {
        if (code == nullptr)
            return E_POINTER;
        *code = 0;
        const HRESULT hr = Enter(L"get_errorCode");
        if (FAILED(hr))
            return hr;
        *code = m_errorCode;
        return S_OK;
    });
}

}  // namespace zoph
