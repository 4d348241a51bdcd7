#include "confui_rules/MenuRegistry.h"

namespace confui {

int ConfMenuRegistry::Register(int position, const std::string& text, int componentId, int commandValue)
{
    // Once past the end it stays there: every later call fails as well.
    if (m_nCounter > m_nLast)
        return -1;
    const int id = ++m_nCounter;
    if (id > m_nLast)
        return -1;
    m_items.emplace(position, ConfMenuItem{id, text, componentId, commandValue});
    return 0;
}

}  // namespace confui
