// The login side's event sources: ZophLogin (the login and its answer),
// ZophSMS (owner of the SIP stack) and ZophVCH (kick-out reports). Each
// raises its events on the thread that made it.
#pragma once

#include "attr_list.h"
#include "engine_state.h"
#include "event_thread.h"

#include "com/event_source.h"

#include <atomic>
#include <memory>

namespace zoph {

class Login final : public com::Object<IZophLogin, com::SupportErrorInfo<IZophLogin>, com::RunnableObject,
                                       com::ConnectionPoints<IZophLoginEvents>>,
                    public ParamsOwner {
public:
    Login();

    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT get_MaxErrors(LONG* count) override;
    HRESULT put_MaxErrors(LONG count) override;
    HRESULT raw_SetServer(BSTR host, LONG port) override;
    HRESULT raw_LoginAsync(BSTR user, BSTR pswd) override;
    HRESULT raw_Abort() override;

private:
    EventThread m_thread;
    LONG m_maxErrors = 0;
    // Requests whose answer has not been raised yet; shared with the
    // answers on their way.
    std::shared_ptr<std::atomic<int>> m_pending = std::make_shared<std::atomic<int>>(0);
    LiveRegistration m_live;
};

class Sms final : public com::Object<IZophSMS, com::SupportErrorInfo<IZophSMS>, com::RunnableObject>,
                  public EngineObject {
public:
    Sms();

    HRESULT get_SipStack(IZophSipStack** stack) override;
    HRESULT raw_Stop() override;
};

class Vch final : public com::Object<IZophVCH, com::SupportErrorInfo<IZophVCH>, com::RunnableObject,
                                     com::ConnectionPoints<IZophVCHEvents>>,
                  public EngineObject {
public:
    Vch();

private:
    ~Vch() override;

    LiveRegistration m_live;
};

}  // namespace zoph
