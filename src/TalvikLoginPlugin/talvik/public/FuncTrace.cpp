/*
 * Sends trace lines to one log file and cuts g++'s pretty function text down to the qualified name
 * they carry. A scope object writes its Enter line on construction and its Leave line on
 * destruction. Both use copies made at entry, so the pair agrees in name, file and line number.
 */
#include "talvik/public/FuncTrace.h"

#include "trace/iKUROTrace.h"
#include "win32/crt.h"

#include <string_view>

void TraceLine(int level, const char* origin, const char* sourcePath, int line, const char* text)
{
    CiKUROTrace::instance(TRACE_FILE_NAME)->Traceout(level, origin, sourcePath, line, text);
}

namespace talvik {

std::string FunctionName(const char* prettyFunction)
{
    if (prettyFunction == nullptr)
        return {};
    std::string_view text(prettyFunction);
    // The parameter list opens at the first '(' outside template arguments
    // ("operator()" keeps its own pair).
    int depth = 0;
    size_t open = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == '(' && depth == 0) {
            // For "void C::operator()(int)" the first pair is skipped and the cut falls at the
            // second '(', leaving "void C::operator()".
            if (text.substr(0, i).ends_with("operator") && i + 1 < text.size() && text[i + 1] == ')')
                continue;
            open = i;
            break;
        }
    }
    std::string_view head = text.substr(0, open);
    // The name is the last word outside template arguments; the return type
    // and "static" or "virtual" stand before it.
    depth = 0;
    size_t start = 0;
    // Read backwards, '>' opens a template list and '<' closes it, so "void C<int, 4>::F" gives
    // "C<int, 4>::F" despite the inner space.
    for (size_t i = head.size(); i > 0; --i) {
        const char c = head[i - 1];
        if (c == '>')
            ++depth;
        else if (c == '<' && depth > 0)
            --depth;
        else if ((c == ' ' || c == '*' || c == '&') && depth == 0) {
            start = i;
            break;
        }
    }
    return std::string(head.substr(start));
}

}  // namespace talvik

// The strings are copied because TALVIK_FUNCTION points into a temporary that dies with the
// constructing statement, while the destructor still needs the name.
CFuncTrace::CFuncTrace(const char* function, const char* levelName, const char* sourcePath, int line, int level)
    : m_strFunction(function != nullptr ? function : ""),
      m_strOrigin(levelName != nullptr ? levelName : ""),
      m_nLine(line),
      m_nLevel(level)
{
    char name[_MAX_FNAME] = {};
    char extension[_MAX_EXT] = {};
    _splitpath(sourcePath != nullptr ? sourcePath : "", nullptr, nullptr, name, extension);
    m_strFile = std::string(name) + extension;
    TraceLine(m_nLevel, m_strOrigin.c_str(), m_strFile.c_str(), m_nLine, ("Enter " + m_strFunction).c_str());
}

CFuncTrace::~CFuncTrace()
{
    TraceLine(m_nLevel, m_strOrigin.c_str(), m_strFile.c_str(), m_nLine, ("Leave " + m_strFunction).c_str());
}
