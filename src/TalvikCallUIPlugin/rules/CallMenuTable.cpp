/*
 * Registers menu entries by position and numbers their commands upwards.
 */
#include "callui_rules/CallMenuTable.h"

namespace callui {

MenuRefusal CallMenuTable::Register(int menuType, int position, const std::string& text, int componentId,
                                    int commandValue)
{
    if (m_nLastCommand >= kLastMenuCommand)
        return MenuRefusal::IdsUsedUp;
    // The id is taken before the text and position are checked, so a refused entry still uses one
    // up.
    const int command = ++m_nLastCommand;
    if (text.empty())
        return MenuRefusal::EmptyText;
    const bool inserted = m_items.emplace(position, CallMenuItem{menuType, command, text, componentId, commandValue}).second;
    return inserted ? MenuRefusal::None : MenuRefusal::PositionTaken;
}

}  // namespace callui
