// The PC UI port's text mode: AT command lines, of which the card knows the
// two that switch the port to the diagnostic protocol. The host awaits no
// answer, and the card gives none, so that no text ends up in front of the
// first diagnostic reply.
#pragma once

#include <cstdint>
#include <string>

namespace devsim {

class AtLineReader {
public:
    // Takes one byte; true with `line` (from its "AT", without the CR/LF)
    // when a command line ended.
    bool Feed(uint8_t b, std::string& line);
    void Reset() { m_line.clear(); }

private:
    std::string m_line;
};

// "AT$QCDMG" and "AT^DISLOG=255", in any letter case, blanks around ignored.
bool IsDiagSwitch(const std::string& line);

}  // namespace devsim
