// The login logic plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

#include <span>
#include <string>

class CTalvikLoginPluginImpl : public CPluginObject<CTalvikLoginPluginImpl, IBasePlugin>
{
public:
    using Slot = PluginComponentSlot<CTalvikLoginPluginImpl>;

    static constexpr const char* kClassName = "CTalvikLoginPluginImpl";
    static const PluginIdentity& Identity() { return TALVIK_LOGIN_PLUGIN; }
    static std::span<const Slot> Components();
    static std::span<const int> TeardownOrder();

    CTalvikLoginPluginImpl() = default;
    ~CTalvikLoginPluginImpl() override;

    // The sinks, then COM for the UI thread: the engine's objects and
    // their events live in its apartment.
    bool Initialize() override;

    // The teardown, the exit request (asking an online user first) and
    // the unregistration; 0 or, for the exit request, 1 when it goes on.
    int OnNotify(int code, intptr_t param, int mode);
    // Device removal ends the client: teardown to all six plug-ins.
    static bool OnDeviceEvent(int id, intptr_t param);

private:
    int OnExitRequest();
    // NOTIFY_TEARDOWN to the six plug-ins in order; false when it failed
    // on the way.
    static bool BroadcastTeardown();

    IUIPLoginBasic* m_pLoginComp = nullptr;  // UIP_LOGIN_BASIC_ID
    // The exit question is open (its loop delivers further requests), and
    // the caption it was shown with.
    bool m_bAskingExit = false;
    std::wstring m_strExitCaption;
};
