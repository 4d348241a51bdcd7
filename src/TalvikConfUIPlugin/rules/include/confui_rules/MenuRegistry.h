// Menu items other modules register with a page of the conference window,
// kept by their position in the page's menu, each under a command id of
// the page's own range.
#pragma once

#include <map>
#include <string>

namespace confui {

struct ConfMenuItem {
    int nCommandId = 0;
    std::string strText;   // ANSI code page
    int nComponentId = 0;  // whose OnCommandFunction runs it
    int nCommandValue = 0; // the command passed to it
};

using ConfMenuMap = std::map<int, ConfMenuItem>;

// The create page's items take the ids after 28001 up to 28015, and its
// menu handles 28000 to 28015; the history page's take those after 28017
// up to 28030 and its menu handles 28016 to 28030.
inline constexpr int kCreateMenuBase = 28001;
inline constexpr int kCreateMenuLast = 28015;
inline constexpr int kCreateMenuFirstCommand = 28000;
inline constexpr int kHistoryMenuBase = 28017;
inline constexpr int kHistoryMenuLast = 28030;
inline constexpr int kHistoryMenuFirstCommand = 28016;

class ConfMenuRegistry {
public:
    ConfMenuRegistry(int base, int last) : m_nCounter(base), m_nLast(last) {}

    // 0 registered; -1 once the ids are used up. Each call spends the next
    // id first, so a refused call or one at a taken position (which keeps
    // its first item) uses one up, and the counter goes on past the end.
    int Register(int position, const std::string& text, int componentId, int commandValue);

    const ConfMenuMap& Items() const { return m_items; }

private:
    int m_nCounter;
    int m_nLast;
    ConfMenuMap m_items;
};

}  // namespace confui
