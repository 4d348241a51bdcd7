/*
 * Stands in for a USB phone handset whose key presses and plug changes come from script actions.
 * The constructor registers a handler with the engine's live objects; the handler posts each event
 * to the thread that made the object, where the sinks are fired. The handler and raw_Open share
 * one open flag: keys and characters are refused until raw_Open has succeeded.
 */
#include "handset.h"

namespace zoph {

namespace {

using Events = com::EventSource<IZophPhoneEvents>;

// What the script's handset instructions do to one handset object.
bool ActOnHandset(const Ref<Events>& point, const EventThread& thread, const std::shared_ptr<std::atomic<bool>>& open,
                  const Engine::Action& action)
{
    if (const auto* presence = std::get_if<script::Script::HandsetPresence>(&action)) {
        // Unplugging also closes the handset, so plugging it back in doesn't bring keys back until
        // raw_Open succeeds again.
        if (!presence->present)
            *open = false;
        const LONG state = presence->present ? 1 : 0;
        return thread.Post([point, state] { point->Fire(&IZophPhoneEvents::OnStateChange, state); });
    }
    // False lets Engine::Act try the next older live object when the action isn't for everyone.
    if (!*open)
        return false;
    if (const auto* key = std::get_if<script::Script::HandsetKey>(&action))
        return thread.Post([point, value = key->key] { point->Fire(&IZophPhoneEvents::OnKey, value); });
    if (const auto* key = std::get_if<script::Script::HandsetChar>(&action))
        return thread.Post([point, value = key->key] { point->Fire(&IZophPhoneEvents::OnChar, value); });
    return false;
}

}  // namespace

UsbHandset::UsbHandset()
    : EngineObject(L"ZophUSBHandset", CLSID_ZophUSBHandset, __uuidof(IZophUSBPhone)),
      m_live(ObjectId(), LiveSource(L"ZophUSBHandset", L"IZophPhoneEvents", Source<IZophPhoneEvents>(),
                                    [point = Ref<Events>(&Source<IZophPhoneEvents>()),
                                     thread = EventThread::Current(),
                                     open = m_open](const Engine::Action& action) {
                                        // The captures replace `this`, as the handler may run on
                                        // any thread and must not depend on the object's lifetime.
                                        return ActOnHandset(point, thread, open, action);
                                    }))
{
}

HRESULT UsbHandset::raw_Open()
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"Open");
        if (FAILED(hr))
            return hr;
        if (!Engine::Instance().HandsetPresent())
            return Fail(E_FAIL, L"no handset is plugged in");
        *m_open = true;
        return S_OK;
    });
}

HRESULT UsbHandset::raw_IsPresent(VARIANT_BOOL* present)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(present, L"IsPresent");
        return FAILED(hr) ? hr : GetOut(present, Engine::Instance().HandsetPresent());
    });
}

// Nothing is kept here; the result is Enter's.
HRESULT UsbHandset::put_Number(BSTR number)
{
    return Guarded([&] { return Enter(L"put_Number", {ArgText(number)}); });
}

HRESULT UsbHandset::put_State(LONG state)
{
    return Guarded([&] { return Enter(L"put_State", {ArgText(state)}); });
}

HRESULT UsbHandset::put_CallName(BSTR name)
{
    return Guarded([&] { return Enter(L"put_CallName", {ArgText(name)}); });
}

}  // namespace zoph
