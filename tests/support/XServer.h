// An X server of the test's own (Xvfb), for tests that drive the client
// with real X input (xdotool). Both are optional: a test skips without them
// (make deps installs them).
#pragma once

#include "TestEnv.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace testenv {

inline bool OnPath(const std::string& program)
{
    return RunShell("command -v " + program + " >/dev/null 2>&1") == 0;
}

// Starts Xvfb on a display it picks itself (1024 x 768); the server ends
// with this process. Returns the display number, or -1.
inline int StartXServer()
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(pipeFds[0]);
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        const std::string fd = std::to_string(pipeFds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    while (::poll(&ready, 1, 30000) > 0) {
        char c = 0;
        if (::read(pipeFds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(pipeFds[0]);
    return number.empty() ? -1 : std::atoi(number.c_str());
}

}  // namespace testenv
