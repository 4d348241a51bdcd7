// The call logic plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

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

private:
    CUIPCallComp* m_pCallComp = nullptr;  // UIP_CALL_ID
};
