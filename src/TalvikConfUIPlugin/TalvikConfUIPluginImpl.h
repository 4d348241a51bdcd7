// The conference window plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

#include <span>

class CTalvikConfUIPluginImpl : public CUIPluginObject<CTalvikConfUIPluginImpl>
{
public:
    using Slot = PluginComponentSlot<CTalvikConfUIPluginImpl>;

    static constexpr const char* kClassName = "CTalvikConfUIPluginImpl";
    static const PluginIdentity& Identity() { return TALVIK_CONF_UI_PLUGIN; }
    static std::span<const Slot> Components();
    static std::span<const int> TeardownOrder();

    CTalvikConfUIPluginImpl() = default;
    ~CTalvikConfUIPluginImpl() override;

private:
    CUICConfBasicComp* m_pConfBasicComp = nullptr;  // UIC_CONF_BASIC_ID
    CUICConfLogComp* m_pConfLogComp = nullptr;  // UIC_CONF_LOG_ID
    CUICCreateConfComp* m_pCreateConfComp = nullptr;  // UIC_CREATE_CONF_ID
    CUICJoinConfComp* m_pJoinConfComp = nullptr;  // UIC_JOIN_CONF_ID
};
