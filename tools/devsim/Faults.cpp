/*
 * Turns the text of one fault option into settings in a Faults object. ParseFault splits the name
 * from the argument at the first '=' and leaves numbers, code lists and stalls to helpers that
 * check the whole argument. Repeated calls on one object add up for code lists and stalls, while a
 * later block or reboot number replaces the earlier one. After a false result the object may be
 * partly changed.
 */
#include "devsim/Faults.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace devsim {
namespace {

bool ParseNumber(const std::string& text, unsigned long max, unsigned long& value)
{
    // Signs are refused because strtoul would accept "-1" and wrap it to a huge value.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    // strtoul sets errno on overflow but never clears it, so an old error would look like a
    // failure here.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose: "16" and "0x10" are both 16, and "010" is 8.
    value = std::strtoul(text.c_str(), &end, 0);
    return errno == 0 && end != nullptr && *end == '\0' && value <= max;
}

// "0x45", "45" (hex, as the protocol tables write codes) or "all".
bool ParseCodes(const std::string& arg, CodeFault& fault)
{
    // A fault given without codes applies to every request.
    if (arg.empty()) {
        fault.all = true;
        return true;
    }
    size_t start = 0;
    // The bound is inclusive so that the empty item after a trailing comma is seen and refused. In
    // "45,0x4B" the items start at 0 and 3, giving 0x45 and 0x4B; the next start, 8, ends the
    // loop.
    while (start <= arg.size()) {
        size_t comma = arg.find(',', start);
        if (comma == std::string::npos)
            comma = arg.size();
        std::string item = arg.substr(start, comma - start);
        if (item.size() > 2 && (item.compare(0, 2, "0x") == 0 || item.compare(0, 2, "0X") == 0))
            item = item.substr(2);
        unsigned long code = 0;
        if (item.empty() || item.size() > 2 || !ParseNumber("0x" + item, 0xFF, code))
            return false;
        fault.codes.insert(static_cast<uint8_t>(code));
        start = comma + 1;
    }
    return true;
}

// "4BC924": hex digit pairs, at least one byte.
bool ParsePrefix(const std::string& text, Bytes& prefix)
{
    if (text.empty() || text.size() % 2 != 0 || text.size() > 2 * 16)
        return false;
    prefix.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        unsigned long byte = 0;
        // The casts matter: isxdigit is undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])) || !ParseNumber("0x" + text.substr(i, 2), 0xFF, byte))
            return false;
        prefix.push_back(static_cast<uint8_t>(byte));
    }
    return true;
}

// PREFIX:MS[:TIMES]
bool ParseStall(const std::string& arg, StallFault& stall)
{
    // "4BC924FF:500:2" has its colons at 8 and 12, giving four prefix bytes, 500 ms and two times.
    const size_t first = arg.find(':');
    if (first == std::string::npos || !ParsePrefix(arg.substr(0, first), stall.prefix))
        return false;
    const size_t second = arg.find(':', first + 1);
    unsigned long n = 0;
    // The delay may be 0 and is capped at 24 hours; a count of 0 is refused further down.
    if (!ParseNumber(arg.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1),
                     24ul * 3600 * 1000, n))
        return false;
    stall.ms = static_cast<int64_t>(n);
    stall.times = -1;
    if (second != std::string::npos) {
        if (!ParseNumber(arg.substr(second + 1), 1000000, n) || n == 0)
            return false;
        stall.times = static_cast<int>(n);
    }
    return true;
}

}  // namespace

const std::vector<FaultInfo>& FaultList()
{
    // This list is only help text. ParseFault tests the names on its own, so a new fault needs an
    // entry here and a branch there.
    static const std::vector<FaultInfo> list = {
        {"silence[=CODES]", "ignore requests (all, or those whose first byte is in CODES, hex, comma-separated)"},
        {"nak-block=N[:TIMES]", "answer block N of a unit with a NAK (every time, or TIMES times in all)"},
        {"bad-crc[=CODES]", "send replies with a wrong frame check"},
        {"wrong-board", "report the board class of another product"},
        {"old-board", "answer the board class query with a NAK (a board too old for the program)"},
        {"refuse-code", "refuse every service code"},
        {"short[=CODES]", "cut replies one byte below the shortest the host accepts"},
        {"hangup-block=N", "drop the line when block N arrives, then restart in normal mode"},
        {"cdrom-stays", "the CD-ROM node comes back each time it is removed"},
        {"no-return[=N]", "stay away after the N-th reboot and every later one (default 1)"},
        {"stall=PREFIX:MS[:TIMES]",
         "hold the answer to requests starting with PREFIX (hex, e.g. 4BC924FF) MS ms, every time or TIMES "
         "times; the card is busy meanwhile"},
    };
    return list;
}

bool ParseFault(const std::string& text, Faults& faults, std::string& error)
{
    const size_t eq = text.find('=');
    // Without '=', `eq` is npos and substr takes the whole text as the name.
    const std::string name = text.substr(0, eq);
    const bool hasArg = eq != std::string::npos;
    const std::string arg = hasArg ? text.substr(eq + 1) : std::string();
    unsigned long n = 0;
    bool ok = true;

    if (name == "silence") {
        ok = ParseCodes(arg, faults.silence);
    } else if (name == "bad-crc") {
        ok = ParseCodes(arg, faults.badCrc);
    } else if (name == "short") {
        ok = ParseCodes(arg, faults.shortReply);
    } else if (name == "nak-block") {
        const size_t colon = arg.find(':');
        ok = ParseNumber(arg.substr(0, colon), 0xFFFFFFFFul, n) && n > 0;
        faults.nakBlock = static_cast<uint32_t>(n);
        // Reset so that a later nak-block without a count doesn't keep the count of an earlier
        // one. "3:2" sets block 3 and two NAKs.
        faults.nakBlockTimes = -1;
        if (ok && colon != std::string::npos) {
            ok = ParseNumber(arg.substr(colon + 1), 1000000, n) && n > 0;
            faults.nakBlockTimes = static_cast<int>(n);
        }
    } else if (name == "hangup-block") {
        ok = ParseNumber(arg, 0xFFFFFFFFul, n) && n > 0;
        faults.hangupBlock = static_cast<uint32_t>(n);
    } else if (name == "no-return") {
        n = 1;
        // "no-return" alone means 1, but "no-return=" has an empty argument and fails.
        ok = !hasArg || (ParseNumber(arg, 1000000, n) && n > 0);
        faults.noReturnFrom = static_cast<int>(n);
    } else if (name == "stall") {
        StallFault stall;
        ok = ParseStall(arg, stall);
        if (ok)
            faults.stalls.push_back(std::move(stall));
    } else if (name == "wrong-board" || name == "old-board" || name == "refuse-code" || name == "cdrom-stays") {
        // These are plain switches, so even an empty argument, as in "old-board=", is an error.
        ok = !hasArg;
        if (name == "wrong-board")
            faults.wrongBoard = true;
        else if (name == "old-board")
            faults.oldBoard = true;
        else if (name == "refuse-code")
            faults.refuseCode = true;
        else
            faults.cdromStays = true;
    } else {
        error = "unknown fault '" + name + "'";
        // Returns at once, since the check below would not report failure: `ok` is still true
        // here.
        return false;
    }
    if (!ok)
        error = "bad argument in fault '" + text + "'";
    return ok;
}

}  // namespace devsim
