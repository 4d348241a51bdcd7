// The script file: one instruction per line (see zoph/script.h).
#include "zoph/script.h"

#include "reply_xml.h"

#include "win32/regular_file.h"
#include "win32/text.h"

#include <algorithm>
#include <charconv>

namespace zoph::script {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The line's words one by one; Rest is what follows the words taken.
class Words {
public:
    explicit Words(std::string_view line) : m_rest(line) {}

    bool Next(std::string_view& word)
    {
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
    return error == std::errc() && end == word.data() + word.size();
}

bool ReadHresult(std::string_view word, HRESULT& hr)
{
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

// The element a reply path names, made where missing.
ReplyElement* ElementAt(std::vector<ReplyElement>& top, std::string_view path)
{
    std::vector<ReplyElement>* level = &top;
    ReplyElement* element = nullptr;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const bool fresh = !segment.empty() && segment.front() == '+';
        if (fresh)
            segment.remove_prefix(1);
        const std::wstring name = Wide(segment);
        if (!IsXmlName(name))
            return nullptr;
        element = nullptr;
        if (!fresh) {
            for (auto it = level->rbegin(); it != level->rend(); ++it) {
                if (it->name == name) {
                    element = &*it;
                    break;
                }
            }
        }
        if (element == nullptr) {
            level->push_back(ReplyElement{name, {}, {}, {}});
            element = &level->back();
        }
        level = &element->children;
    }
    return element;
}

class Parser {
public:
    explicit Parser(Script& script) : m_script(script) {}

    // "" when the line reads, else what is wrong with it.
    std::string Line(std::string_view line)
    {
        Words words(line);
        std::string_view keyword;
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
        if (keyword == "store-value")
            return StoreValueLine(words);
        if (keyword == "store-list")
            return StoreListLine(words);
        return "unknown instruction \"" + std::string(keyword) + "\"";
    }

private:
    static std::string Done(const Words& words)
    {
        return words.Rest().empty() ? std::string() : "more words than the instruction takes";
    }

    static std::string Switch(Words& words, std::optional<bool>& value)
    {
        std::string_view word;
        if (!words.Next(word) || (word != "on" && word != "off"))
            return "expected on or off";
        value = word == "on";
        return Done(words);
    }

    std::string LoginLine(Words& words)
    {
        std::string_view number, kind;
        if (!words.Next(number) || !words.Next(kind))
            return "expected login <number> success|fail";
        LoginAnswer answer;
        if (kind == "fail") {
            std::string_view status, error;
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
        m_login = answer.success ? m_script.loginAnswers.size() : 0;
        m_command = 0;
        return {};
    }

    ReplyElement* ReplyElementOf(Words& words, std::string& problem)
    {
        if (m_login == 0) {
            problem = "a reply line follows no successful login line";
            return nullptr;
        }
        std::string_view path;
        if (!words.Next(path)) {
            problem = "expected a reply path";
            return nullptr;
        }
        if (static_cast<size_t>(std::count(path.begin(), path.end(), '/')) >= kMaxReplyDepth) {
            problem = "the reply path is deeper than " + std::to_string(kMaxReplyDepth) + " elements";
            return nullptr;
        }
        ReplyElement* element = ElementAt(m_script.loginAnswers[m_login - 1].second.reply, path);
        if (element == nullptr)
            problem = "the reply path holds a name that is no XML name";
        return element;
    }

    std::string ReplyLine(Words& words)
    {
        std::string problem;
        ReplyElement* element = ReplyElementOf(words, problem);
        if (element == nullptr)
            return problem;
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
        std::optional<LONG> delay;
        while (words.Next(word)) {
            if (word == "after") {
                std::string_view ms;
                LONG value = 0;
                if (!words.Next(ms) || !ReadLong(ms, value) || value < 0)
                    return "expected after <milliseconds>";
                delay = value;
                continue;
            }
            if (delay && word == "error")
                return "expected a registration state after the delay";
            if (word == "error") {
                std::string_view code;
                if (!words.Next(code) || !ReadLong(code, registration.errorCode))
                    return "expected error <code>";
                return words.Rest().empty() ? Register(user, registration) : "nothing may follow the error code";
            }
            const size_t slash = word.find('/');
            LONG state = 0;
            LONG eventState = 0;
            if (!ReadLong(word.substr(0, slash), state))
                return "expected a registration state";
            RegReport report{static_cast<ZOPH_SIP_REG_STATE>(state), std::nullopt};
            if (slash != std::string_view::npos) {
                if (!ReadLong(word.substr(slash + 1), eventState))
                    return "expected <state>/<event state>";
                report.eventState = static_cast<ZOPH_SIP_REG_STATE>(eventState);
            }
            report.delayMs = delay.value_or(0);
            delay.reset();
            registration.reports.push_back(report);
        }
        if (delay)
            return "expected a registration state after the delay";
        return Register(user, registration);
    }

    std::string StoreValueLine(Words& words)
    {
        std::string_view name;
        if (!words.Next(name))
            return "expected store-value <name> [text]";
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
        while (words.Next(item))
            items.emplace_back(item);
        m_script.storeLists.emplace_back(std::string(name), std::move(items));
        return {};
    }

    std::string Register(std::string_view user, const Registration& registration)
    {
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
        if (words.Next(word)) {
            std::string_view code;
            if (word != "error" || !words.Next(code) || !ReadLong(code, answer.errorCode))
                return "expected error <code>";
        }
        if (!words.Rest().empty())
            return "more words than the instruction takes";
        m_script.commands.emplace_back(Wide(name), answer);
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
        m_script.commands[m_command - 1].second.results.emplace_back(Wide(name), Wide(words.Rest()));
        return {};
    }

    static std::string ClassLine(Words& words, std::vector<Script::ClassResult>& results)
    {
        std::string_view name, code;
        Script::ClassResult result{};
        if (!words.Next(name) || !words.Next(code))
            return "expected <class> <hresult>";
        if (!ClassIdFromName(Wide(name), result.clsid))
            return "unknown class \"" + std::string(name) + "\"";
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
        error.objectClass = Wide(objectClass);
        error.method = Wide(method);
        error.description = Wide(words.Rest());
        m_script.callErrors.push_back(std::move(error));
        return {};
    }

    Script& m_script;
    size_t m_login = 0;  // 1 + the login answer that reply lines add to
    size_t m_command = 0;  // 1 + the command that result lines add to
};

}  // namespace

bool ParseScript(std::string_view text, Script& script, std::vector<std::string>& problems)
{
    Parser parser(script);
    bool whole = true;
    size_t number = 0;
    while (!text.empty()) {
        ++number;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string problem = parser.Line(line);
        if (!problem.empty()) {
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
    if (kind != win32::FileKind::Regular) {
        problems.push_back(std::string("the script file cannot be read: ") + win32::FileKindText(kind));
        return false;
    }
    Script script;
    const bool whole = ParseScript(text, script, problems);
    Apply(script);
    return whole;
}

}  // namespace zoph::script
