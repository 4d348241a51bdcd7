// Critical sections, waits, global memory, sockets start-up and host names.
#include "win32/handle.h"
#include "win32/kernel.h"
#include "win32/sockets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // Tries from a second thread, because the owning thread would always get in again. The join
    // settles the answer before it is returned, and a successful try is undone at once so that the
    // section is left as it was.
    auto otherTries = [&] {
        BOOL entered = FALSE;
        std::thread other([&] {
            entered = TryEnterCriticalSection(&section);
            if (entered)
                LeaveCriticalSection(&section);
        });
        other.join();
        return entered;
    };
    EXPECT_FALSE(otherTries());
    LeaveCriticalSection(&section);
    EXPECT_FALSE(otherTries()) << "entered twice, left once";
    LeaveCriticalSection(&section);
    EXPECT_TRUE(otherTries());
    DeleteCriticalSection(&section);
}

TEST(Wait, OnEventsAndOnHandlesNeverIssued)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event, 0));
    SetEvent(event);
    // Returns at once despite INFINITE, because the event is already set.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, INFINITE));
    EXPECT_TRUE(CloseHandle(event));

    int notAnObject = 0;
    // The first handle was valid until it was closed above; the others were never issued. All have
    // to be refused by lookup, without being followed as pointers.
    for (HANDLE never : {event, static_cast<HANDLE>(&notAnObject), INVALID_HANDLE_VALUE, HANDLE(nullptr)}) {
        // Clears the error, so that the one read below must come from this wait and not from the
        // previous round.
        SetLastError(0);
        EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(never, 0));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
        EXPECT_FALSE(CloseHandle(never));
        EXPECT_FALSE(SetEvent(never));
    }
}

TEST(GlobalMemory, BlocksAreZeroedLockedAndFreedOnce)
{
    HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(nullptr, movable);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(movable));
    ASSERT_NE(nullptr, bytes);
    EXPECT_NE(static_cast<void*>(bytes), movable);
    EXPECT_EQ(0, std::memcmp(bytes, "\0\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(8u, GlobalSize(movable));
    // FALSE is the good result here: it says that the lock count has dropped to zero.
    EXPECT_FALSE(GlobalUnlock(movable));
    EXPECT_EQ(nullptr, GlobalFree(movable));
    // GlobalFree returns null on success and the handle on failure.
    EXPECT_EQ(movable, GlobalFree(movable)) << "freed twice";
    EXPECT_EQ(nullptr, GlobalLock(movable));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());

    HGLOBAL fixed = GlobalAlloc(GPTR, 4);
    EXPECT_EQ(fixed, GlobalLock(fixed)) << "a fixed block is its own address";
    EXPECT_EQ(nullptr, GlobalFree(fixed));
    int never = 0;
    EXPECT_EQ(0u, GlobalSize(&never));
}

TEST(Sockets, StartUpAndCleanUpNeedNothing)
{
    WSADATA data;
    EXPECT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(MAKEWORD(2, 2), data.wVersion);
    // The second start-up gets the version it asked for, not the one agreed on first.
    EXPECT_EQ(0, WSAStartup(MAKEWORD(1, 1), &data));
    EXPECT_EQ(MAKEWORD(1, 1), data.wVersion);
    EXPECT_EQ(0, WSACleanup());
}

TEST(Sockets, HostNamesResolveToTheirFirstIPv4Address)
{
    EXPECT_EQ(win32::ResolveHostIPv4("localhost"), "127.0.0.1");
    EXPECT_EQ(win32::ResolveHostIPv4("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(win32::ResolveHostIPv4(""), "");
    // The length of 10 keeps the zero inside the name. Read as a C string it would shrink to
    // "local", so a name with a zero in it is refused instead of being looked up under a shorter
    // one.
    EXPECT_EQ(win32::ResolveHostIPv4(std::string("local\0host", 10)), "");
}

TEST(Sockets, AScriptedResolverAnswersInPlaceOfTheSystem)
{
    std::vector<std::string> asked;
    // The resolver serves the whole process until it is replaced, and it holds a reference to
    // asked. It therefore has to be removed before this test returns.
    win32::SetHostResolver([&](const std::string& name) {
        asked.push_back(name);
        return name == "msg.example" ? std::string("192.0.2.7") : std::string();
    });
    EXPECT_EQ(win32::ResolveHostIPv4("msg.example"), "192.0.2.7");
    // An empty answer is final; the system is not asked afterwards, although it knows this name.
    EXPECT_EQ(win32::ResolveHostIPv4("localhost"), "");
    EXPECT_EQ(win32::ResolveHostIPv4(""), "");  // never asked
    EXPECT_EQ(asked, (std::vector<std::string>{"msg.example", "localhost"}));
    win32::SetHostResolver(nullptr);
    EXPECT_EQ(win32::ResolveHostIPv4("localhost"), "127.0.0.1");
}

TEST(Threads, HaveTheirOwnIds)
{
    const DWORD mine = GetCurrentThreadId();
    // Starts equal to mine, so the check also fails if the thread never writes its id. The join
    // makes the value ready to read.
    DWORD other = mine;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, other);
    EXPECT_EQ(GetCurrentProcessId(), GetCurrentProcessId());
}
