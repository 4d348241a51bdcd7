// The login window plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

#include <span>

class CTalvikLoginUIPluginImpl : public CUIPluginObject<CTalvikLoginUIPluginImpl>
{
public:
    using Slot = PluginComponentSlot<CTalvikLoginUIPluginImpl>;

    static constexpr const char* kClassName = "CTalvikLoginUIPluginImpl";
    static const PluginIdentity& Identity() { return TALVIK_LOGIN_UI_PLUGIN; }
    static std::span<const Slot> Components();
    static std::span<const int> TeardownOrder();

    CTalvikLoginUIPluginImpl() = default;
    ~CTalvikLoginUIPluginImpl() override;

    // The language changed: the components' texts follow; the rest as
    // every plug-in.
    int OnNotify(int code, intptr_t param, int mode);

private:
    CUICLoginBasicComp* m_pLoginComp = nullptr;  // UIC_LOGIN_BASIC_ID
    CUICLoginAdvComp* m_pServerSettingsComp = nullptr;  // UIC_LOGIN_ADVANCE_ID
};
