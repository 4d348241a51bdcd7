// The SIP stack and its owner: the process's one stack, its state and its
// registrations.
#pragma once

#include "zoph/common.h"

// The SIP stack's own state.
enum SIP_STACK_STATE : LONG {
    ZOPH_STACK_STATE_READY = 0,
    ZOPH_STACK_STATE_RUNNING = 1,
    ZOPH_STACK_STATE_SHUTDOWN = 2,
};

// The state of one registration (account, server, service type).
enum ZOPH_SIP_REG_STATE : LONG {
    ZOPH_REG_STATE_UNREGISTERED = 0,
    ZOPH_REG_STATE_REGISTERING = 1,
    ZOPH_REG_STATE_REGISTERED = 2,
    ZOPH_REG_STATE_DEREGISTERING = 3,
    ZOPH_REG_STATE_ERROR = 4,
    ZOPH_REG_STATE_RE_REGISTERED = 6,
};

// The process's one SIP stack and its registrations, each named by
// (user, server address, port, service type).
COM_INTERFACE(IZophSipStack, "18B3CB6F-D570-4E74-8E1C-BC91556487EC") : public IDispatch
{
    virtual HRESULT get_Params(IZophAttrList** params) = 0;
    virtual HRESULT raw_GetState(SIP_STACK_STATE* state) = 0;
    virtual HRESULT raw_Start() = 0;
    virtual HRESULT raw_Stop() = 0;
    // Appends the stack's lines to the file; a password is never written.
    virtual HRESULT raw_StartLog(BSTR path) = 0;
    virtual HRESULT raw_AddReg(BSTR user, BSTR addr, LONG port, LONG servType, BSTR pswd) = 0;
    // A registration that does not exist is no error.
    virtual HRESULT raw_DelReg(BSTR user, BSTR addr, LONG port, LONG servType) = 0;
    virtual HRESULT raw_GetRegState(BSTR user, BSTR addr, LONG port, LONG servType, ZOPH_SIP_REG_STATE* state) = 0;
    virtual HRESULT raw_GetRegErrorCode(BSTR user, BSTR addr, LONG port, LONG servType, LONG* code) = 0;

    IZophAttrListPtr GetParams()
    {
        IZophAttrList* params = nullptr;
        zoph::detail::Check(this, get_Params(&params));
        return zoph::detail::Take<IZophAttrListPtr>(params);
    }
    SIP_STACK_STATE GetState()
    {
        SIP_STACK_STATE state = ZOPH_STACK_STATE_READY;
        zoph::detail::Check(this, raw_GetState(&state));
        return state;
    }
    HRESULT Start() { return zoph::detail::Check(this, raw_Start()); }
    HRESULT Stop() { return zoph::detail::Check(this, raw_Stop()); }
    HRESULT StartLog(const _bstr_t& path) { return zoph::detail::Check(this, raw_StartLog(path)); }
    HRESULT AddReg(const _bstr_t& user, const _bstr_t& addr, LONG port, LONG servType, const _bstr_t& pswd)
    {
        return zoph::detail::Check(this, raw_AddReg(user, addr, port, servType, pswd));
    }
    HRESULT DelReg(const _bstr_t& user, const _bstr_t& addr, LONG port, LONG servType)
    {
        return zoph::detail::Check(this, raw_DelReg(user, addr, port, servType));
    }
    ZOPH_SIP_REG_STATE GetRegState(const _bstr_t& user, const _bstr_t& addr, LONG port, LONG servType)
    {
        ZOPH_SIP_REG_STATE state = ZOPH_REG_STATE_UNREGISTERED;
        zoph::detail::Check(this, raw_GetRegState(user, addr, port, servType, &state));
        return state;
    }
    LONG GetRegErrorCode(const _bstr_t& user, const _bstr_t& addr, LONG port, LONG servType)
    {
        LONG code = 0;
        zoph::detail::Check(this, raw_GetRegErrorCode(user, addr, port, servType, &code));
        return code;
    }
};
_COM_SMARTPTR_TYPEDEF(IZophSipStack, __uuidof(IZophSipStack));

COM_INTERFACE(IZophStackEvents, "D9FDEEDD-A33A-409B-B8FF-B1916DF0F9D5") : public IDispatch
{
    // A registration changed; regState is the report's own, which the
    // stack's GetRegState may not share.
    virtual HRESULT OnRegChange(BSTR from, BSTR proxy, LONG servType, ZOPH_SIP_REG_STATE regState) = 0;
    virtual HRESULT OnNetStateChange(VARIANT_BOOL isOk) = 0;
};
COM_EVENT_ADAPTER(IZophStackEvents, (OnRegChange, (BSTR, BSTR, LONG, ZOPH_SIP_REG_STATE)),
                  (OnNetStateChange, (VARIANT_BOOL)));

// The owner of the SIP stack.
COM_INTERFACE(IZophSMS, "2F325D4E-0CE9-4966-96FE-F20698081EDD") : public IDispatch
{
    // The process's one stack; NULL when the engine has none.
    virtual HRESULT get_SipStack(IZophSipStack** stack) = 0;
    // Shuts the stack down and drops its registrations.
    virtual HRESULT raw_Stop() = 0;

    IZophSipStackPtr GetSipStack()
    {
        IZophSipStack* stack = nullptr;
        zoph::detail::Check(this, get_SipStack(&stack));
        return zoph::detail::Take<IZophSipStackPtr>(stack);
    }
    HRESULT Stop() { return zoph::detail::Check(this, raw_Stop()); }
};
_COM_SMARTPTR_TYPEDEF(IZophSMS, __uuidof(IZophSMS));
