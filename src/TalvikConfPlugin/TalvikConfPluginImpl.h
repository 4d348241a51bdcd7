// The conference logic plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

#include <cstdint>
#include <span>

class CTalvikConfPluginImpl : public CPluginObject<CTalvikConfPluginImpl, IBasePlugin>
{
public:
    using Slot = PluginComponentSlot<CTalvikConfPluginImpl>;

    static constexpr const char* kClassName = "CTalvikConfPluginImpl";
    static const PluginIdentity& Identity() { return TALVIK_CONF_PLUGIN; }
    static std::span<const Slot> Components();
    static std::span<const int> TeardownOrder();

    CTalvikConfPluginImpl() = default;
    ~CTalvikConfPluginImpl() override;

    // A NULL host leaves the one given before.
    void SetHost(IPluginHost* host) override;
    // The sinks, then COM for the UI thread: the engine's objects and
    // their events live in its apartment.
    bool Initialize() override;

    // A login starts the engine's conference side, the teardown ends the
    // component; 0.
    int OnNotify(int code, intptr_t param, int mode);

private:
    IUIPConf* m_pConfComp = nullptr;  // UIP_CONF_ID
};
