/*
 * Serves the script's login, SMS and kick-out objects. A login request fetches its answer from the
 * engine, counts itself as pending and wraps the success or failure event in a closure, which is
 * held by the engine, run at once or posted to the thread that made the object. The SMS object
 * hands out and shuts down the engine's SIP stack, and the kick-out object stays registered with
 * the engine from its constructor to its destructor.
 */
#include "login_classes.h"

#include "data_set.h"
#include "engine_state.h"
#include "sip_stack.h"

namespace zoph {

Login::Login()
    : ParamsOwner(L"ZophLogin", L"ZophLogin.Params", CLSID_ZophLogin, __uuidof(IZophLogin)),
      m_thread(EventThread::Current()),
      m_live(ObjectId(), LiveSource(L"ZophLogin", L"IZophLoginEvents", Source<IZophLoginEvents>()))
{
}

HRESULT Login::get_Params(IZophAttrList** params)
{
    return Guarded([&] { return ParamsOut(params); });
}

HRESULT Login::get_MaxErrors(LONG* count)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(count, L"get_MaxErrors");
        return FAILED(hr) ? hr : GetOut(count, m_maxErrors);
    });
}

HRESULT Login::put_MaxErrors(LONG count)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"put_MaxErrors", {ArgText(count)});
        if (FAILED(hr))
            return hr;
        m_maxErrors = count;
        return S_OK;
    });
}

HRESULT Login::raw_SetServer(BSTR host, LONG port)
{
    return Guarded([&] { return Enter(L"SetServer", {ArgText(host), ArgText(port)}); });
}

HRESULT Login::raw_LoginAsync(BSTR user, BSTR pswd)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"LoginAsync", {ArgText(user), ArgText(pswd)}, ParamList().Snapshot());
        if (FAILED(hr))
            return hr;
        Engine& engine = Engine::Instance();
        // The answer is picked when the request is made, not when it is delivered.
        const std::optional<script::LoginAnswer> answer = engine.NextLoginAnswer(ArgText(user), ArgText(pswd));
        // Counted before the return below, so a request that is never answered stays pending and
        // Abort keeps returning S_OK for it.
        ++*m_pending;
        if (!answer)
            return S_OK;  // the server never answers

        // The closure holds the event source and the shared counter instead of this, so it does
        // not depend on the Login still being there.
        Ref<com::EventSource<IZophLoginEvents>> point(&Source<IZophLoginEvents>());
        std::function<void()> deliver = [point, pending = m_pending, answer = *answer] {
            // Lowered before the event is raised: with one request running, a handler that calls
            // Abort finds 0 and gets E_FAIL.
            --*pending;
            if (answer.success) {
                Ref<DataSet> result(new DataSet(answer.reply));
                point->Fire(&IZophLoginEvents::OnSuccess, static_cast<IDispatch*>(result.get()));
            } else {
                point->Fire(&IZophLoginEvents::OnFail, answer.statusCode, answer.errorCode);
            }
        };
        // A held answer takes precedence over nested delivery. Nested delivery raises the event
        // before LoginAsync has returned to its caller.
        if (answer->held)
            engine.Hold(m_thread, std::move(deliver));
        else if (engine.NestedLoginAnswers())
            deliver();
        else
            m_thread.Post(std::move(deliver));
        return S_OK;
    });
}

HRESULT Login::raw_Abort()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Abort");
        if (FAILED(hr))
            return hr;
        // The answer of an aborted request still comes.
        if (*m_pending == 0)
            return Fail(E_FAIL, L"no login is running");
        return S_OK;
    });
}

Sms::Sms() : EngineObject(L"ZophSMS", CLSID_ZophSMS, __uuidof(IZophSMS)) {}

HRESULT Sms::get_SipStack(IZophSipStack** stack)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(stack, L"get_SipStack");
        if (FAILED(hr))
            return hr;
        Engine& engine = Engine::Instance();
        // S_OK here does not mean that a stack was handed out.
        if (engine.NoSipStack())
            return S_OK;
        const Ref<SipStack> made = Ref<SipStack>::Adopt(engine.Stack());
        return GetOut(stack, made.get());
    });
}

HRESULT Sms::raw_Stop()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Stop");
        if (FAILED(hr))
            return hr;
        // Without a stack there is nothing to stop, and the call still succeeds.
        if (SipStack* stack = Engine::Instance().ExistingStack()) {
            stack->ShutDown();
            stack->Release();
        }
        return S_OK;
    });
}

Vch::Vch()
    : EngineObject(L"ZophVCH", CLSID_ZophVCH, __uuidof(IZophVCH)),
      m_live(ObjectId(), LiveSource(L"ZophVCH", L"IZophVCHEvents", Source<IZophVCHEvents>()))
{
    Ref<com::EventSource<IZophVCHEvents>> point(&Source<IZophVCHEvents>());
    const EventThread thread = EventThread::Current();
    // The callback posts, so OnKick is raised on the constructing thread, whichever thread reports
    // the kick.
    Engine::Instance().AddKickSource(ObjectId(), [point, thread] {
        thread.Post([point] { point->Fire(&IZophVCHEvents::OnKick); });
    });
}

Vch::~Vch()
{
    Engine::Instance().RemoveKickSource(ObjectId());
}

}  // namespace zoph
