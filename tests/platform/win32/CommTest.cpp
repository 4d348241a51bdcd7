/*
 * Drives the COM port calls against a pseudo-terminal: the test opens the slave side through a
 * mapped COM name, while PtyPeer plays the device at the other end. The tests cover which names
 * and terminals may be opened, the line settings during and after an open, and overlapped writes,
 * character waits, reads and purges. Ports are opened for overlapped use, so a call that returns
 * FALSE with ERROR_IO_PENDING has started, and its OVERLAPPED and buffers must stay alive until it
 * completes.
 */
#include "PtyPeer.h"
#include "TestEnv.h"

#include "win32/comm.h"
#include "win32/comm_resolver.h"
#include "win32/event.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

HANDLE OpenCom(const char* name)
{
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                       nullptr);
}

// Maps COM5 to a fresh pseudo-terminal for each test. TearDown removes that mapping and the
// resolver, since both are registered outside the fixture and would otherwise reach the next test.
class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_device.Ok());
        win32::MapComPort(5, m_device.SlavePath());
    }
    void TearDown() override
    {
        win32::UnmapComPort(5);
        win32::SetComPortResolver(nullptr);
    }

    PtyPeer m_device;
};

}  // namespace

TEST_F(ComPortTest, OpensOnlyComNamesThatLeadToATerminalUnderDev)
{
    const std::string file = testenv::PrivateDir() + "/not-a-tty";
    testenv::WriteFile(file, "x");
    win32::MapComPort(6, file);
    win32::MapComPort(7, "/dev/null");                         // a device, but no terminal
    win32::MapComPort(8, "/dev/../" + m_device.SlavePath());  // leaves /dev on the way
    struct Row {
        const char* name;
        DWORD error;
    };
    const Row rows[] = {
        {"\\\\.\\COM4", ERROR_FILE_NOT_FOUND},   // nobody knows COM4
        {"\\\\.\\COM6", ERROR_FILE_NOT_FOUND},
        {"\\\\.\\COM7", ERROR_FILE_NOT_FOUND},
        {"\\\\.\\COM8", ERROR_FILE_NOT_FOUND},
        {"\\\\.\\COM05", ERROR_FILE_NOT_FOUND},  // no leading zero
        {"\\\\.\\COM5x", ERROR_FILE_NOT_FOUND},
        {"COM5", ERROR_FILE_NOT_FOUND},
        {"/etc/passwd", ERROR_FILE_NOT_FOUND},
    };
    for (const Row& row : rows) {
        // Clears the error first, so a code left by the previous row cannot pass for this one.
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, OpenCom(row.name)) << row.name;
        EXPECT_EQ(row.error, GetLastError()) << row.name;
    }
    // The prefix and digits must match exactly, but the letters "com" may be in lower case.
    HANDLE port = OpenCom("\\\\.\\com5");
    EXPECT_NE(INVALID_HANDLE_VALUE, port);
    CloseHandle(port);
}

// A device table may name any terminal: only a serial port or a pseudo-
// terminal is a card's port, and never the terminal the program runs from.
TEST_F(ComPortTest, TerminalsThatAreNoCardsPortAreRefused)
{
    const char* const terminals[] = {"/dev/tty", "/dev/console", "/dev/tty0", "/dev/tty1", "/dev/ptmx"};
    // Each terminal gets its own number, COM20 to COM24, so no mapping is replaced during the
    // loop.
    int com = 20;
    for (const char* terminal : terminals) {
        win32::MapComPort(com, terminal);
        const std::string name = "\\\\.\\COM" + std::to_string(com++);
        SetLastError(0);
        EXPECT_EQ(INVALID_HANDLE_VALUE, OpenCom(name.c_str())) << terminal;
        EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError()) << terminal;
    }

    // The caller's controlling terminal, played by a new session whose
    // terminal is the pseudo-terminal of COM5; COM6, another one, opens.
    PtyPeer other;
    ASSERT_TRUE(other.Ok());
    win32::MapComPort(6, other.SlavePath());
    // The check needs a process with a controlling terminal of its own, and taking one must not
    // disturb the test runner. The child therefore does it alone and reports through its exit
    // code.
    const pid_t child = ::fork();
    if (child == 0) {
        // setsid drops the inherited controlling terminal and makes the child a session leader,
        // which TIOCSCTTY requires. A freshly forked child is not a group leader, so setsid is
        // allowed.
        const int own = ::setsid() < 0 ? -1 : ::open(m_device.SlavePath().c_str(), O_RDWR);
        // _exit ends the child without running exit handlers or flushing output buffers copied
        // from the parent.
        if (own < 0 || ::ioctl(own, TIOCSCTTY, 0) != 0)
            ::_exit(2);
        if (OpenCom("\\\\.\\COM5") != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND)
            ::_exit(3);
        // COM6 is also a pseudo-terminal, so its success shows that COM5 was refused for being the
        // controlling terminal and not for its type.
        HANDLE port = OpenCom("\\\\.\\COM6");
        ::_exit(port == INVALID_HANDLE_VALUE ? 4 : 0);
    }
    int status = -1;
    // Waiting also reaps the child; status starts at -1 so that an unfilled value does not look
    // like a clean exit.
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "2: no terminal of its own, 3: its own opened, 4: another refused";
}

TEST_F(ComPortTest, LineGetsItsSettingsBackWhenThePortCloses)
{
    // Terminal settings belong to the device and not to a descriptor, so this second descriptor
    // sees what the port changes. O_NOCTTY keeps the terminal from becoming the test's own.
    const int fd = ::open(m_device.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios before {};
    ASSERT_EQ(0, ::tcgetattr(fd, &before));
    // These flags are switched on explicitly because opening the port turns them off; a port that
    // failed to restore them would then show up below.
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_oflag |= OPOST;
    ::cfsetspeed(&before, B9600);
    ASSERT_EQ(0, ::tcsetattr(fd, TCSANOW, &before));

    HANDLE port = OpenCom("\\\\.\\COM5");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    termios open {};
    ASSERT_EQ(0, ::tcgetattr(fd, &open));
    // Proves that the open really changed the line; without it, the comparison after the close
    // could pass with nothing restored.
    EXPECT_EQ(0u, open.c_lflag & (ICANON | ECHO | ISIG));
    CloseHandle(port);

    termios after {};
    ASSERT_EQ(0, ::tcgetattr(fd, &after));
    ::close(fd);
    // Whole flag words are compared, so a bit the test did not set itself must come back too.
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(before.c_iflag, after.c_iflag);
    EXPECT_EQ(before.c_oflag, after.c_oflag);
    EXPECT_EQ(before.c_cflag, after.c_cflag);
    EXPECT_EQ(static_cast<speed_t>(B9600), ::cfgetospeed(&after));
}

TEST_F(ComPortTest, MappingComesBeforeTheResolver)
{
    // Records the number the resolver was asked for; 0 means it was not called.
    int asked = 0;
    win32::SetComPortResolver([&](int number) {
        asked = number;
        // An empty path is the resolver's answer for a number it does not know.
        return number == 9 ? m_device.SlavePath() : std::string();
    });
    HANDLE port = OpenCom("\\\\.\\COM9");
    EXPECT_NE(INVALID_HANDLE_VALUE, port);
    EXPECT_EQ(9, asked);
    CloseHandle(port);

    asked = 0;
    port = OpenCom("\\\\.\\COM5");
    EXPECT_NE(INVALID_HANDLE_VALUE, port);
    // COM5 is mapped by the fixture, so the open succeeds without consulting the resolver.
    EXPECT_EQ(0, asked);
    CloseHandle(port);
}

TEST_F(ComPortTest, APortIsOpenedOnceAtATimeAndLeftRaw115200)
{
    HANDLE port = OpenCom("\\\\.\\COM5");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    // The first handle is still open, so the second open fails with access denied.
    EXPECT_EQ(INVALID_HANDLE_VALUE, OpenCom("\\\\.\\COM5"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());

    const int fd = ::open(m_device.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    termios tio {};
    ASSERT_EQ(0, ::tcgetattr(fd, &tio));
    ::close(fd);
    EXPECT_EQ(0u, tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN));
    EXPECT_EQ(0u, tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP));
    EXPECT_EQ(0u, tio.c_oflag & OPOST);
    // Eight data bits, and the mask shows parity, the second stop bit and hardware flow control
    // all off.
    EXPECT_EQ(static_cast<tcflag_t>(CS8), tio.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS));
    EXPECT_EQ(static_cast<speed_t>(B115200), ::cfgetospeed(&tio));

    DCB dcb {};
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(115200u, dcb.BaudRate);
    EXPECT_EQ(8, dcb.ByteSize);
    EXPECT_EQ(NOPARITY, dcb.Parity);
    EXPECT_EQ(ONESTOPBIT, dcb.StopBits);
    // 12345 is not a supported rate, and the call reports that by failing.
    dcb.BaudRate = 12345;
    EXPECT_FALSE(SetCommState(port, &dcb));

    CloseHandle(port);
    port = OpenCom("\\\\.\\COM5");  // free again once closed
    EXPECT_NE(INVALID_HANDLE_VALUE, port);
    CloseHandle(port);
}

TEST_F(ComPortTest, PendingWriteCompletesWhenTheDeviceReads)
{
    HANDLE port = OpenCom("\\\\.\\COM5");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    // 256 KiB is far more than a pseudo-terminal buffers, so the write cannot finish until the
    // device reads.
    PtyPeer::Bytes data(256 * 1024);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);

    OVERLAPPED ov {};
    DWORD written = 0;
    ASSERT_FALSE(WriteFile(port, data.data(), static_cast<DWORD>(data.size()), &written, &ov));
    ASSERT_EQ(static_cast<DWORD>(ERROR_IO_PENDING), GetLastError());
    // With the wait flag FALSE this only polls: the write is still running, which is reported as
    // incomplete.
    EXPECT_FALSE(GetOverlappedResult(port, &ov, &written, FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_IO_INCOMPLETE), GetLastError());

    // Reading at the device end is what lets the rest of the write through. The count is checked
    // only after the loop below, since the last bytes can arrive before the completion is
    // recorded.
    EXPECT_EQ(data, m_device.Receive(data.size()));
    while (!HasOverlappedIoCompleted(&ov))
        Sleep(1);
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &written, FALSE));
    EXPECT_EQ(data.size(), written);
    CloseHandle(port);
}

TEST_F(ComPortTest, CharacterWaitSetsItsEventAndFailsOnceTheLineHangsUp)
{
    HANDLE port = OpenCom("\\\\.\\COM5");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    // An auto-reset event: each successful wait consumes the signal, so the timeouts expected
    // further down are not met by an old one.
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    OVERLAPPED ov {};
    ov.hEvent = arrived;
    DWORD events = 0;
    EXPECT_FALSE(WaitCommEvent(port, &events, &ov));  // no mask yet
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    ASSERT_FALSE(WaitCommEvent(port, &events, &ov));
    ASSERT_EQ(static_cast<DWORD>(ERROR_IO_PENDING), GetLastError());
    // The wait has started but nothing has arrived, so the event must stay unset.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(1, &arrived, FALSE, 10));

    ASSERT_TRUE(m_device.Send({0x42}));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(1, &arrived, FALSE, INFINITE));
    EXPECT_EQ(static_cast<DWORD>(EV_RXCHAR), events);

    // A byte already reported is no news: the next wait pends until
    // another one arrives.
    ASSERT_FALSE(WaitCommEvent(port, &events, &ov));
    ASSERT_EQ(static_cast<DWORD>(ERROR_IO_PENDING), GetLastError());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(1, &arrived, FALSE, 10));
    ASSERT_TRUE(m_device.Send({0x43}));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(1, &arrived, FALSE, INFINITE));
    COMSTAT stat {};
    ASSERT_TRUE(ClearCommError(port, nullptr, &stat));
    // Waiting does not consume input: 0x42 and 0x43 are both still queued.
    EXPECT_EQ(2u, stat.cbInQue);

    // Purged input: nothing waits any more, so the next wait pends again.
    ASSERT_TRUE(PurgeComm(port, PURGE_RXCLEAR));
    ASSERT_FALSE(WaitCommEvent(port, &events, &ov));
    ASSERT_EQ(static_cast<DWORD>(ERROR_IO_PENDING), GetLastError());
    // Cancelling completes the pending wait with an aborted status, which frees the OVERLAPPED for
    // the next call.
    ASSERT_TRUE(CancelIo(port));
    EXPECT_TRUE(HasOverlappedIoCompleted(&ov));
    EXPECT_EQ(static_cast<uintptr_t>(ERROR_OPERATION_ABORTED), ov.Internal);

    m_device.Hangup();
    // After the hangup no character can arrive, so the wait must fail outright; a pending one
    // would never end.
    EXPECT_FALSE(WaitCommEvent(port, &events, &ov));
    EXPECT_NE(static_cast<DWORD>(ERROR_IO_PENDING), GetLastError());
    CloseHandle(arrived);
    CloseHandle(port);
}

namespace {

// Read-class system calls this process has made so far.
long ReadCalls()
{
    // The kernel's count follows the 7 characters of "syscr: "; -1 means the entry was not found.
    const std::string io = testenv::ReadFile("/proc/self/io");
    const size_t at = io.find("syscr: ");
    return at == std::string::npos ? -1 : std::stol(io.substr(at + 7));
}

// Waits for input as a reader does: a character wait on the record's event.
bool WaitForInput(HANDLE port, HANDLE event)
{
    OVERLAPPED ov {};
    ov.hEvent = event;
    DWORD events = 0;
    // TRUE means input was already there, so there is no event to wait for.
    if (WaitCommEvent(port, &events, &ov))
        return true;
    // Only a pending wait may go on to the event, and the 10-second limit turns a missing byte
    // into a failure and not a hang.
    return GetLastError() == ERROR_IO_PENDING && WaitForMultipleObjects(1, &event, FALSE, 10000) == WAIT_OBJECT_0;
}

}  // namespace

TEST_F(ComPortTest, ArrivedBytesAreTakenAtOnceAndHandedOutOnePerCall)
{
    HANDLE port = OpenCom("\\\\.\\COM5");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    const PtyPeer::Bytes reply{0x7E, 0x02, 0x6A, 0xD3, 0x7E};
    ASSERT_TRUE(m_device.Send(reply));
    ASSERT_TRUE(WaitForInput(port, arrived));

    // Reading the count costs reads of its own: measured first.
    const long start = ReadCalls();
    // Two counts in a row give the cost of counting, before - start. With 100, 103 and finally
    // 107, the loop itself made 107 - 103 - 3 = 1 read.
    const long before = ReadCalls();
    PtyPeer::Bytes got;
    for (size_t i = 0; i < reply.size(); ++i) {
        COMSTAT stat {};
        ASSERT_TRUE(ClearCommError(port, nullptr, &stat));
        // The queue count covers bytes already taken from the line but not yet handed out: 5, 4,
        // 3, 2, 1.
        EXPECT_EQ(reply.size() - i, stat.cbInQue);
        uint8_t byte = 0;
        DWORD read = 0;
        OVERLAPPED ov {};
        ASSERT_TRUE(ReadFile(port, &byte, 1, &read, &ov));
        ASSERT_EQ(1u, read);
        got.push_back(byte);
    }
    EXPECT_EQ(reply, got);
    // One read of the line at most took the whole reply.
    EXPECT_LE(ReadCalls() - before - (before - start), 1);
    CloseHandle(arrived);
    CloseHandle(port);
}

TEST_F(ComPortTest, PurgeDropsWhatWasTakenButNotYetRead)
{
    HANDLE port = OpenCom("\\\\.\\COM5");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    ASSERT_TRUE(m_device.Send({0x7E, 0x41, 0x42, 0x43}));
    ASSERT_TRUE(WaitForInput(port, arrived));
    uint8_t byte = 0;
    DWORD read = 0;
    OVERLAPPED ov {};
    // Reading one byte of four leaves three behind, some or all of them already taken from the
    // terminal.
    ASSERT_TRUE(ReadFile(port, &byte, 1, &read, &ov));
    EXPECT_EQ(0x7E, byte);

    ASSERT_TRUE(PurgeComm(port, PURGE_RXABORT | PURGE_RXCLEAR));
    COMSTAT stat {};
    ASSERT_TRUE(ClearCommError(port, nullptr, &stat));
    // The purge must empty the port's own store as well as the terminal's queue; otherwise 0x41
    // would be read below in place of 0x99.
    EXPECT_EQ(0u, stat.cbInQue);
    // The next byte read is the next one the device sends.
    ASSERT_TRUE(m_device.Send({0x99}));
    ASSERT_TRUE(WaitForInput(port, arrived));
    ASSERT_TRUE(ReadFile(port, &byte, 1, &read, &ov));
    EXPECT_EQ(0x99, byte);
    CloseHandle(arrived);
    CloseHandle(port);
}

// What the terminal has taken is on the wire: neither a purge of the
// output nor the close takes it back from the device, which reads it later.
TEST_F(ComPortTest, PurgeAndCloseLeaveWrittenBytesToTheDevice)
{
    HANDLE port = OpenCom("\\\\.\\COM5");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    const PtyPeer::Bytes reset = {0x29, 0x02, 0x00};
    OVERLAPPED ov {};
    DWORD written = 0;
    // Three bytes fit the terminal's buffer, so the write completes at once and the purge finds
    // nothing pending to abort.
    ASSERT_TRUE(WriteFile(port, reset.data(), static_cast<DWORD>(reset.size()), &written, &ov));
    ASSERT_TRUE(PurgeComm(port, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR));
    CloseHandle(port);
    EXPECT_EQ(reset, m_device.Receive(reset.size()));
}

// Without an event to wait on, the port's own thread completes the wait.
TEST_F(ComPortTest, CharacterWaitWithoutAnEventCompletesByItself)
{
    HANDLE port = OpenCom("\\\\.\\COM5");
    ASSERT_NE(INVALID_HANDLE_VALUE, port);
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    OVERLAPPED ov {};
    DWORD events = 0;
    ASSERT_FALSE(WaitCommEvent(port, &events, &ov));
    ASSERT_EQ(static_cast<DWORD>(ERROR_IO_PENDING), GetLastError());
    ASSERT_TRUE(m_device.Send({0x42}));
    // Polls the OVERLAPPED, as there is no event; the bound of 10000 rounds keeps a lost
    // completion from hanging the test.
    for (int i = 0; i < 10000 && !HasOverlappedIoCompleted(&ov); ++i)
        Sleep(1);
    ASSERT_TRUE(HasOverlappedIoCompleted(&ov));
    EXPECT_EQ(static_cast<DWORD>(EV_RXCHAR), events);
    CloseHandle(port);
}
