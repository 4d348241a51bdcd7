// The call logic plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

#include <cstdint>
#include <span>

class CTalvikCallPluginImpl : public CPluginObject<CTalvikCallPluginImpl, IBasePlugin>
{
public:
    using Slot = PluginComponentSlot<CTalvikCallPluginImpl>;

    static constexpr const char* kClassName = "CTalvikCallPluginImpl";
    static const PluginIdentity& Identity() { return TALVIK_CALL_PLUGIN; }
    static std::span<const Slot> Components();
    static std::span<const int> TeardownOrder();

    CTalvikCallPluginImpl() = default;
    ~CTalvikCallPluginImpl() override;

    // The sinks, then COM for the UI thread: the engine's objects and
    // their events live in its apartment.
    bool Initialize() override;

    // A login starts the engine's call side, the teardown ends the
    // component; 0.
    int OnNotify(int code, intptr_t param, int mode);

private:
    IUIPCall* m_pCallComp = nullptr;  // UIP_CALL_ID
};
