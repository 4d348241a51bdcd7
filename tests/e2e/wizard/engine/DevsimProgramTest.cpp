// The engine's diagnostic and download commands, one after the other,
// against the devsim program running as a process of its own.
#include "EngineFixture.h"

#include "win32/clock.h"
#include "win32/win32.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// devsim with `args`; its ready line read from its standard output.
class DevsimProgram {
public:
    ~DevsimProgram() { Stop(); }

    bool Start(const std::vector<std::string>& args)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(DEVSIM_PROGRAM)};
            for (const auto& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(DEVSIM_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        FILE* out = ::fdopen(fds[0], "r");
        if (m_pid < 0 || out == nullptr)
            return false;
        char line[4096] = {};
        const bool ready = std::fgets(line, sizeof line, out) != nullptr && std::string(line).rfind("ready ", 0) == 0;
        std::fclose(out);
        return ready;
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

QByteArray Pattern(size_t length)
{
    QByteArray data(static_cast<qsizetype>(length), '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 7 + i / 4096) & 0xFF);
    return data;
}

}  // namespace

TEST_F(EngineTest, CommandsAgainstTheDevsimProgram)
{
    // The card is a process of its own, which a loaded machine may keep
    // waiting longer than a reply's wait scaled down to 50 ms: the engine's
    // clock runs slower here (the program keeps its own).
    win32::SetTimeScale(0.25);
    const std::string store = testenv::MakeDir("store");
    DevsimProgram devsim;
    ASSERT_TRUE(devsim.Start({"--table", options.tablePath, "--persona", "gsm", "--store", store}));
    CMainControl control("firmware", "NETVARO", kPackageVersion, "");

    // Normal mode: the AT switch, then the diagnostic protocol.
    ASSERT_TRUE(control.FindPort(PCUI_PORT_KEY));
    ASSERT_TRUE(control.OpenPort());
    ASSERT_TRUE(control.SwitchToDiag());
    ASSERT_TRUE(control.ClosePort());
    ASSERT_TRUE(control.OpenPort());
    EXPECT_FALSE(control.QueryDldMode());
    EXPECT_FALSE(control.CheckIsCDMA());
    QString version;
    EXPECT_TRUE(control.QueryBoardVersion(version));
    EXPECT_EQ(version, "11.608.13.02.00");
    EXPECT_TRUE(control.QueryISOVersion(version));
    EXPECT_EQ(version, "ISO.11.002.03.00");
    EXPECT_TRUE(control.Read_IMEI());
    EXPECT_EQ(control.GetBoardInfo(), QStringList());  // no check was run
    EXPECT_FALSE(control.QueryCDROMState());  // the CD-ROM node is shown
    EXPECT_EQ(control.QueryNVRestoreInfo().at(2), 0);
    EXPECT_TRUE(control.DIAG_Backup_Rf_NV());

    // The switch reboots the card into its boot loader on new terminals.
    ASSERT_TRUE(control.DIAG_SwitchToDldMode());
    ASSERT_TRUE(control.ClosePort());
    ASSERT_TRUE(WaitUntil([&] { return control.FindPort(PCUI_PORT_KEY) && control.OpenPort(); }, 10000));
    ASSERT_TRUE(control.SetCurState(CMD_DOWNLOAD));  // frames with a leading flag, as the download sends them
    EXPECT_TRUE(control.QueryDldMode());
    char boardClass[21] = {};
    ASSERT_TRUE(control.QueryBoardClass(boardClass));
    EXPECT_STREQ(boardClass, "ETARNEX NETVARO");  // the reply's code is part of the text

    // One unit of 10,000 bytes: erase, blocks 1 to 3, end.
    const QByteArray data = Pattern(10000);
    ASSERT_TRUE(control.DLD_EraseFlash(0xA0000, data.size(), 0, 0));
    for (uint32_t block = 1; block <= 3; ++block) {
        const qsizetype offset = (block - 1) * 4096;
        const uint32_t length = static_cast<uint32_t>(std::min<qsizetype>(4096, data.size() - offset));
        ASSERT_TRUE(control.DLD_Write(reinterpret_cast<const uint8_t*>(data.constData() + offset), 1, length, block));
    }
    ASSERT_TRUE(control.DLD_DldEnd(data.size(), 0xA0000, 0, 0, 0, 0));
    EXPECT_TRUE(control.DLD_Reset());
    devsim.Stop();  // keeps what was written
    EXPECT_EQ(QByteArray::fromStdString(testenv::ReadFile(store + "/unit-000a0000.bin")), data);
    win32::SetTimeScale(0);
}
