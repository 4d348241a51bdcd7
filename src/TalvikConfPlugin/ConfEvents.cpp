// The conference module's events, turned into conference events for the
// create-and-run page. Partner of UIPConfComp.cpp.
#include "UIPConfComp.h"

#include "ConfPluginPrivate.h"

HRESULT CUIPConfComp::OnCreateSuccess(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnChairmanJoin(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnTerminate(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnMemberJoin(IDispatch* /*session*/, IDispatch* /*member*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnMemberLeave(IDispatch* /*session*/, IDispatch* /*member*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnError(IDispatch* /*session*/, LONG /*errorCode*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnSessionStateChange(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnMemberStateChange(IDispatch* /*session*/, IDispatch* /*member*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnSessionUpdate(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoCreateSuccess(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoCreateFail(IDispatch* /*session*/, LONG /*errorCode*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoInvite(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoJoinSuccess(IDispatch* /*session*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoJoinFail(IDispatch* /*session*/, LONG /*errorCode*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}

HRESULT CUIPConfComp::OnVideoLeaveResult(IDispatch* /*session*/, LONG /*errorCode*/)
{
    TALVIK_FUNC_TRACE();
    return S_OK;
}
