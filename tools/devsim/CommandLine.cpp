#include "devsim/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace devsim {
namespace {

bool ParseInt(const char* text, long min, long max, long& value)
{
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= min && value <= max;
}

bool AllDigits(const std::string& s, size_t length)
{
    if (s.size() != length)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Texts that end up in the device table or in replies: printable, one line.
bool Printable(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace

std::string HelpText()
{
    std::string text =
        "Usage: devsim [OPTION]...\n"
        "Plays a data card on pseudo-terminals and registers its ports and its CD-ROM\n"
        "in a device table file, until SIGTERM, SIGINT or SIGHUP takes its nodes out\n"
        "again.\n"
        "Prints one line on standard output once the table is written:\n"
        "  ready pid=N persona=NAME mode=normal|download pcui=COMn pcui-tty=PATH diag=COMn diag-tty=PATH table=PATH\n"
        "\n"
        "Options:\n"
        "  --table FILE        device table (default: $SETUPAPI_DEVICE_TABLE)\n"
        "  --persona NAME      the card to play (default gsm)\n"
        "  --fault FAULT       misbehave; may be given more than once\n"
        "  --com N             COM number of the PC UI port, 1-250 (default 7); the\n"
        "                      application (diagnostic) port gets N+1\n"
        "  --store DIR         keep what was written in DIR: unit-TTTTTTTT.bin per unit\n"
        "                      type (erased bytes read FF) and units.txt, written as each\n"
        "                      unit completes and at exit\n"
        "  --log FILE          one line per request, reply and event\n"
        "  --reboot-ms MS      how long a reboot keeps the card away, in program\n"
        "                      milliseconds (scaled by WIN32_TIME_SCALE; default 3000)\n"
        "  --imei DIGITS       IMEI of a GSM card, 15 digits (default 312345678901234)\n"
        "  --meid TEXT         MEID of a CDMA card (default a1000012345678)\n"
        "  --code CODE         service code the card accepts (default 123456)\n"
        "  --board-class TEXT  board class the boot loader reports, at most 20\n"
        "                      characters (default \"TARNEX NETVARO\")\n"
        "  --version TEXT      firmware version the card reports\n"
        "  --pcui-name TEXT    friendly name of the PC UI port, \" (COMn)\" appended\n"
        "                      (default \"TARNEX Netvaro - 3G PC UI Interface\")\n"
        "  --diag-name TEXT    friendly name of the application port (default\n"
        "                      \"TARNEX Netvaro - 3G Application Interface\")\n"
        "  --help              this text\n"
        "\n"
        "Modes: normal (the PC UI port takes AT commands until AT$QCDMG or\n"
        "AT^DISLOG=255 switches it to the framed diagnostic protocol, where whatever\n"
        "follows, a second AT line included, is frame data up to the next flag 7E;\n"
        "the application port speaks that protocol from the start), download (both\n"
        "ports speak the download protocol). The switch to download mode (3A), the\n"
        "diagnostic reset (29 02 00) and the download reset (0A) reboot the card: its\n"
        "nodes leave the table and come back with new pseudo-terminals. The CD-ROM\n"
        "node is shown in normal mode; removing its section from the table removes it\n"
        "until the next boot.\n"
        "\n"
        "Personas:\n";
    for (const auto& p : PersonaList())
        text += "  " + std::string(p.name) + std::string(p.name[0] != '\0' ? 10 - std::strlen(p.name) : 0, ' ') +
                p.description + "\n";
    text += "\nFaults:\n";
    for (const auto& f : FaultList()) {
        std::string syntax = f.syntax;
        syntax.resize(std::max<size_t>(syntax.size() + 2, 22), ' ');
        text += "  " + syntax + f.description + "\n";
    }
    text +=
        "\n"
        "CODES are request codes in hex (e.g. 45 or 0x4B,FA). Exit status: 0 after a\n"
        "clean stop, 1 when the card could not start, 2 for a bad command line.\n";
    return text;
}

CommandLineResult ParseCommandLine(int argc, char** argv, Options& options, std::string& error)
{
    options = Options{};
    if (const char* table = std::getenv("SETUPAPI_DEVICE_TABLE"))
        options.tablePath = table;
    std::string personaName = "gsm";
    std::vector<std::string> faults;
    std::string imei, meid, code, boardClass, version, pcuiName, diagName;
    bool haveImei = false, haveMeid = false, haveCode = false, haveBoard = false, haveVersion = false;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return CommandLineResult::Help;
        if (arg.compare(0, 2, "--") != 0) {
            error = "unexpected argument '" + arg + "'";
            return CommandLineResult::Error;
        }
        // --name value or --name=value
        std::string name = arg;
        std::string value;
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            error = "option " + arg + " needs a value";
            return CommandLineResult::Error;
        }
        if (!Printable(value)) {
            error = "option " + name + " with control characters";
            return CommandLineResult::Error;
        }
        long number = 0;
        if (name == "--table") {
            options.tablePath = value;
        } else if (name == "--persona") {
            personaName = value;
        } else if (name == "--fault") {
            faults.push_back(value);
        } else if (name == "--com") {
            if (!ParseInt(value.c_str(), 1, 250, number)) {
                error = "bad COM number '" + value + "'";
                return CommandLineResult::Error;
            }
            options.comNumber = static_cast<int>(number);
        } else if (name == "--store") {
            options.storeDir = value;
        } else if (name == "--log") {
            options.logPath = value;
        } else if (name == "--reboot-ms") {
            if (!ParseInt(value.c_str(), 0, 3600000, number)) {
                error = "bad reboot time '" + value + "'";
                return CommandLineResult::Error;
            }
            options.rebootMs = number;
        } else if (name == "--imei") {
            imei = value;
            haveImei = true;
        } else if (name == "--meid") {
            meid = value;
            haveMeid = true;
        } else if (name == "--code") {
            code = value;
            haveCode = true;
        } else if (name == "--board-class") {
            boardClass = value;
            haveBoard = true;
        } else if (name == "--version") {
            version = value;
            haveVersion = true;
        } else if (name == "--pcui-name") {
            pcuiName = value;
        } else if (name == "--diag-name") {
            diagName = value;
        } else {
            error = "unknown option " + name;
            return CommandLineResult::Error;
        }
    }

    if (!MakePersona(personaName, options.persona)) {
        error = "unknown persona '" + personaName + "'";
        return CommandLineResult::Error;
    }
    for (const auto& fault : faults)
        if (!ParseFault(fault, options.faults, error))
            return CommandLineResult::Error;
    if (haveImei) {
        if (!AllDigits(imei, 15)) {
            error = "an IMEI has 15 digits";
            return CommandLineResult::Error;
        }
        options.persona.imei = imei;
    }
    if (haveMeid) {
        if (meid.empty() || meid.size() > 32) {
            error = "an MEID has 1 to 32 characters";
            return CommandLineResult::Error;
        }
        options.persona.meid = meid;
    }
    if (haveCode) {
        if (code.size() != 6) {
            error = "a service code has 6 characters";
            return CommandLineResult::Error;
        }
        options.persona.serviceCode = code;
    }
    if (!pcuiName.empty())
        options.persona.pcuiName = pcuiName;
    if (!diagName.empty())
        options.persona.diagName = diagName;
    if (haveBoard) {
        if (boardClass.empty() || boardClass.size() > 20) {
            error = "a board class has 1 to 20 characters";
            return CommandLineResult::Error;
        }
        options.persona.boardClass = boardClass;
    }
    if (haveVersion) {
        if (version.empty() || version.size() > 31) {
            error = "a version has 1 to 31 characters";
            return CommandLineResult::Error;
        }
        options.persona.version = version;
    }
    if (options.tablePath.empty()) {
        error = "no device table: give --table FILE or set SETUPAPI_DEVICE_TABLE";
        return CommandLineResult::Error;
    }
    return CommandLineResult::Run;
}

}  // namespace devsim
