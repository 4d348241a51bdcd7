/*
 * Turns the arguments and the SETUPAPI_DEVICE_TABLE variable into the Options a Card is built
 * from, and builds the help text. Each argument passes through SplitOption and then the kOptions
 * row of its name, which either writes Options at once or parks the value in Given. Once the
 * arguments are used up, MakeCard makes the persona, parses the faults and lays the parked texts
 * over the persona, so --imei may stand before --persona. The first problem ends the parse with a
 * message for the caller.
 */
#include "devsim/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace devsim {
namespace {

// Takes a whole decimal text within min to max, both included. "7x" fails because strtol stops at
// the x, and "" fails because `end` never moves; leading blanks and a plus sign pass, as strtol
// skips them. `value` is overwritten even when the result is false.
bool ParseInt(const char* text, long min, long max, long& value)
{
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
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
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative, fall
    // below 0x20 and turn away UTF-8 text. An empty text passes.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

}  // namespace

std::string HelpText()
{
    // The defaults and ranges in this text are typed by hand. Changing the COM default in Options,
    // the 1-250 range in kOptions or the 20-character limit in kOverrides means changing it here
    // too; the persona and fault lists below follow their tables.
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
    // Pads names to 10 columns, so "cdma" gets 6 blanks; an entry with an empty name gets none and
    // shows its description right after the indent. The subtraction is unsigned, so a name may
    // have at most 10 characters.
    for (const auto& p : PersonaList())
        text += "  " + std::string(p.name) + std::string(p.name[0] != '\0' ? 10 - std::strlen(p.name) : 0, ' ') +
                p.description + "\n";
    text += "\nFaults:\n";
    for (const auto& f : FaultList()) {
        std::string syntax = f.syntax;
        // Fills to 22 columns but keeps at least two blanks before the description: a syntax of 11
        // characters becomes 22 wide, one of 25 becomes 27.
        syntax.resize(std::max<size_t>(syntax.size() + 2, 22), ' ');
        text += "  " + syntax + f.description + "\n";
    }
    text +=
        "\n"
        "CODES are request codes in hex (e.g. 45 or 0x4B,FA). A stall's MS runs on the\n"
        "clock WIN32_TIME_SCALE scales; while an answer is held, the later answers on its\n"
        "port wait behind it, and a later hold starts when the card gets to its request.\n"
        "Exit status: 0 after a clean stop, 1 when the card could not start, 2 for a bad\n"
        "command line.\n";
    return text;
}

namespace {

// What the options said, before the persona they change is made.
struct Given {
    // The same default as Options, needed here because MakeCard makes the persona from this name
    // even when no --persona was given.
    std::string persona = "gsm";
    std::vector<std::string> faults;
    // Unset means the option was not given and the persona's text stays. A given but empty value
    // is set, so "--meid=" reaches the length check and is refused.
    std::optional<std::string> imei, meid, code, pcuiName, diagName, boardClass, version;
};

// One option taking a value: false, with `error` set, when it does not fit.
struct OptionRow {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything and get all
    // they change as parameters.
    bool (*take)(const std::string& value, Options& options, Given& given, std::string& error);
};

// Adds the message to ParseInt: "--com 300" ends with "bad COM number '300'".
bool TakeNumber(const std::string& value, long min, long max, const char* what, long& number, std::string& error)
{
    if (ParseInt(value.c_str(), min, max, number))
        return true;
    error = std::string("bad ") + what + " '" + value + "'";
    return false;
}

// Options that concern the card as a whole go straight into Options; persona, faults and persona
// texts wait in Given. When an option is repeated the last value wins, except that --fault
// collects them all in order.
const OptionRow kOptions[] = {
    {"--table", [](const std::string& v, Options& o, Given&, std::string&) { o.tablePath = v; return true; }},
    {"--persona", [](const std::string& v, Options&, Given& g, std::string&) { g.persona = v; return true; }},
    {"--fault", [](const std::string& v, Options&, Given& g, std::string&) { g.faults.push_back(v); return true; }},
    {"--com", [](const std::string& v, Options& o, Given&, std::string& e) {
         long number = 0;
         if (!TakeNumber(v, 1, 250, "COM number", number, e))
             return false;
         o.comNumber = static_cast<int>(number);
         return true;
     }},
    {"--store", [](const std::string& v, Options& o, Given&, std::string&) { o.storeDir = v; return true; }},
    {"--log", [](const std::string& v, Options& o, Given&, std::string&) { o.logPath = v; return true; }},
    {"--reboot-ms", [](const std::string& v, Options& o, Given&, std::string& e) {
         // Binds rebootMs directly to a long reference, which needs a platform where int64_t is
         // long. Zero is allowed, and the upper limit is one hour.
         return TakeNumber(v, 0, 3600000, "reboot time", o.rebootMs, e);
     }},
    {"--imei", [](const std::string& v, Options&, Given& g, std::string&) { g.imei = v; return true; }},
    {"--meid", [](const std::string& v, Options&, Given& g, std::string&) { g.meid = v; return true; }},
    {"--code", [](const std::string& v, Options&, Given& g, std::string&) { g.code = v; return true; }},
    {"--board-class", [](const std::string& v, Options&, Given& g, std::string&) { g.boardClass = v; return true; }},
    {"--version", [](const std::string& v, Options&, Given& g, std::string&) { g.version = v; return true; }},
    // An empty name keeps the persona's.
    {"--pcui-name", [](const std::string& v, Options&, Given& g, std::string&) {
         // Since an empty value is ignored rather than stored, it also leaves a name from an
         // earlier --pcui-name in place.
         if (!v.empty())
             g.pcuiName = v;
         return true;
     }},
    {"--diag-name", [](const std::string& v, Options&, Given& g, std::string&) {
         if (!v.empty())
             g.diagName = v;
         return true;
     }},
};

// A persona text an option replaces, checked in this order.
struct OverrideRow {
    // Pointers to members let one loop in MakeCard serve every text: `given` picks the parked
    // value, `field` the persona text it replaces.
    std::optional<std::string> Given::*given;
    std::string Persona::*field;
    bool (*fits)(const std::string& value);
    const char* error;
};

// With several bad values, the row that comes first here decides the message, not the order on the
// command line. The two port names accept anything, as empty ones were dropped before and control
// characters are refused in SplitOption.
const OverrideRow kOverrides[] = {
    {&Given::imei, &Persona::imei, [](const std::string& v) { return AllDigits(v, 15); }, "an IMEI has 15 digits"},
    {&Given::meid, &Persona::meid, [](const std::string& v) { return !v.empty() && v.size() <= 32; },
     "an MEID has 1 to 32 characters"},
    {&Given::code, &Persona::serviceCode, [](const std::string& v) { return v.size() == 6; },
     "a service code has 6 characters"},
    {&Given::pcuiName, &Persona::pcuiName, [](const std::string&) { return true; }, ""},
    {&Given::diagName, &Persona::diagName, [](const std::string&) { return true; }, ""},
    {&Given::boardClass, &Persona::boardClass, [](const std::string& v) { return !v.empty() && v.size() <= 20; },
     "a board class has 1 to 20 characters"},
    {&Given::version, &Persona::version, [](const std::string& v) { return !v.empty() && v.size() <= 31; },
     "a version has 1 to 31 characters"},
};

// "--name value" or "--name=value" at argv[i] (i moves past the value).
CommandLineResult SplitOption(int argc, char** argv, int& i, std::string& name, std::string& value,
                              std::string& error)
{
    const std::string arg = argv[i];
    // Tested only where an option name is due, so in "--persona --help" the second word is taken
    // as the persona's name.
    if (arg == "--help" || arg == "-h")
        return CommandLineResult::Help;
    if (arg.compare(0, 2, "--") != 0) {
        error = "unexpected argument '" + arg + "'";
        return CommandLineResult::Error;
    }
    // The first equals sign splits, so "--fault=nak-block=3" gives the name "--fault" and the
    // value "nak-block=3". An equals sign in a separate value, as in "--fault nak-block=3", is not
    // looked at.
    const size_t eq = arg.find('=');
    if (eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
        name = arg;
        // Moves the caller's index onto the value, so its loop goes on with the argument after it.
        // The value is taken whatever it looks like, even with leading dashes.
        value = argv[++i];
    } else {
        // The name has not been looked up yet, so an unknown option at the very end is also
        // reported as lacking a value.
        error = "option " + arg + " needs a value";
        return CommandLineResult::Error;
    }
    if (!Printable(value)) {
        error = "option " + name + " with control characters";
        return CommandLineResult::Error;
    }
    return CommandLineResult::Run;
}

bool MakeCard(const Given& given, Options& options, std::string& error)
{
    // Must come before the overrides, which change texts of the persona made here.
    if (!MakePersona(given.persona, options.persona)) {
        error = "unknown persona '" + given.persona + "'";
        return false;
    }
    // All faults go into the same Faults object, in the order given; the first one refused ends
    // the parse.
    for (const auto& fault : given.faults)
        if (!ParseFault(fault, options.faults, error))
            return false;
    for (const OverrideRow& row : kOverrides) {
        const std::optional<std::string>& value = given.*row.given;
        if (!value)
            continue;
        if (!row.fits(*value)) {
            error = row.error;
            return false;
        }
        // The member access row.field binds before the .* operator, so this writes the persona
        // text that the row points to.
        options.persona.*row.field = *value;
    }
    return true;
}

}  // namespace

// Starts from fresh Options, so nothing the caller had set survives. On Help or Error, `options`
// may be partly filled and is not meant for a Card. Help returns as soon as it is met: a mistake
// before it is reported instead, one after it is never seen.
CommandLineResult ParseCommandLine(int argc, char** argv, Options& options, std::string& error)
{
    options = Options{};
    // Read before the arguments so that --table replaces it.
    if (const char* table = std::getenv("SETUPAPI_DEVICE_TABLE"))
        options.tablePath = table;
    Given given;
    for (int i = 1; i < argc; ++i) {
        std::string name;
        std::string value;
        const CommandLineResult split = SplitOption(argc, argv, i, name, value, error);
        if (split != CommandLineResult::Run)
            return split;
        // Compares the text exactly; shortened option names are not matched.
        const auto row = std::find_if(std::begin(kOptions), std::end(kOptions),
                                      [&](const OptionRow& r) { return name == r.name; });
        if (row == std::end(kOptions)) {
            error = "unknown option " + name;
            return CommandLineResult::Error;
        }
        if (!row->take(value, options, given, error))
            return CommandLineResult::Error;
    }
    if (!MakeCard(given, options, error))
        return CommandLineResult::Error;
    // Checked after the arguments, since either source may supply the path. An empty variable
    // counts as none, and "--table=" blanks a path taken from the variable and ends here too.
    if (options.tablePath.empty()) {
        error = "no device table: give --table FILE or set SETUPAPI_DEVICE_TABLE";
        return CommandLineResult::Error;
    }
    return CommandLineResult::Run;
}

}  // namespace devsim
