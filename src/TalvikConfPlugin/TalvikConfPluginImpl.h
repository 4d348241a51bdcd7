// The conference logic plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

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

private:
    CUIPConfComp* m_pConfComp = nullptr;  // UIP_CONF_ID
};
