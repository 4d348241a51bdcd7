// The client's guarded file access: what stands under a name decides
// whether it is read or appended to, and nothing ever waits on a FIFO.
#include "TestEnv.h"

#include "win32/regular_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the field. copy adds no terminator, so the zeroed rest of the
    // address has to supply it.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    // bind is what makes the socket's entry in the folder, and the entry stays after the
    // descriptor is closed.
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ::close(fd);
}

}  // namespace

TEST(RegularFile, EachKindIsToldAndOnlyARegularFileWithinTheBoundIsRead)
{
    using win32::FileKind;
    // The names must be free at the start, since mkfifo, mkdir, symlink and bind fail on one that
    // exists.
    const std::string folder = testenv::MakeFreshDir("kinds");
    struct Row {
        const char* name;
        std::function<void(const std::string&)> make;
        FileKind read;    // ReadRegularFile with a bound of 8
        FileKind append;  // OpenRegularForAppend
        const char* text;
    };
    // The order matters: link points at small, which has to be there before it is read through.
    // Eight bytes are within the bound and nine are not, but appending knows no bound, so large
    // still opens. Reading follows a link to its target, while appending refuses the link itself,
    // even one to a regular file.
    const Row rows[] = {
        {"missing", [](const std::string&) {}, FileKind::Missing, FileKind::Regular, "missing"},
        {"small", [](const std::string& p) { testenv::WriteFile(p, "12345678"); }, FileKind::Regular,
         FileKind::Regular, "a regular file"},
        {"large", [](const std::string& p) { testenv::WriteFile(p, "123456789"); }, FileKind::TooLarge,
         FileKind::Regular, "too large"},
        {"link", [&](const std::string& p) { ASSERT_EQ(0, ::symlink((folder + "/small").c_str(), p.c_str())); },
         FileKind::Regular, FileKind::Link, "a regular file"},
        {"fifo", [](const std::string& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0600)); }, FileKind::Fifo,
         FileKind::Fifo, "a FIFO"},
        {"zero", [](const std::string& p) { ASSERT_EQ(0, ::symlink("/dev/zero", p.c_str())); }, FileKind::Device,
         FileKind::Link, "a device"},
        {"folder", [](const std::string& p) { ASSERT_EQ(0, ::mkdir(p.c_str(), 0700)); }, FileKind::Folder,
         FileKind::Folder, "a folder"},
        {"socket", MakeSocket, FileKind::Socket, FileKind::Socket, "a socket"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder + "/" + row.name;
        row.make(path);
        EXPECT_STREQ(row.text, win32::FileKindText(win32::KindAt(path, 8)));
        const bool link = std::string(row.name) == "link" || std::string(row.name) == "zero";
        // With false as the last argument the link itself is judged; the call above looked through
        // it to the target.
        EXPECT_EQ(link, win32::KindAt(path, 8, false) == FileKind::Link);
        // Filled beforehand, so that a refused read has to empty it and cannot leave old contents
        // with the caller.
        std::string bytes = "stale";
        EXPECT_EQ(row.read, win32::ReadRegularFile(path, 8, bytes));
        EXPECT_EQ(row.read == FileKind::Regular ? "12345678" : "", bytes);

        FileKind kind = FileKind::Missing;
        // Comes after the read checks, because this call makes the missing file.
        const int fd = win32::OpenRegularForAppend(path, 0600, kind);
        EXPECT_EQ(row.append, kind);
        EXPECT_EQ(row.append == FileKind::Regular, fd >= 0);
        if (fd >= 0) {
            // The descriptor handed back blocks in the usual way, and it is not passed on to
            // programs the client starts.
            EXPECT_EQ(0, ::fcntl(fd, F_GETFL) & O_NONBLOCK);
            EXPECT_NE(0, ::fcntl(fd, F_GETFD) & FD_CLOEXEC);
            ::close(fd);
        }
    }
    struct stat made {};
    ASSERT_EQ(0, ::stat((folder + "/missing").c_str(), &made)) << "made for appending";
    EXPECT_EQ(0600u, made.st_mode & 0777u);
}
