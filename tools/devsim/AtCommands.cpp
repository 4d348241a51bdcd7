#include "devsim/AtCommands.h"

#include <cctype>

namespace devsim {
namespace {

// Longer "lines" are binary noise, not commands.
constexpr size_t kMaxLine = 256;

}  // namespace

bool AtLineReader::Feed(uint8_t b, std::string& line)
{
    if (b == '\r' || b == '\n') {
        if (m_line.empty())
            return false;
        // Like a modem, the card takes a command from its "AT" on; whatever
        // came before it on the line (binary noise) is dropped.
        size_t start = 0;
        while (start + 1 < m_line.size() && !(std::toupper(static_cast<unsigned char>(m_line[start])) == 'A' &&
                                              std::toupper(static_cast<unsigned char>(m_line[start + 1])) == 'T'))
            ++start;
        if (start + 1 >= m_line.size()) {
            m_line.clear();
            return false;
        }
        line = m_line.substr(start);
        m_line.clear();
        return true;
    }
    if (m_line.size() < kMaxLine)
        m_line.push_back(static_cast<char>(b));
    return false;
}

bool IsDiagSwitch(const std::string& line)
{
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(line[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(line[end - 1])))
        --end;
    std::string command;
    for (size_t i = begin; i < end; ++i)
        command.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(line[i]))));
    return command == "AT$QCDMG" || command == "AT^DISLOG=255";
}

}  // namespace devsim
