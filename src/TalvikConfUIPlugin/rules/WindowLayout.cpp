/*
 * Converts between tab positions and command ids, and gives each known page its rectangle within
 * the client area.
 */
#include "confui_rules/WindowLayout.h"

#include "talvik/public/PluginIdentity.h"

namespace confui {

TabPlace TabAt(int position)
{
    // Position 2 starts at 176; TabPosition reverses the id without checking its range.
    return {kTabPanelId + position, 16 + 80 * position};
}

int TabPosition(int command)
{
    return command - kTabPanelId;
}

std::optional<PagePlace> PageAt(int componentId, int clientWidth, int clientHeight)
{
    switch (componentId) {
    case UIC_CONF_LOG_ID:
        return PagePlace{0, 62, clientWidth, clientHeight - 62};
    case UIC_CREATE_CONF_ID:
    case UIC_JOIN_CONF_ID:
        return PagePlace{9, 70, clientWidth - 18, clientHeight - 77};
    default:
        return std::nullopt;
    }
}

}  // namespace confui
