/*
 * Plays a server command from the script: raw_Execute looks up the answer by command name and
 * keeps its results and error code, which get_Result and get_errorCode then give out. m_result is
 * one list for the object's whole life, emptied and refilled in place by each answered command.
 */
#include "cmd.h"

#include "engine_state.h"

namespace zoph {

Cmd::Cmd()
    : ParamsOwner(L"ZophCmd", L"ZophCmd.Params", CLSID_ZophCmd, __uuidof(IZophCmd)),
      m_result(new AttrList(L"ZophCmd.Result"))
{
}

HRESULT Cmd::raw_SetServer(BSTR host, LONG port)
{
    return Guarded([&] { return Enter(L"SetServer", {ArgText(host), ArgText(port)}); });
}

HRESULT Cmd::get_Params(IZophAttrList** params)
{
    return Guarded([&] { return ParamsOut(params); });
}

HRESULT Cmd::raw_Execute(BSTR name, VARIANT_BOOL* ok)
{
    return Guarded([&] {
        // A failure here returns before anything is stored, so the results and code of the command
        // before stay readable.
        const HRESULT hr = EnterGetter(ok, L"Execute", {ArgText(name)}, ParamList().Snapshot());
        if (FAILED(hr))
            return hr;
        // Without an answer the server never answered: failure, code 0.
        const script::CommandAnswer answer =
            Engine::Instance().CommandAnswerOf(ArgText(name)).value_or(script::CommandAnswer{false, 0, {}});
        // Emptied first so that keys of an earlier command do not linger; a command without an
        // answer leaves the list empty.
        m_result->ClearAll();
        for (const auto& [key, text] : answer.results) {
            _variant_t value(text.c_str());
            m_result->Set(key, value);
        }
        m_errorCode = answer.errorCode;
        return GetOut(ok, answer.ok);
    });
}

HRESULT Cmd::get_Result(IZophAttrList** result)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(result, L"get_Result");
        return FAILED(hr) ? hr : GetOut(result, m_result.get());
    });
}

HRESULT Cmd::get_errorCode(LONG* code)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(code, L"get_errorCode");
        return FAILED(hr) ? hr : GetOut(code, m_errorCode);
    });
}

}  // namespace zoph
