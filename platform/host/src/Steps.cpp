/*
 * Turns the text of a steps file into Step records, one per line. ParseSteps cuts the text into
 * lines and hands each to ReadLine, which looks the keyword up in a fixed table and then takes the
 * operands off the front of the line word by word. A line that does not read adds a message and
 * yields no step, but reading goes on, so one pass reports every bad line.
 */
#include "host/Steps.h"

#include <charconv>
#include <map>

namespace host {

namespace {

bool IsBlank(char c)
{
    // With the carriage return as a blank, CR LF files read like LF ones.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Takes the first word off `rest` and leaves `rest` trimmed, so `rest.empty()` afterwards means no
// word is left. With nothing to take the word is empty, which is how callers notice a missing
// operand.
std::string_view NextWord(std::string_view& rest)
{
    rest = Trimmed(rest);
    size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(0, end);
    rest = Trimmed(rest.substr(end));
    return word;
}

bool ReadNumber(std::string_view word, int& value)
{
    // The number has to use up the whole word: "12x" stops at the x and fails the `end` test, "-3"
    // parses but fails `value >= 0`, and a number too large for int sets `error`. `value` may be
    // written even when the answer is false.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && error == std::errc() && end == word.data() + word.size() && value >= 0;
}

bool IsPlainShotName(std::string_view name)
{
    // Refusing a leading dot rules out "..", and the slash is not among the characters accepted
    // below, so a name cannot carry a directory part.
    if (name.empty() || name.front() == '.')
        return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

// How many numbers each step takes after its keyword.
struct Shape
{
    Step::Kind kind;
    int numbers;
};

const std::map<std::string_view, Shape>& Shapes()
{
    static const std::map<std::string_view, Shape> shapes = {
        {"open-login", {Step::Kind::OpenLogin, 0}},   {"open-join", {Step::Kind::OpenJoin, 0}},
        {"activate", {Step::Kind::Activate, 0}},      {"engine", {Step::Kind::Engine, 0}},
        {"window", {Step::Kind::Window, 1}},          {"page", {Step::Kind::Page, 1}},
        {"click", {Step::Kind::Click, 1}},            {"double-click", {Step::Kind::DoubleClick, 2}},
        {"unit", {Step::Kind::Unit, 2}},              {"type", {Step::Kind::Type, 0}},
        {"press", {Step::Kind::Press, 1}},            {"wait-shown", {Step::Kind::WaitShown, 1}},
        {"wait-hidden", {Step::Kind::WaitHidden, 0}}, {"wait-notified", {Step::Kind::WaitNotified, 2}},
        {"wait-rows", {Step::Kind::WaitRows, 2}},     {"wait-cell", {Step::Kind::WaitCell, 3}},
        {"shot", {Step::Kind::Shot, 0}},              {"logout", {Step::Kind::Logout, 0}},
        {"language", {Step::Kind::Language, 0}},      {"exit", {Step::Kind::Exit, 0}},
        {"box", {Step::Kind::Box, 1}},                {"right-click", {Step::Kind::RightClick, 1}},
        {"right-click-row", {Step::Kind::RightClickRow, 2}},
        {"close", {Step::Kind::Close, 0}},            {"menu", {Step::Kind::Menu, 1}},
        {"wait-modal", {Step::Kind::WaitModal, 0}},   {"wait-text", {Step::Kind::WaitText, 1}},
    };
    return shapes;
}

// "" when the line reads, else what is wrong with it.
std::string ReadLine(std::string_view rest, Step& step)
{
    const std::string_view keyword = NextWord(rest);
    const auto shape = Shapes().find(keyword);
    if (shape == Shapes().end())
        return "unknown step \"" + std::string(keyword) + "\"";
    step.kind = shape->second.kind;
    // These take the remainder of the line as it is, blanks between words included, so no check
    // for surplus words applies.
    if (step.kind == Step::Kind::Type || step.kind == Step::Kind::Engine) {
        if (rest.empty())
            return std::string(keyword) + " needs a text";
        step.text = std::string(rest);
        return {};
    }
    if (step.kind == Step::Kind::Activate) {
        step.text = std::string(NextWord(rest));
        if (step.text.empty() || !rest.empty())
            return "activate needs one plug-in name";
        return {};
    }
    if (step.kind == Step::Kind::Language) {
        step.text = std::string(NextWord(rest));
        if (step.text.empty() || !rest.empty())
            return "language needs one language";
        return {};
    }
    if (step.kind == Step::Kind::Shot) {
        const std::string_view name = NextWord(rest);
        if (!IsPlainShotName(name))
            return "shot needs a plain name (letters, digits, '-', '_', '.')";
        step.text = std::string(name);
        // Control numbers are optional. The step then passes the code below unchanged, since its
        // table count is 0 and `rest` is empty.
        while (!rest.empty()) {
            int control = 0;
            if (!ReadNumber(NextWord(rest), control))
                return "shot takes control numbers after its name";
            step.controls.push_back(control);
        }
    }
    for (int i = 0; i < shape->second.numbers; ++i) {
        // "wait-cell 5 2 1 s k" gives number 5, count 2 and column 1, then section s and text k. A
        // fourth number would overwrite column.
        int& target = i == 0 ? step.number : i == 1 ? step.count : step.column;
        if (!ReadNumber(NextWord(rest), target))
            return std::string(keyword) + " needs " + std::to_string(shape->second.numbers) +
                   (shape->second.numbers == 1 ? " number" : " numbers");
    }
    if (step.kind == Step::Kind::WaitCell || step.kind == Step::Kind::WaitText) {
        step.section = std::string(NextWord(rest));
        step.text = std::string(NextWord(rest));
        if (step.section.empty() || step.text.empty())
            return std::string(keyword) + " needs a section and a key after its numbers";
    }
    if (!rest.empty())
        return "more words than " + std::string(keyword) + " takes";
    return {};
}

}  // namespace

bool ParseSteps(std::string_view text, std::vector<Step>& steps, std::vector<std::string>& problems)
{
    bool all = true;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so messages give the line's place in
        // the file.
        ++lineNumber;
        // A '#' starts a comment only at the front of a line; later on it belongs to the step.
        if (line.empty() || line.front() == '#')
            continue;
        Step step;
        step.line = std::string(line);
        step.lineNumber = lineNumber;
        const std::string problem = ReadLine(line, step);
        if (!problem.empty()) {
            problems.push_back("line " + std::to_string(lineNumber) + ": " + problem);
            all = false;
            continue;
        }
        steps.push_back(std::move(step));
    }
    return all;
}

}  // namespace host
