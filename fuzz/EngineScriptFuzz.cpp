// The engine stand-in's script reader over the input's text, and each
// scripted login reply written as the engine writes it for ToXml. The
// script is read, not applied: the engine's state stays as it was.
#include "FuzzSupport.h"
#include "reply_xml.h"
#include "zoph/script.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zoph::script::Script script;
    std::vector<std::string> problems;
    fuzz::Keep(zoph::script::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size), script,
                                         problems));
    for (const std::string& problem : problems)
        fuzz::Keep(problem);
    for (const auto& [number, answer] : script.loginAnswers) {
        std::wstring xml;
        fuzz::Keep(zoph::ReplyXml(L"data", answer.reply, xml));
        fuzz::Keep(xml);
        fuzz::Keep(number);
    }
    return 0;
}
