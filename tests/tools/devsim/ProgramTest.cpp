// The devsim program as scripts and `make demo` run it.
#include "HostSide.h"
#include "TestEnv.h"

#include "devsim/Faults.h"
#include "devsim/Persona.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using hostside::Bytes;

namespace {

// Runs devsim with `args`, its standard output on a pipe.
struct Program {
    // Above 0 only while a child runs that has not been waited for; the destructor relies on this.
    pid_t pid = -1;
    FILE* out = nullptr;

    bool Start(const std::vector<std::string>& args)
    {
        // Index 0 is the end the parent reads, index 1 the end that becomes the child's standard
        // output.
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return false;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            // This runs in the child alone. execv wants a list of non-const pointers closed by a
            // null, and the strings in args live on in the child's copy of memory until the
            // program is replaced.
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(DEVSIM_PROGRAM));
            for (const auto& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(DEVSIM_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        // The parent has given up its write end by now, so reading meets the end of the file once
        // the child is gone instead of waiting for ever.
        out = ::fdopen(pipeFds[0], "r");
        return pid > 0 && out != nullptr;
    }

    // Blocks until a line comes. An empty result can mean a blank line or the end of the output,
    // and a line beyond 4095 characters comes back in pieces.
    std::string ReadLine()
    {
        char line[4096];
        if (out == nullptr || std::fgets(line, sizeof line, out) == nullptr)
            return {};
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // Needs a started child, because kill takes a pid of -1 to mean every process it may signal.
    // The exit code is returned only when the program ended by itself; death by a signal gives -1,
    // so a 0 after SIGTERM shows that the program handled it.
    int Stop(int signal = SIGTERM)
    {
        int status = 0;
        ::kill(pid, signal);
        ::waitpid(pid, &status, 0);
        // Once waited for, the number may be given to another process, so the destructor must not
        // signal it again.
        pid = -1;
        if (out != nullptr)
            std::fclose(out);
        out = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A case that stops early leaves no card behind.
    ~Program()
    {
        if (pid > 0)
            Stop(SIGKILL);
    }
};

std::string Field(const std::string& line, const std::string& key)
{
    // The space before and the '=' after pin down the whole key: "pcui" does not match "pcui-tty".
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return {};
    // The 2 stands for that space and the '='. The table path runs to the end of the line because
    // it may hold spaces, so it has to be the last field; the others stop at the next space.
    const size_t begin = at + key.size() + 2;
    return key == "table" ? line.substr(begin) : line.substr(begin, line.find(' ', begin) - begin);
}

}  // namespace

TEST(DevsimProgram, HelpNamesEveryPersonaAndFault)
{
    const std::string path = testenv::PrivateDir() + "/help.txt";
    ASSERT_EQ(testenv::RunShell(std::string(DEVSIM_PROGRAM) + " --help > " + path), 0);
    const std::string help = testenv::ReadFile(path);
    // The spaces around the name make the match an entry of the list and not part of a longer
    // word.
    for (const auto& persona : devsim::PersonaList())
        EXPECT_NE(help.find(std::string("  ") + persona.name + " "), std::string::npos) << persona.name;
    for (const auto& fault : devsim::FaultList())
        EXPECT_NE(help.find(fault.syntax), std::string::npos) << fault.syntax;
    EXPECT_NE(help.find("ready pid="), std::string::npos);
}

TEST(DevsimProgram, RefusesABadCommandLine)
{
    const std::string table = " --table " + testenv::PrivateDir() + "/t.ini";
    EXPECT_EQ(testenv::RunShell(std::string(DEVSIM_PROGRAM) + table + " --persona nokia 2>/dev/null"), 2);
    EXPECT_EQ(testenv::RunShell(std::string(DEVSIM_PROGRAM) + table + " --fault sparkle 2>/dev/null"), 2);
    EXPECT_EQ(testenv::RunShell(std::string(DEVSIM_PROGRAM) + table + " --imei 123 2>/dev/null"), 2);
    // Taking the variable out of the environment leaves the program with no table from either
    // source, which it must refuse as well.
    EXPECT_EQ(testenv::RunShell("env -u SETUPAPI_DEVICE_TABLE " + std::string(DEVSIM_PROGRAM) + " 2>/dev/null"), 2);
    // The refusals above came before anything was written to the table.
    EXPECT_FALSE(testenv::FileExists(testenv::PrivateDir() + "/t.ini"));
}

TEST(DevsimProgram, RegistersTakesAUnitAndLeavesCleanlyOnSigterm)
{
    const std::string dir = testenv::PrivateDir();
    // A table of its own: the program's other cases leave nodes of theirs.
    const std::string table = dir + "/program-devices.ini";
    Program program;
    ASSERT_TRUE(program.Start({"--table", table, "--persona", "dload", "--com", "12", "--store", dir + "/store",
                               "--log", dir + "/devsim.log"}));
    const std::string ready = program.ReadLine();
    ASSERT_EQ(ready.rfind("ready ", 0), 0u) << ready;
    EXPECT_EQ(Field(ready, "mode"), "download");
    EXPECT_EQ(Field(ready, "pcui"), "COM12");
    EXPECT_EQ(Field(ready, "diag"), "COM13");
    EXPECT_EQ(Field(ready, "table"), table);

    // The table is already written when the line comes.
    const auto nodes = hostside::ReadTable(table);
    // Download mode lists the two ports and no CD-ROM.
    ASSERT_EQ(nodes.size(), 2u);
    std::string device;
    // The node is found by its port value, so the test does not depend on how sections are named.
    for (const auto& [name, keys] : nodes)
        if (keys.at("Port") == "COM12")
            device = keys.at("Device");
    EXPECT_EQ(device, Field(ready, "pcui-tty"));

    hostside::HostPort port;
    ASSERT_TRUE(port.Open(device));
    const Bytes data = {'h', 'e', 'l', 'l', 'o'};
    Bytes end = {0x43, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
    end.resize(23, 0);
    // A whole unit in three steps: erase for address 0x00010000 and length 5, block 1 with the
    // five data bytes, and the end request, which repeats length and address. Each must be
    // acknowledged before the next is sent.
    const std::vector<Bytes> requests = {
        {0x41, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00},
        hostside::Concat({{0x42, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05}, data}),
        end,
    };
    for (const auto& request : requests) {
        Bytes reply;
        ASSERT_TRUE(port.Send(request, true) && port.Receive(reply));
        EXPECT_EQ(reply, Bytes{0x02});
    }
    port.Close();

    EXPECT_EQ(program.Stop(), 0);
    // A clean exit takes the card's own nodes out of the table again.
    EXPECT_TRUE(hostside::ReadTable(table).empty());
    // The file is named after the unit's address in eight hexadecimal digits and holds just the
    // five bytes sent, with no header or padding.
    EXPECT_EQ(testenv::ReadFile(dir + "/store/unit-00010000.bin"), "hello");
    const std::string log = testenv::ReadFile(dir + "/devsim.log");
    EXPECT_NE(log.find("pcui download > 41 00 01 00 00"), std::string::npos) << log;
    EXPECT_NE(log.find("stopped"), std::string::npos);
}
