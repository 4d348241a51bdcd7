// The wizard's command line: the input's NUL-separated pieces are the
// arguments after the program's name.
#include "wizard/CommandLine.h"
#include "FuzzSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> pieces{"Flashmate"};
    pieces.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    std::vector<char*> argv;
    for (std::string& piece : pieces)
        argv.push_back(piece.data());
    argv.push_back(nullptr);

    CCommandLine* commandLine = CCommandLine::GetInstance();
    commandLine->Parse(static_cast<int>(pieces.size()), argv.data());
    // The code is kept as a string that fits its buffer.
    const char* password = commandLine->GetPassword();
    if (std::strlen(password) >= 20)
        std::abort();
    fuzz::Keep(std::string(password));
    fuzz::Keep(commandLine->IsSilent() + 2u * static_cast<uint32_t>(commandLine->IsDirectUpdate()) +
               static_cast<uint32_t>(commandLine->GetTimes()));
    CCommandLine::ReleaseInstance();
    return 0;
}
