// The script file: one instruction per line (see zoph/script.h).
#include "zoph/script.h"

#include "reply_xml.h"
#include "script_answers.h"

#include "win32/regular_file.h"
#include "win32/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace zoph::script {

namespace {

bool IsBlank(char c)
{
    // A carriage return is not a blank between words; only Trimmed strips it, and only at the
    // ends.
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    // Dropping the carriage return lets files with Windows line ends read like any others. The
    // result is a view into the caller's text, so nothing is copied.
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The line's words one by one; Rest is what follows the words taken.
class Words {
public:
    // Keeps only a view, so the line must outlive this object and the words taken from it.
    explicit Words(std::string_view line) : m_rest(line) {}

    bool Next(std::string_view& word)
    {
        // Leading blanks go first, so any run of blanks counts as one separator. At the end of the
        // line word keeps its former value, which lets optional words be tried with a plain if.
        m_rest = Trimmed(m_rest);
        if (m_rest.empty())
            return false;
        size_t end = 0;
        while (end < m_rest.size() && !IsBlank(m_rest[end]))
            ++end;
        word = m_rest.substr(0, end);
        m_rest.remove_prefix(end);
        return true;
    }
    // Takes nothing away, so it can be asked repeatedly. Blanks inside the remainder are kept,
    // which is how free texts and file names with spaces get through.
    std::string_view Rest() const { return Trimmed(m_rest); }

private:
    std::string_view m_rest;
};

std::wstring Wide(std::string_view utf8)
{
    return win32::WideFromUtf8(utf8);
}

bool ReadLong(std::string_view word, LONG& value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word has to be a decimal number that fits a LONG: "12x", "+5" and an empty word
    // all fail. After "12x" value already holds 12, so callers must not use it when the result is
    // false.
    return error == std::errc() && end == word.data() + word.size();
}

bool ReadHresult(std::string_view word, HRESULT& hr)
{
    // A hex code is read as unsigned, since failing codes have the top bit set and would overflow
    // a LONG: 0x80004005 becomes -2147467259 by the cast. A bare "0x" is too short for this branch
    // and fails as a decimal number.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        uint32_t bits = 0;
        const auto [end, error] = std::from_chars(word.data() + 2, word.data() + word.size(), bits, 16);
        if (error != std::errc() || end != word.data() + word.size())
            return false;
        hr = static_cast<HRESULT>(bits);
        return true;
    }
    LONG value = 0;
    if (!ReadLong(word, value))
        return false;
    hr = value;
    return true;
}

// "2024-05-01T09:30:00" as a date.
bool ReadDate(std::string_view word, DATE& date)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    // sscanf needs a terminated string, which a view does not promise.
    const std::string text(word);
    // The last conversion catches anything after the seconds: "2024-05-01T09:30:00" fills six
    // fields and passes, while the same text with a "Z" behind it fills seven and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                    &tail) != 6)
        return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return false;
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    DOUBLE value = 0;
    if (!SystemTimeToVariantTime(&time, &value))
        return false;
    // A DATE counts days, with the time of day as the fraction: 2024-05-01 at 09:30 is about
    // 45413.3958.
    date = value;
    return true;
}

// "01:02:05" (hours may pass 24) as a span in days.
bool ReadSpan(std::string_view word, DATE& span)
{
    int hours = 0, minutes = 0, seconds = 0;
    char tail = 0;
    const std::string text(word);
    // Hours have no width limit, unlike minutes and seconds. As in ReadDate, the extra character
    // makes trailing text raise the count and fail.
    if (std::sscanf(text.c_str(), "%d:%2d:%2d%c", &hours, &minutes, &seconds, &tail) != 3 || hours < 0 ||
        minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return false;
    // "01:02:05" is 3600 + 120 + 5 = 3725 seconds, and 3725 / 86400 gives about 0.0431 days. The
    // constants are doubles, so a large hour count does not overflow an int.
    span = (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
    return true;
}

// The element a reply path names, made where missing.
ReplyElement* ElementAt(std::vector<ReplyElement>& top, std::string_view path)
{
    // Goes down one level for each segment. The path "list/+item/name" uses the last list or makes
    // one, adds a new item to it, and makes a name inside that item. Where a later segment proves
    // bad, the elements made for the earlier ones stay.
    std::vector<ReplyElement>* level = &top;
    ReplyElement* element = nullptr;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        // A single slash at the end leaves an empty path and is ignored, so "a/" means "a". An
        // empty segment before or between slashes is refused by the name test below.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // A leading '+' asks for a new element even where one of that name exists, which is how a
        // reply gets several siblings of one name.
        const bool fresh = !segment.empty() && segment.front() == '+';
        if (fresh)
            segment.remove_prefix(1);
        const std::wstring name = Wide(segment);
        if (!IsXmlName(name))
            return nullptr;
        element = nullptr;
        if (!fresh) {
            // Searches from the back, so a path without '+' reaches the latest element of that
            // name, the one that the preceding '+' line made.
            for (auto it = level->rbegin(); it != level->rend(); ++it) {
                if (it->name == name) {
                    element = &*it;
                    break;
                }
            }
        }
        if (element == nullptr) {
            level->push_back(ReplyElement{name, {}, {}, {}});
            // Fetched after the push, which may have moved the siblings. The pointer returned in
            // the end likewise holds only until its level grows again.
            element = &level->back();
        }
        level = &element->children;
    }
    return element;
}

class Parser {
public:
    // One parser serves a whole script, because the positions of the last login, command and
    // conference record carry over from line to line.
    explicit Parser(Script& script) : m_script(script) {}

    // "" when the line reads, else what is wrong with it.
    std::string Line(std::string_view line)
    {
        Words words(line);
        std::string_view keyword;
        // Blank lines and comment lines count as read. A '#' makes a comment only at the start of
        // the first word; further along it is ordinary text.
        if (!words.Next(keyword) || keyword.front() == '#')
            return {};
        if (keyword == "record-calls")
            return Switch(words, m_script.recordCalls);
        if (keyword == "login")
            return LoginLine(words);
        if (keyword == "reply")
            return ReplyLine(words);
        if (keyword == "attr")
            return AttrLine(words);
        if (keyword == "login-nested")
            return Switch(words, m_script.nestedLogin);
        if (keyword == "register")
            return RegisterLine(words);
        if (keyword == "sip-backend")
            return SipBackendLine(words);
        if (keyword == "sip-local")
            return SipLocalLine(words);
        // Only the target differs between the two audio lines, so both share FileLine, as
        // fail-create and fail-run share ClassLine below.
        if (keyword == "sip-audio-in")
            return FileLine(words, m_script.sipAudioIn);
        if (keyword == "sip-audio-out")
            return FileLine(words, m_script.sipAudioOut);
        if (keyword == "no-sip-stack") {
            m_script.noSipStack = true;
            return Done(words);
        }
        if (keyword == "errmsg")
            return ErrMsgLine(words);
        if (keyword == "command")
            return CommandLine(words);
        if (keyword == "result")
            return ResultLine(words);
        if (keyword == "fail-create")
            return ClassLine(words, m_script.creationFailures);
        if (keyword == "fail-run")
            return ClassLine(words, m_script.runFailures);
        if (keyword == "fail-call")
            return FailCallLine(words);
        if (keyword == "slow-call")
            return SlowCallLine(words);
        if (keyword == "store-value")
            return StoreValueLine(words);
        if (keyword == "store-list")
            return StoreListLine(words);
        if (keyword == "peer")
            return PeerLine(words);
        if (keyword == "ring")
            return RingLine(words);
        if (keyword == "incoming")
            return IncomingLine(words);
        if (keyword == "remote")
            return RemoteLine(words);
        if (keyword == "reg-report")
            return RegReportLine(words);
        if (keyword == "net-state")
            return NetStateLine(words);
        if (keyword == "module-state")
            return ModuleStateLine(words);
        if (keyword == "ctd")
            return CtdLine(words);
        if (keyword == "ctd-running")
            return CtdRunningLine(words);
        if (keyword == "handset")
            return HandsetLine(words);
        if (keyword == "recording")
            return RecordingLine(words);
        if (keyword == "call-record")
            return CallRecordLine(words);
        if (keyword == "volume")
            return VolumeLine(words);
        if (keyword == "conf-server")
            return Switch(words, m_script.confServer);
        if (keyword == "conf-capacity")
            return ConfCapacityLine(words);
        if (keyword == "conf-member")
            return ConfMemberLine(words);
        if (keyword == "conf-session")
            return ConfSessionLine(words);
        if (keyword == "conf-invite")
            return ConfInviteLine(words);
        if (keyword == "conf-error")
            return ConfErrorLine(words);
        // Takes no words of its own, so Act's test for surplus words is all the checking it needs.
        if (keyword == "conf-end")
            return Act(words, Script::ConfEnd{});
        if (keyword == "conf-record")
            return ConfRecordLine(words);
        if (keyword == "conf-record-member")
            return ConfRecordMemberLine(words);
        // One handler serves both, and the flag selects the table to check against and the code to
        // store.
        if (keyword == "refuse-call" || keyword == "null-result")
            return CallAnswerLine(words, keyword == "refuse-call");
        return "unknown instruction \"" + std::string(keyword) + "\"";
    }

private:
    static std::string Done(const Words& words)
    {
        // An empty string stands for success here as in the line handlers, so a handler can return
        // this as its own result.
        return words.Rest().empty() ? std::string() : "more words than the instruction takes";
    }

    static std::string Switch(Words& words, std::optional<bool>& value)
    {
        std::string_view word;
        if (!words.Next(word) || (word != "on" && word != "off"))
            return "expected on or off";
        // Fills an optional: a script without the line leaves it unset, and of several lines the
        // last one counts.
        value = word == "on";
        return Done(words);
    }

    std::string SipBackendLine(Words& words)
    {
        std::string_view word;
        if (!words.Next(word) || (word != "re" && word != "script"))
            return "expected re or script";
        m_script.sipBackend = word == "re" ? SipBackendKind::Re : SipBackendKind::Script;
        return Done(words);
    }

    std::string SipLocalLine(Words& words)
    {
        std::string_view word;
        if (!words.Next(word))
            return "expected <addr>:<port>";
        // Splits at the last colon, so an address with colons of its own stays whole: "::1:5060"
        // gives "::1" and 5060.
        const size_t colon = word.rfind(':');
        LONG port = 0;
        // The port is read as a LONG and tested for its range before the cast to 16 bits, which
        // would otherwise turn 65536 into 0. A colon in first place means the address is empty and
        // is refused.
        if (colon == std::string_view::npos || colon == 0 || !ReadLong(word.substr(colon + 1), port) || port < 0 ||
            port > 65535)
            return "expected <addr>:<port>, the port 0 to 65535";
        m_script.sipLocal.emplace(std::string(word.substr(0, colon)), static_cast<uint16_t>(port));
        return Done(words);
    }

    static std::string FileLine(Words& words, std::optional<std::string>& file)
    {
        if (words.Rest().empty())
            return "expected a file";
        // Takes all that is left of the line as one name, so a path may contain spaces and needs
        // no quotes.
        file = std::string(words.Rest());
        return {};
    }

    std::string LoginLine(Words& words)
    {
        std::string_view number, kind;
        if (!words.Next(number) || !words.Next(kind))
            return "expected login <number> success|fail";
        LoginAnswer answer;
        // The password clause stands before the outcome, so kind is read a second time after it. A
        // password is a single word and cannot contain a blank. A login number whose next word is
        // "password" always takes this branch.
        if (kind == "password") {
            std::string_view password;
            if (!words.Next(password) || !words.Next(kind))
                return "expected login <number> password <password> success|fail";
            answer.password = Wide(password);
        }
        if (kind == "fail") {
            std::string_view status, error;
            // A failed login has to give both numbers. Since these words are taken here, "held"
            // can still follow them.
            if (!words.Next(status) || !words.Next(error) || !ReadLong(status, answer.statusCode) ||
                !ReadLong(error, answer.errorCode))
                return "expected login <number> fail <status> <error>";
            answer.success = false;
        } else if (kind != "success") {
            return "expected success or fail";
        }
        std::string_view held;
        if (words.Next(held)) {
            if (held != "held")
                return "expected held or nothing after the answer";
            answer.held = true;
        }
        if (!words.Rest().empty())
            return "more words than the instruction takes";
        m_script.loginAnswers.emplace_back(Wide(number), answer);
        // Keeps the position plus one, so 0 can mean that there is no login to add to. A position
        // stays good when loginAnswers grows, where a pointer would not. A failed login sets 0, so
        // reply lines after it are reported and do not end up in an earlier answer.
        m_login = answer.success ? m_script.loginAnswers.size() : 0;
        // A login line ends the block of the command before it, so a result line cannot reach back
        // past it.
        m_command = 0;
        return {};
    }

    ReplyElement* ReplyElementOf(Words& words, std::string& problem)
    {
        // Both reply and attr lines come through here, so both need a successful login above them,
        // with no failed login or command line in between.
        if (m_login == 0) {
            problem = "a reply line follows no successful login line";
            return nullptr;
        }
        std::string_view path;
        if (!words.Next(path)) {
            problem = "expected a reply path";
            return nullptr;
        }
        // A path has one element more than it has slashes: were the limit 3, "a/b/c" with two
        // slashes would pass and "a/b/c/d" with three would not. Tested before ElementAt, so a
        // path that is too deep creates nothing.
        if (static_cast<size_t>(std::count(path.begin(), path.end(), '/')) >= kMaxReplyDepth) {
            problem = "the reply path is deeper than " + std::to_string(kMaxReplyDepth) + " elements";
            return nullptr;
        }
        ReplyElement* element = ElementAt(m_script.loginAnswers[m_login - 1].second.reply, path);
        if (element == nullptr)
            problem = "the reply path holds a name that is no XML name";
        // Points into the script's own tree, so it is to be used at once, before another line adds
        // elements.
        return element;
    }

    std::string ReplyLine(Words& words)
    {
        std::string problem;
        ReplyElement* element = ReplyElementOf(words, problem);
        if (element == nullptr)
            return problem;
        // Replaces any earlier text of the element. Without text the line still has an effect: it
        // makes the element, and it empties one that had a text.
        element->text = Wide(words.Rest());
        return {};
    }

    std::string AttrLine(Words& words)
    {
        std::string problem;
        ReplyElement* element = ReplyElementOf(words, problem);
        if (element == nullptr)
            return problem;
        std::string_view name;
        if (!words.Next(name) || !IsXmlName(Wide(name)))
            return "expected an attribute name";
        const std::wstring key = Wide(name);
        const std::wstring value = Wide(words.Rest());
        // An XML tag may not carry one attribute twice, so a repeated name overwrites the earlier
        // value and keeps its place in the order.
        for (auto& attribute : element->attributes) {
            if (attribute.first == key) {
                attribute.second = value;
                return {};
            }
        }
        element->attributes.emplace_back(key, value);
        return {};
    }

    std::string RegisterLine(Words& words)
    {
        std::string_view user;
        if (!words.Next(user))
            return "expected register <user> <state>...";
        Registration registration;
        std::string_view word;
        // A delay waits for the state it comes before.
        bool delayed = false;
        LONG delay = 0;
        // Reads "register 100 1 after 500 2/3 error 408" as two reports, state 1 at once and state
        // 2 with event state 3 after 500 ms, followed by the error code 408.
        while (words.Next(word)) {
            if (word == "after") {
                std::string_view ms;
                LONG value = 0;
                if (!words.Next(ms) || !ReadLong(ms, value) || value < 0)
                    return "expected after <milliseconds>";
                // A second "after" before any state replaces the first; the two do not add up.
                delayed = true;
                delay = value;
                continue;
            }
            if (delayed && word == "error")
                return "expected a registration state after the delay";
            if (word == "error") {
                std::string_view code;
                if (!words.Next(code) || !ReadLong(code, registration.errorCode))
                    return "expected error <code>";
                // The error code ends the line. It belongs to the registration as a whole and not
                // to a single report, which is why a delay before it is refused above.
                return words.Rest().empty() ? Register(user, registration) : "nothing may follow the error code";
            }
            const size_t slash = word.find('/');
            LONG state = 0;
            LONG eventState = 0;
            // Without a slash the position is npos, and substr then takes the whole word.
            if (!ReadLong(word.substr(0, slash), state))
                return "expected a registration state";
            RegReport report{static_cast<ZOPH_SIP_REG_STATE>(state), std::nullopt};
            if (slash != std::string_view::npos) {
                if (!ReadLong(word.substr(slash + 1), eventState))
                    return "expected <state>/<event state>";
                report.eventState = static_cast<ZOPH_SIP_REG_STATE>(eventState);
            }
            report.delayMs = delayed ? delay : 0;
            // The delay is used up by this state, so the next one starts again without a delay.
            delayed = false;
            registration.reports.push_back(report);
        }
        if (delayed)
            return "expected a registration state after the delay";
        // A line with only the user is accepted and stores a registration without reports.
        return Register(user, registration);
    }

    std::string StoreValueLine(Words& words)
    {
        std::string_view name;
        if (!words.Next(name))
            return "expected store-value <name> [text]";
        // The text is optional, and a line without it stores an empty value. Name and text stay in
        // the script's own bytes and are not widened as most other fields are.
        m_script.storeValues.emplace_back(std::string(name), std::string(words.Rest()));
        return {};
    }

    std::string StoreListLine(Words& words)
    {
        std::string_view name;
        if (!words.Next(name))
            return "expected store-list <name> [item]...";
        std::vector<std::string> items;
        std::string_view item;
        // Items are split at blanks, so none can contain one. A line with only a name stores an
        // empty list.
        while (words.Next(item))
            items.emplace_back(item);
        m_script.storeLists.emplace_back(std::string(name), std::move(items));
        return {};
    }

    std::string Register(std::string_view user, const Registration& registration)
    {
        // Appends without looking for an earlier entry of the same user, so the order of the lines
        // is kept.
        m_script.registrations.emplace_back(Wide(user), registration);
        return {};
    }

    std::string ErrMsgLine(Words& words)
    {
        std::string_view category, code;
        Script::ErrorText text{0, 0, {}};
        if (!words.Next(category) || !words.Next(code) || !ReadLong(category, text.category) ||
            !ReadLong(code, text.code))
            return "expected errmsg <category> <code> <text>";
        // The rest of the line with its inner blanks, possibly empty.
        text.text = Wide(words.Rest());
        m_script.errorTexts.push_back(std::move(text));
        return {};
    }

    std::string CommandLine(Words& words)
    {
        std::string_view name, outcome;
        if (!words.Next(name) || !words.Next(outcome) || (outcome != "ok" && outcome != "fail"))
            return "expected command <name> ok|fail";
        CommandAnswer answer;
        answer.ok = outcome == "ok";
        std::string_view word;
        // The error clause is optional and allowed after "ok" as well as after "fail".
        if (words.Next(word)) {
            std::string_view code;
            if (word != "error" || !words.Next(code) || !ReadLong(code, answer.errorCode))
                return "expected error <code>";
        }
        if (!words.Rest().empty())
            return "more words than the instruction takes";
        m_script.commands.emplace_back(Wide(name), answer);
        // Position plus one, as for logins. From here on result lines add to this command, and
        // clearing m_login stops reply lines from reaching the login above it.
        m_command = m_script.commands.size();
        m_login = 0;
        return {};
    }

    std::string ResultLine(Words& words)
    {
        if (m_command == 0)
            return "a result line follows no command line";
        std::string_view name;
        if (!words.Next(name))
            return "expected result <name> [value]";
        // Results keep their order, and a name given twice is stored twice. The value may be empty
        // or contain blanks.
        m_script.commands[m_command - 1].second.results.emplace_back(Wide(name), Wide(words.Rest()));
        return {};
    }

    static std::string ClassLine(Words& words, std::vector<Script::ClassResult>& results)
    {
        std::string_view name, code;
        Script::ClassResult result{};
        if (!words.Next(name) || !words.Next(code))
            return "expected <class> <hresult>";
        // Only names in the table behind ClassIdFromName are known, so a misspelt class is
        // reported here and not silently ignored.
        if (!ClassIdFromName(Wide(name), result.clsid))
            return "unknown class \"" + std::string(name) + "\"";
        // A code such as 0 or 1 means success to COM and could not make a creation or run fail, so
        // it is refused.
        if (!ReadHresult(code, result.hr) || SUCCEEDED(result.hr))
            return "expected a failing HRESULT";
        results.push_back(result);
        return Done(words);
    }

    std::string FailCallLine(Words& words)
    {
        std::string_view objectClass, method, code;
        Script::CallError error{};
        if (!words.Next(objectClass) || !words.Next(method) || !words.Next(code))
            return "expected fail-call <class> <method> <hresult> [description]";
        if (!ReadHresult(code, error.hr) || SUCCEEDED(error.hr))
            return "expected a failing HRESULT";
        // Class and method are kept as written, without a lookup, so any object's method can be
        // named.
        error.objectClass = Wide(objectClass);
        error.method = Wide(method);
        error.description = Wide(words.Rest());
        m_script.callErrors.push_back(std::move(error));
        return {};
    }

    std::string SlowCallLine(Words& words)
    {
        std::string_view objectClass, method, ms;
        LONG value = 0;
        if (!words.Next(objectClass) || !words.Next(method) || !words.Next(ms))
            return "expected slow-call <class> <method> <milliseconds>";
        // At least 1, as StallCall ignores anything less, and at most kMaxStallMs, which bounds
        // how long a script can hold up a call.
        if (!ReadLong(ms, value) || value <= 0 || value > kMaxStallMs)
            return "expected 1 to " + std::to_string(kMaxStallMs) + " milliseconds";
        m_script.callStalls.push_back({Wide(objectClass), Wide(method), value});
        return Done(words);
    }

    // An instruction acting at once, taken only when the line has no more
    // words than it reads.
    std::string Act(const Words& words, Script::Action action)
    {
        // The test comes before the push, so a line with surplus words is reported and does not
        // act.
        std::string problem = Done(words);
        if (problem.empty())
            m_script.actions.push_back(std::move(action));
        return problem;
    }

    // A call type: audio, video or its number.
    static bool ReadCallType(std::string_view word, LONG& callType)
    {
        if (word == "audio") {
            callType = ZOPH_CALL_TYPE_ONLY_AUDIO;
            return true;
        }
        if (word == "video") {
            callType = ZOPH_CALL_TYPE_AUDIO_VIDEO;
            return true;
        }
        // Relies on the order of the enumeration: UNKNOWN has to stay the lowest call type and
        // REMOVE_VIDEO the highest. On false callType may already hold the number that was out of
        // range.
        return ReadLong(word, callType) && callType >= ZOPH_CALL_TYPE_UNKNOWN &&
               callType <= ZOPH_CALL_TYPE_REMOVE_VIDEO;
    }

    // Steps with delays before them, as peer and ctd lines give them: each
    // step reads its own words and tells what is wrong, or "".
    template <typename Step, typename ReadStep>
    static std::string DelayedSteps(std::vector<std::string_view>& words, std::vector<Step>& steps, ReadStep&& read)
    {
        // An optional and not a plain 0, so that even "after 0" with no step behind it is noticed
        // at the end. The words "ring after 200 answer video after 5000 hangup" give three steps
        // with delays of 0, 200 and 5000 ms.
        std::optional<LONG> delay;
        while (!words.empty()) {
            const std::string_view word = words.front();
            // The step's own word is removed before read runs, so read finds just the words that
            // follow and removes those it uses. The view stays good, because it points into the
            // line and not into the vector.
            words.erase(words.begin());
            if (word == "after") {
                LONG value = 0;
                if (words.empty() || !ReadLong(words.front(), value) || value < 0)
                    return "expected after <milliseconds>";
                words.erase(words.begin());
                delay = value;
                continue;
            }
            Step step;
            const std::string problem = read(word, words, step);
            if (!problem.empty())
                return problem;
            step.delayMs = delay.value_or(0);
            // A delay counts for one step only; without the reset each later step would inherit
            // it.
            delay.reset();
            steps.push_back(step);
        }
        if (delay)
            return "expected a step after the delay";
        return {};
    }

    static std::vector<std::string_view> AllWords(Words& words)
    {
        // A list lets a step look at the next word and leave it there, which Words cannot do. The
        // views point into the line's text.
        std::vector<std::string_view> all;
        std::string_view word;
        while (words.Next(word))
            all.push_back(word);
        return all;
    }

    std::string PeerLine(Words& words)
    {
        std::string_view number;
        if (!words.Next(number))
            return "expected peer <number> <step>...";
        std::vector<std::string_view> rest = AllWords(words);
        std::vector<PeerStep> steps;
        const std::string problem = DelayedSteps(
            rest, steps, [](std::string_view word, std::vector<std::string_view>& more, PeerStep& step) -> std::string {
                static const std::pair<const char*, PeerAct> kActs[] = {
                    {"ring", PeerAct::RingBack}, {"answer", PeerAct::Answer},      {"refuse", PeerAct::Refuse},
                    {"busy", PeerAct::Busy},     {"no-answer", PeerAct::NoAnswer}, {"fail", PeerAct::Fail},
                    {"hangup", PeerAct::HangUp},
                };
                // The loop either returns from the matching entry or runs out, so an unmatched
                // word reaches the "unknown step" message.
                for (const auto& [name, act] : kActs) {
                    if (word != name)
                        continue;
                    step.act = act;
                    // The call type after "answer" is optional, so the next word is removed only
                    // when it reads as one. In "answer after 200 hangup" the word "after" does
                    // not, and stays for DelayedSteps.
                    if (act == PeerAct::Answer && !more.empty() && ReadCallType(more.front(), step.callType))
                        more.erase(more.begin());
                    return {};
                }
                return "unknown step \"" + std::string(word) + "\"";
            });
        if (!problem.empty())
            return problem;
        // A number without steps is accepted and stored with an empty list.
        m_script.peers.emplace_back(Wide(number), std::move(steps));
        return {};
    }

    std::string RingLine(Words& words)
    {
        std::string_view number, after, ms, type;
        LONG delay = 0;
        // The word "after" and its delay are required here, unlike in peer lines; only the call
        // type may be left out.
        if (!words.Next(number) || !words.Next(after) || after != "after" || !words.Next(ms) ||
            !ReadLong(ms, delay) || delay < 0)
            return "expected ring <number> after <milliseconds> [audio|video|<call type>]";
        Ring ring{Wide(number), ZOPH_CALL_TYPE_ONLY_AUDIO, delay};
        if (words.Next(type) && !ReadCallType(type, ring.callType))
            return "expected audio, video or a call type";
        m_script.rings.push_back(std::move(ring));
        return Done(words);
    }

    std::string IncomingLine(Words& words)
    {
        std::string_view number, type;
        Script::Incoming incoming{{}, ZOPH_CALL_TYPE_ONLY_AUDIO};
        if (!words.Next(number))
            return "expected incoming <number> [audio|video|<call type>]";
        // The second half runs only when there is a word, so a line without a type keeps the audio
        // default set above.
        if (words.Next(type) && !ReadCallType(type, incoming.callType))
            return "expected audio, video or a call type";
        incoming.number = Wide(number);
        return Act(words, std::move(incoming));
    }

    std::string RemoteLine(Words& words)
    {
        std::string_view number, act;
        if (!words.Next(number) || !words.Next(act))
            return "expected remote <number> <act>";
        // Handled ahead of the table because it takes two more words and makes a different action,
        // CallTimes in place of Remote.
        if (act == "times") {
            std::string_view start, duration;
            Script::CallTimes times{Wide(number), 0, 0};
            if (!words.Next(start) || !words.Next(duration) || !ReadDate(start, times.start) ||
                !ReadSpan(duration, times.duration))
                return "expected remote <number> times <YYYY-MM-DDTHH:MM:SS> <HH:MM:SS>";
            return Act(words, std::move(times));
        }
        static const std::pair<const char*, RemoteAct> kActs[] = {
            {"hold", RemoteAct::Hold},         {"resume", RemoteAct::Resume},
            {"hangup", RemoteAct::HangUp},     {"cancel", RemoteAct::Cancel},
            {"add-video", RemoteAct::AddVideo}, {"remove-video", RemoteAct::RemoveVideo},
        };
        // Act refuses surplus words, so "remote 100 hold now" is reported and not carried out.
        for (const auto& [name, remoteAct] : kActs) {
            if (act == name) {
                return Act(words, Script::Remote{Wide(number), remoteAct});
            }
        }
        return "unknown act \"" + std::string(act) + "\"";
    }

    std::string RegReportLine(Words& words)
    {
        std::string_view user, state;
        LONG value = 0;
        if (!words.Next(user) || !words.Next(state) || !ReadLong(state, value))
            return "expected reg-report <user> <state>";
        // The state has to be a number but is not compared with the enumeration's values.
        return Act(words, Script::RegistrationReport{Wide(user), static_cast<ZOPH_SIP_REG_STATE>(value)});
    }

    std::string NetStateLine(Words& words)
    {
        std::string_view state;
        if (!words.Next(state) || (state != "up" && state != "down"))
            return "expected net-state up|down";
        return Act(words, Script::NetState{state == "up"});
    }

    std::string ModuleStateLine(Words& words)
    {
        std::string_view state;
        if (!words.Next(state) || (state != "ready" && state != "running" && state != "stopped"))
            return "expected module-state ready|running|stopped";
        // Surplus words are tested before the state is stored, so a faulty line leaves an earlier
        // setting alone.
        if (!Done(words).empty())
            return Done(words);
        m_script.moduleStartState = state == "ready"     ? ZOPH_MODULE_STATE_READY
                                    : state == "running" ? ZOPH_MODULE_STATE_RUNNING
                                                         : ZOPH_MODULE_STATE_STOPPED;
        return {};
    }

    static bool ReadDnd(std::string_view word, ZOPH_DND_STATE& state)
    {
        if (word == "normal")
            state = ZOPH_DND_STATE_NORMAL;
        else if (word == "dnd")
            state = ZOPH_DND_STATE_DND;
        else if (word == "pwd")
            state = ZOPH_DND_STATE_PWD;
        else
            return false;
        // Reached only after one of the three words matched; on false state keeps its value.
        return true;
    }

    std::string CtdLine(Words& words)
    {
        std::string_view callee;
        if (!words.Next(callee))
            return "expected ctd <callee> <step>...";
        std::vector<std::string_view> rest = AllWords(words);
        std::vector<CtdStep> steps;
        const std::string problem = DelayedSteps(
            rest, steps, [](std::string_view word, std::vector<std::string_view>& more, CtdStep& step) -> std::string {
                // Takes the next word for the step being read and removes it from the list, so
                // DelayedSteps goes on after it. False means the line has ended.
                const auto take = [&more](std::string_view& next) {
                    if (more.empty())
                        return false;
                    next = more.front();
                    more.erase(more.begin());
                    return true;
                };
                std::string_view a, b;
                if (word == "caller")
                    step.act = CtdAct::CallerConnect;
                else if (word == "callee")
                    step.act = CtdAct::CalleeConnect;
                else if (word == "terminate")
                    step.act = CtdAct::Terminate;
                else if (word == "fail" || word == "error") {
                    step.act = word == "fail" ? CtdAct::Fail : CtdAct::Error;
                    // Both steps need a number. The message repeats the word that was used, so it
                    // fits either of them.
                    if (!take(a) || !ReadLong(a, step.code))
                        return "expected " + std::string(word) + " <code>";
                } else if (word == "dnd") {
                    step.act = CtdAct::Dnd;
                    // The caller's state comes first, then the callee's: "dnd normal pwd" gives
                    // the caller NORMAL and the callee PWD. Both words are taken before either is
                    // judged.
                    if (!take(a) || !take(b) || !ReadDnd(a, step.callerDnd) || !ReadDnd(b, step.calleeDnd))
                        return "expected dnd normal|dnd|pwd normal|dnd|pwd";
                } else {
                    return "unknown step \"" + std::string(word) + "\"";
                }
                return {};
            });
        if (!problem.empty())
            return problem;
        m_script.ctdPeers.emplace_back(Wide(callee), std::move(steps));
        return {};
    }

    std::string CtdRunningLine(Words& words)
    {
        std::string_view caller, callee;
        if (!words.Next(caller) || !words.Next(callee))
            return "expected ctd-running <caller> <callee>";
        if (!Done(words).empty())
            return Done(words);
        // The words are checked before this point, so a pair is stored only from a line that is in
        // order.
        m_script.runningCtds.emplace_back(Wide(caller), Wide(callee));
        return {};
    }

    std::string HandsetLine(Words& words)
    {
        std::string_view what, value;
        if (!words.Next(what))
            return "expected handset present|absent|key|char";
        if (what == "present" || what == "absent") {
            return Act(words, Script::HandsetPresence{what == "present"});
        }
        LONG key = 0;
        if (what == "key") {
            // The bounds come from the enumeration, while the message below writes them as
            // numbers, so a change to the keys needs both places adjusted. Once the range holds,
            // the cast gives a value inside the enumeration.
            if (!words.Next(value) || !ReadLong(value, key) || key < ZOPH_KEYVALUE_ERROR || key > ZOPH_KEYVALUE_BACKCALL)
                return "expected handset key <-1 to 16>";
            return Act(words, Script::HandsetKey{static_cast<ZOPH_KEYVALUE>(key)});
        }
        if (what == "char") {
            if (!words.Next(value) || !ReadLong(value, key) || key < ZOPH_CHARVALUE_ERROR || key > ZOPH_CHARVALUE_OTHER)
                return "expected handset char <-1 to 9>";
            return Act(words, Script::HandsetChar{static_cast<ZOPH_CHARVALUE>(key)});
        }
        return "expected handset present|absent|key|char";
    }

    std::string RecordingLine(Words& words)
    {
        std::string_view answer;
        if (!words.Next(answer) || (answer != "ok" && answer != "declined"))
            return "expected recording ok|declined";
        if (!Done(words).empty())
            return Done(words);
        // Both words store a value, so a later "ok" takes back an earlier "declined".
        m_script.recordingDeclined = answer == "declined";
        return {};
    }

    std::string CallRecordLine(Words& words)
    {
        std::string_view account, list, number, start, talk, read, mark;
        CallRecord record;
        if (!words.Next(account) || !words.Next(list) || !words.Next(number) || !words.Next(start) ||
            !words.Next(talk))
            return "expected call-record <account> missed|received|dialled <number> <start> <talk> [read [<mark>]]";
        if (list == "missed")
            record.kind = ZOPH_CALL_LOG_MISSED;
        else if (list == "received")
            record.kind = ZOPH_CALL_LOG_RECEIVED;
        else if (list == "dialled")
            record.kind = ZOPH_CALL_LOG_DIALLED;
        else
            return "expected missed, received or dialled";
        // Start is a moment and talk a length of time, and both end up as days in a DATE. Each has
        // its own reader: a talk time may pass 24 hours, a clock time may not.
        if (!ReadDate(start, record.start) || !ReadSpan(talk, record.talkTime))
            return "expected <start> as YYYY-MM-DDTHH:MM:SS and <talk> as HH:MM:SS";
        if (words.Next(read)) {
            if (read != "read")
                return "expected read or nothing after the times";
            record.read = 1;
            // The mark is optional: "read" alone keeps the 1 set above, and "read 3" stores 3. A
            // mark of 0 is refused, as it would undo the word before it.
            if (words.Next(mark) && (!ReadLong(mark, record.read) || record.read == 0))
                return "expected a read mark other than 0 after read";
        }
        if (!Done(words).empty())
            return Done(words);
        record.account = Wide(account);
        record.number = Wide(number);
        m_script.callRecords.push_back(std::move(record));
        return {};
    }

    std::string VolumeLine(Words& words)
    {
        std::string_view which, value;
        LONG volume = 0;
        // The direction is judged before the value is even read, and both ends of the range, 0 and
        // 100, are allowed.
        if (!words.Next(which) || (which != "in" && which != "out") || !words.Next(value) ||
            !ReadLong(value, volume) || volume < 0 || volume > 100)
            return "expected volume in|out <0-100>";
        return Act(words, Script::Volume{which == "in", volume});
    }

    std::string ConfCapacityLine(Words& words)
    {
        std::string_view value;
        LONG capacity = 0;
        // A capacity of 0 is accepted; only negative numbers and words that are no number are
        // refused.
        if (!words.Next(value) || !ReadLong(value, capacity) || capacity < 0)
            return "expected conf-capacity <members>";
        if (!Done(words).empty())
            return Done(words);
        m_script.confCapacity = capacity;
        return {};
    }

    // "after <ms>" as the last words of a line, or nothing.
    static bool ReadDelay(Words& words, int64_t& delayMs)
    {
        std::string_view after, ms;
        // No words left is a good result too, and delayMs then keeps the caller's default.
        if (!words.Next(after))
            return true;
        LONG value = 0;
        // Also fails on anything after the number, so this has to be the last read of a line, and
        // callers need no Done of their own.
        if (after != "after" || !words.Next(ms) || !ReadLong(ms, value) || value < 0 || !words.Rest().empty())
            return false;
        delayMs = value;
        return true;
    }

    std::string ConfMemberLine(Words& words)
    {
        static const std::pair<const char*, ConfAnswer> kAnswers[] = {
            {"answer", ConfAnswer::Answer}, {"busy", ConfAnswer::Busy},     {"no-answer", ConfAnswer::NoAnswer},
            {"reject", ConfAnswer::Reject}, {"error", ConfAnswer::Error},
        };
        std::string_view number, answer;
        if (!words.Next(number) || !words.Next(answer))
            return "expected conf-member <number> answer|busy|no-answer|reject|error [after <ms>]";
        ConfMember member;
        const auto known = std::find_if(std::begin(kAnswers), std::end(kAnswers),
                                        [&](const auto& entry) { return answer == entry.first; });
        // The answers are looked up before the delay is read, so a wrong answer gets its own
        // message.
        if (known == std::end(kAnswers))
            return "expected answer, busy, no-answer, reject or error";
        member.answer = known->second;
        if (!ReadDelay(words, member.delayMs))
            return "expected after <milliseconds> or nothing after the answer";
        m_script.confMembers.emplace_back(Wide(number), member);
        return {};
    }

    std::string ConfSessionLine(Words& words)
    {
        std::string_view sessionId, password, chairman;
        if (!words.Next(sessionId) || !words.Next(password) || !words.Next(chairman))
            return "expected conf-session <sessionid> <password> <chairman> [subject]";
        // The first three are single words, and the subject is all the rest, blanks included or
        // empty. A conference without a password therefore cannot be written by leaving the word
        // out: the next one would take its place.
        m_script.serverConfs.push_back(
            ServerConf{Wide(sessionId), Wide(password), Wide(chairman), Wide(words.Rest())});
        return {};
    }

    std::string ConfInviteLine(Words& words)
    {
        std::string_view sessionId;
        Script::ConfInvite invite{{}, 0};
        if (!words.Next(sessionId) || !ReadDelay(words, invite.delayMs))
            return "expected conf-invite <sessionid> [after <ms>]";
        invite.sessionId = Wide(sessionId);
        // Pushed directly and not through Act, because ReadDelay has already refused surplus
        // words.
        m_script.actions.push_back(std::move(invite));
        return {};
    }

    std::string ConfErrorLine(Words& words)
    {
        std::string_view code;
        Script::ConfError error{0};
        if (!words.Next(code) || !ReadLong(code, error.code))
            return "expected conf-error <code>";
        return Act(words, error);
    }

    std::string ConfRecordLine(Words& words)
    {
        std::string_view caller, start, seconds;
        ConfRecord record;
        LONG length = 0;
        if (!words.Next(caller) || !words.Next(start) || !words.Next(seconds))
            return "expected conf-record <caller> <start> <seconds> [subject]";
        if (!ReadDate(start, record.start) || !ReadLong(seconds, length) || length < 0)
            return "expected <start> as YYYY-MM-DDTHH:MM:SS and <seconds> as a count";
        record.caller = Wide(caller);
        // Turns seconds into days, the unit of a DATE: 1800 seconds become 1800 / 86400, about
        // 0.0208.
        record.duration = length / 86400.0;
        record.subject = Wide(words.Rest());
        m_script.confRecords.push_back(std::move(record));
        // Taken after the push, so it is the new record's position plus one. The member lines that
        // follow add to this record until the next conf-record line, and other lines in between do
        // not end the block.
        m_confRecord = m_script.confRecords.size();
        return {};
    }

    std::string ConfRecordMemberLine(Words& words)
    {
        if (m_confRecord == 0)
            return "a conf-record-member line follows no conf-record line";
        std::string_view number, join, depart;
        ConfRecordMember member;
        // The cause is required, and because it is the rest of the line it may have several words.
        if (!words.Next(number) || !words.Next(join) || !words.Next(depart) || words.Rest().empty())
            return "expected conf-record-member <number> <join> <depart> <cause>";
        // Both times are needed and each is read alone; their order is not compared.
        if (!ReadDate(join, member.join) || !ReadDate(depart, member.depart))
            return "expected <join> and <depart> as YYYY-MM-DDTHH:MM:SS";
        member.number = Wide(number);
        member.cause = Wide(words.Rest());
        m_script.confRecords[m_confRecord - 1].members.push_back(std::move(member));
        return {};
    }

    std::string CallAnswerLine(Words& words, bool refuse)
    {
        std::string_view objectClass, method;
        if (!words.Next(objectClass) || !words.Next(method))
            return refuse ? "expected refuse-call <class> <method>" : "expected null-result <class> <method>";
        if (!Done(words).empty())
            return Done(words);
        const std::wstring wideClass = Wide(objectClass);
        const std::wstring wideMethod = Wide(method);
        // Checked while parsing, so a call that cannot take the answer is reported with its line
        // number and the list of those that can. RefuseCall and NullResult make the same tests for
        // callers in code.
        if (refuse && !TakesRefusals(wideClass))
            return std::string("refuse-call takes ") + kRefusingClasses;
        if (!refuse && !TakesNullResult(wideClass, wideMethod))
            return std::string("null-result takes ") + kNullResultMethods;
        m_script.callAnswers.push_back({wideClass, wideMethod, refuse ? S_FALSE : S_OK});
        return {};
    }

    // Lines are written straight into the caller's script as they are read, so it must outlive the
    // parser.
    Script& m_script;
    size_t m_login = 0;  // 1 + the login answer that reply lines add to
    size_t m_command = 0;  // 1 + the command that result lines add to
    size_t m_confRecord = 0;  // 1 + the record that conf-record-member lines add to
};

}  // namespace

bool ParseScript(std::string_view text, Script& script, std::vector<std::string>& problems)
{
    Parser parser(script);
    bool whole = true;
    size_t number = 0;
    while (!text.empty()) {
        // Counted before the line is looked at, so blank and comment lines count too and the
        // numbers match those of an editor. A newline at the end of the text does not start
        // another line.
        ++number;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string problem = parser.Line(line);
        if (!problem.empty()) {
            // Reading goes on after a bad line, so one pass reports all of them. Problems are
            // added to what the caller's list already holds.
            problems.push_back("line " + std::to_string(number) + ": " + problem);
            whole = false;
        }
    }
    return whole;
}

bool LoadScriptFile(const std::string& path, std::vector<std::string>& problems)
{
    std::string text;
    const win32::FileKind kind = win32::ReadRegularFile(path, kMaxScriptBytes, text);
    // A file that cannot be read, as opposed to one with bad lines, stops here with nothing
    // applied.
    if (kind != win32::FileKind::Regular) {
        problems.push_back(std::string("the script file cannot be read: ") + win32::FileKindText(kind));
        return false;
    }
    Script script;
    const bool whole = ParseScript(text, script, problems);
    // Applied even when some lines did not read, so the good ones take effect. A false result can
    // thus mean that nothing was applied or that only part was; the problems tell which.
    Apply(script);
    return whole;
}

}  // namespace zoph::script
