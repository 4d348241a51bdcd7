// The login logic plug-in's object.
#pragma once

#include "Components.h"

#include "talvik/public/PluginObject.h"

#include <span>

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

private:
    IUIPLoginBasic* m_pLoginComp = nullptr;  // UIP_LOGIN_BASIC_ID
};
