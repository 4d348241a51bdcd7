// Tracing of every plug-in: direct lines and the enter/leave scope object,
// all through the outside trace library into one file.
#pragma once

#include <string>

// Trace levels; TraceLevel[level - 1] is the level's name.
enum : int {
    TRACE_LEVEL_CRIT = 1,  // an object missing or not created
    TRACE_LEVEL_ERRO = 2,  // failures and caught errors
    TRACE_LEVEL_WARN = 3,
    TRACE_LEVEL_INFO = 4,  // information, enter and leave lines
};
inline constexpr const char* TraceLevel[] = {"CRIT", "ERRO", "WARN", "INFO"};

// The file that every plug-in traces into.
inline constexpr const char* TRACE_FILE_NAME = "./ikuromts_trace_0.log";

// One direct trace line: origin "Class::Method", the full source path.
void TraceLine(int level, const char* origin, const char* sourcePath, int line, const char* text);

namespace talvik {
// "Class::Method" (with its namespaces) out of g++'s __PRETTY_FUNCTION__,
// which holds the return type and the parameters too; __FUNCTION__ has no
// class.
std::string FunctionName(const char* prettyFunction);
}  // namespace talvik

// The current function as "Class::Method", for origins and scope names.
#define TALVIK_FUNCTION (::talvik::FunctionName(__PRETTY_FUNCTION__).c_str())

// A scope's "Enter " and "Leave " lines, the level name as origin and the
// source file's name alone; the Leave line also when an exception leaves
// the scope.
class CFuncTrace
{
public:
    CFuncTrace(const char* function, const char* levelName, const char* sourcePath, int line, int level);
    virtual ~CFuncTrace();

    CFuncTrace(const CFuncTrace&) = delete;
    CFuncTrace& operator=(const CFuncTrace&) = delete;

private:
    std::string m_strFunction;
    std::string m_strOrigin;
    std::string m_strFile;
    int m_nLine;
    int m_nLevel;
};

// The usual scope: level 4, "INFO".
#define TALVIK_FUNC_TRACE()                                                                                  \
    CFuncTrace talvikFuncTrace_(TALVIK_FUNCTION, TraceLevel[TRACE_LEVEL_INFO - 1], __FILE__, __LINE__, \
                                TRACE_LEVEL_INFO)
