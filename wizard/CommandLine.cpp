/*
 * Turns the program's arguments into the mode, run count and password that the rest of the wizard
 * reads from one shared object. Parse changes only what the chosen mode names, so an unknown first
 * argument leaves the defaults.
 */
#include "CommandLine.h"

#include "Singleton.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

CCommandLine* CCommandLine::GetInstance() { return Singleton<CCommandLine>::Get(); }

void CCommandLine::ReleaseInstance() { Singleton<CCommandLine>::Release(); }

void CCommandLine::SetPassword(const char* code)
{
    // Clearing first and copying at most 19 characters keeps the text terminated; a 25-character
    // code loses its last 6.
    std::memset(m_szPassword, 0, sizeof(m_szPassword));
    std::strncpy(m_szPassword, code, sizeof(m_szPassword) - 1);
}

void CCommandLine::Parse(int argc, char** argv)
{
    if (argc < 2)
        return;
    const char* first = argv[1];
    if (std::strcmp(first, "/d") == 0 || std::strcmp(first, "/D") == 0) {
        m_bDirectUpdate = 0;
    } else if (std::strcmp(first, "1") == 0) {
        m_bSilent = true;
        if (argc >= 4) {
            // Leading digits after optional blanks and a sign; none gives 0.
            const long long count = std::strtoll(argv[2], nullptr, 10);
            m_nTimes = static_cast<int32_t>(count > INT32_MAX ? INT32_MAX : count < INT32_MIN ? INT32_MIN : count);
            SetPassword(argv[3]);
        } else if (argc == 3) {
            // With a single extra argument it is the password, not the count: "1 12345" means one
            // run with password 12345.
            SetPassword(argv[2]);
        }
    } else if (std::strcmp(first, "/s") == 0 || std::strcmp(first, "/S") == 0) {
        m_bSilent = true;
        if (argc >= 3)
            SetPassword(argv[2]);
    }
}
