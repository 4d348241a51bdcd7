// The entries other components add to the call lists' context menu, by
// their position in it, each with a window command id of its own.
#pragma once

#include <map>
#include <string>

namespace callui {

// One registered entry.
struct CallMenuItem {
    int nMenuType = 0;     // 1 call entries, 2 record entries: set apart in the menu
    int nCommandId = 0;    // 20232 to 20250
    std::string strText;   // localised by the caller, ANSI code page
    int nComponentId = 0;  // whose OnCommandFunction runs it
    int nCommandValue = 0; // the command passed to it
};

using CallMenuMap = std::map<int, CallMenuItem>;

inline constexpr int kFirstMenuCommand = 20232;
inline constexpr int kLastMenuCommand = 20250;

// Why a registration was refused.
enum class MenuRefusal { None, IdsUsedUp, EmptyText, PositionTaken };

class CallMenuTable {
public:
    // Takes the next command id first, so a refused entry spends one too;
    // none is given out again by this table.
    MenuRefusal Register(int menuType, int position, const std::string& text, int componentId, int commandValue);

    const CallMenuMap& Items() const { return m_items; }
    void Clear() { m_items.clear(); }

private:
    int m_nLastCommand = kFirstMenuCommand - 1;
    CallMenuMap m_items;
};

}  // namespace callui
