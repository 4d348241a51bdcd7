// The server's login reply as the login logic reads it (each value searched
// as its rule says, the fax limit range-checked, the flag after it), from a
// reply of the input's text.
#include "FuzzSupport.h"
#include "login_rules/LoginReply.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const loginreply::LoginReply reply =
        loginreply::ReadLoginReply(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& optional : {reply.staffId, reply.corpAccount, reply.comNo, reply.firstPage})
        fuzz::Keep(optional.value_or(""));
    for (const std::string* text :
         {&reply.maxPerPBook, &reply.maxPerTeam, &reply.sipUser, &reply.sipPassword, &reply.sipServerAddr,
          &reply.sipServerPort, &reply.videoServerIP, &reply.videoServerPort, &reply.imageServerIP,
          &reply.imageServerPort, &reply.flag})
        fuzz::Keep(*text);
    fuzz::Keep(static_cast<uint64_t>(reply.faxFileLimit) + (reply.faxFileLimitRefused ? 1u : 0u));
    return 0;
}
