// Who each plug-in is: what every plug-in answers about itself and what
// every caller of another plug-in's components needs.
#pragma once

#include "talvik/public/PluginDefines.h"

#include <span>

// Component ids, named after their interfaces.
inline constexpr int UIP_LOGIN_BASIC_ID = 0x9001;    // IUIPLoginBasic
inline constexpr int UIC_LOGIN_BASIC_ID = 0x9002;    // IUICLoginBasic
inline constexpr int UIC_LOGIN_ADVANCE_ID = 0x9003;  // IUICLoginAdvance
// Ids share one number space with the notify sink: GetComponent looks through the component rows
// before it tests for NOTIFY_SINK_ID, so a component given that value would hide the sink.
inline constexpr int UIP_CONF_ID = 0x9010;           // IUIPConf
inline constexpr int UIC_CONF_BASIC_ID = 0x9011;     // IUICConfBasic
inline constexpr int UIC_CONF_LOG_ID = 0x9012;       // IUICConfLog
inline constexpr int UIC_CREATE_CONF_ID = 0x9013;    // IUICCreateConf
inline constexpr int UIC_JOIN_CONF_ID = 0x9014;      // IUICJoinConf
inline constexpr int UIP_CALL_ID = 0x9020;           // IUIPCall
inline constexpr int UIC_CALL_BASIC_ID = 0x9021;     // IUICCallBasic
inline constexpr int UIC_CALL_DAIL_ID = 0x9022;      // IUICCallDail
inline constexpr int UIC_CALL_MISSED_ID = 0x9023;    // IUICCallMissed
inline constexpr int UIC_CALL_MONITOR_ID = 0x9024;   // IUICCallMonitor
inline constexpr int UIC_CALL_RECEIVED_ID = 0x9025;  // IUICCallReceived
// This id is absent from kCallUIComponents, which steps from 0x9025 to 0x9027. For an id with no
// row, GetComponent sets the result to NULL and returns false.
inline constexpr int UIC_CALL_VIDEO_ID = 0x9026;     // IUICCallVideo: declined
inline constexpr int UIC_CAL_DAILLED_ID = 0x9027;    // IUICCalDailled

// The constants below fill this by position, so the field order matters: name and guid share a
// type, as do kind and version, and a swapped pair would still compile.
struct PluginIdentity
{
    const char* name;  // GetName: the module's file name and its texts' section
    // GetGUID hands out this very pointer, so the text has to outlive the plug-in object, as the
    // string literals below do.
    const char* guid;  // GetGUID: no braces
    // Has to agree with the plug-in's base class: PLUGIN_KIND_LOGIC goes with CPluginObject over
    // IBasePlugin, PLUGIN_KIND_WINDOW with CUIPluginObject, which adds the IUIPlugin slots.
    int kind;          // GetPluginKind
    int version;       // GetVersion
    // A view that copies nothing: it points into the static arrays below and takes its length from
    // them, so an id added to an array appears here without further change.
    std::span<const int> components;  // the main component first
};

namespace talvik::identity {
inline constexpr int kLoginComponents[] = {UIP_LOGIN_BASIC_ID};
// 0x9002 leads as the main component. The order carries weight in the plug-in object's own table,
// where making the front row's component is what registers the device-event sink.
inline constexpr int kLoginUIComponents[] = {UIC_LOGIN_BASIC_ID, UIC_LOGIN_ADVANCE_ID};
inline constexpr int kCallComponents[] = {UIP_CALL_ID};
inline constexpr int kCallUIComponents[] = {UIC_CALL_BASIC_ID,    UIC_CALL_DAIL_ID,     UIC_CALL_MISSED_ID,
                                            UIC_CALL_MONITOR_ID,  UIC_CALL_RECEIVED_ID, UIC_CAL_DAILLED_ID};
inline constexpr int kConfComponents[] = {UIP_CONF_ID};
inline constexpr int kConfUIComponents[] = {UIC_CONF_BASIC_ID, UIC_CONF_LOG_ID, UIC_CREATE_CONF_ID,
                                            UIC_JOIN_CONF_ID};
}  // namespace talvik::identity

inline constexpr PluginIdentity TALVIK_LOGIN_PLUGIN = {"TalvikLoginPlugin", "DE9FFA67-DF3A-4297-AEEA-03F8322A19CD",
                                                       PLUGIN_KIND_LOGIC, PLUGIN_VERSION,
                                                       talvik::identity::kLoginComponents};
inline constexpr PluginIdentity TALVIK_LOGIN_UI_PLUGIN = {"TalvikLoginUIPlugin",
                                                          "75F108B2-A6D6-4E5B-9A92-06975ABA7F78", PLUGIN_KIND_WINDOW,
                                                          PLUGIN_VERSION, talvik::identity::kLoginUIComponents};
inline constexpr PluginIdentity TALVIK_CALL_PLUGIN = {"TalvikCallPlugin", "490172D7-5F58-42A8-9C9C-7ACC6998A407",
                                                      PLUGIN_KIND_LOGIC, PLUGIN_VERSION,
                                                      talvik::identity::kCallComponents};
inline constexpr PluginIdentity TALVIK_CALL_UI_PLUGIN = {"TalvikCallUIPlugin", "A6398E61-E17E-4398-8D26-F97CAFB6CAF9",
                                                         PLUGIN_KIND_WINDOW, PLUGIN_VERSION,
                                                         talvik::identity::kCallUIComponents};
inline constexpr PluginIdentity TALVIK_CONF_PLUGIN = {"TalvikConfPlugin", "D190B354-D5D0-4C76-9084-BF83DDEF65E4",
                                                      PLUGIN_KIND_LOGIC, PLUGIN_VERSION,
                                                      talvik::identity::kConfComponents};
// Last of the six in TALVIK_PLUGINS but second in TALVIK_TEARDOWN_ORDER, so teardown is not simply
// the load order reversed. Both lists hold addresses of these constants, and a new identity has to
// be entered in each.
inline constexpr PluginIdentity TALVIK_CONF_UI_PLUGIN = {"TalvikConfUIPlugin", "184363F6-1747-4AC0-9DEA-87627D7C9C0A",
                                                         PLUGIN_KIND_WINDOW, PLUGIN_VERSION,
                                                         talvik::identity::kConfUIComponents};

// The six in the host's load order.
inline constexpr const PluginIdentity* TALVIK_PLUGINS[] = {&TALVIK_LOGIN_PLUGIN,    &TALVIK_LOGIN_UI_PLUGIN,
                                                           &TALVIK_CALL_PLUGIN,     &TALVIK_CALL_UI_PLUGIN,
                                                           &TALVIK_CONF_PLUGIN,     &TALVIK_CONF_UI_PLUGIN};
// The teardown broadcast's order (NOTIFY_TEARDOWN): the windows first, the
// login logic last.
inline constexpr const PluginIdentity* TALVIK_TEARDOWN_ORDER[] = {&TALVIK_CALL_UI_PLUGIN, &TALVIK_CONF_UI_PLUGIN,
                                                                  &TALVIK_LOGIN_UI_PLUGIN, &TALVIK_CALL_PLUGIN,
                                                                  &TALVIK_CONF_PLUGIN,     &TALVIK_LOGIN_PLUGIN};
