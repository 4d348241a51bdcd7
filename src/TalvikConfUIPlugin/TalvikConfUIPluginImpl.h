// The conference window plug-in's object.
#pragma once

#include "UICConfBasicComp.h"
#include "UICConfLogComp.h"
#include "UICCreateConfComp.h"
#include "UICJoinConfComp.h"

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

    // A NULL host leaves the one given before.
    void SetHost(IPluginHost* host) override;
    // Logged out: the login window; logged in: the conference window on its
    // create page. The status, -2.
    int Activate() override;
    // The language changed: the pages' texts follow; a login makes the
    // conference window with its pages, hidden; the rest as every plug-in.
    int OnNotify(int code, intptr_t param, int mode);

private:
    CUICConfBasicComp* m_pConfBasicComp = nullptr;  // UIC_CONF_BASIC_ID
    CUICConfLogComp* m_pConfLogComp = nullptr;  // UIC_CONF_LOG_ID
    CUICCreateConfComp* m_pCreateConfComp = nullptr;  // UIC_CREATE_CONF_ID
    CUICJoinConfComp* m_pJoinConfComp = nullptr;  // UIC_JOIN_CONF_ID
};
