// Someone who can rename the entries of the wizard's start directory (here:
// the same user, from a thread of the test) exchanges the work folder's
// name with a link to a folder of their own, over and over, while the
// wizard updates the card unattended. Their folder holds a package of their
// own under every name the wizard gives a temporary file. The wizard works
// in its own folder to the end (exit 0, its own package on the card) or
// refuses the folder (exit 30); their folder is never read, written,
// changed or emptied.
#include "WizardRun.h"

#include "pkgtool/PackageWriter.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Each entry of a folder: its mode and what it holds (a file's bytes, a
// link's target).
using FolderPicture = std::map<std::string, std::pair<mode_t, std::string>>;

FolderPicture Picture(const std::string& dir)
{
    FolderPicture picture;
    for (const QString& name : QDir(QString::fromStdString(dir))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const std::string path = dir + "/" + name.toStdString();
        struct stat st {};
        ::lstat(path.c_str(), &st);
        std::string held;
        if (S_ISLNK(st.st_mode)) {
            char target[4096] = {};
            const ssize_t n = ::readlink(path.c_str(), target, sizeof(target) - 1);
            held.assign(target, n > 0 ? static_cast<size_t>(n) : 0);
        } else if (S_ISREG(st.st_mode)) {
            held = testenv::ReadFile(path);
        }
        picture[name.toStdString()] = {st.st_mode, held};
    }
    picture["."] = {[&] {
                        struct stat st {};
                        ::lstat(dir.c_str(), &st);
                        return st.st_mode;
                    }(),
                    std::string()};
    return picture;
}

// The other user's folder: a package of theirs (a sound one, which the
// wizard would write to the card), and under every name of the wizard's
// temporary files a link to it.
std::string MakeTheirFolder()
{
    const std::string theirs = testenv::MakeDir("theirs");
    ::chmod(theirs.c_str(), 0755);
    PackageUnit text{0xA0000, "THEIRS", "2020.01.01", "00.00.00", "INPUT", std::string(128, 'T')};
    PackageUnit image{0xB0000, "THEIRS", "2020.01.01", "00.00.00", "CD", std::string(3 * 4096, 'I')};
    testenv::WriteFile(theirs + "/package.bin", BuildPackage({text, image}));
    for (unsigned n = 1; n <= 0xFFFF; ++n) {
        char name[16];
        std::snprintf(name, sizeof(name), "/%X.TMP", n);
        (void)!::symlink((theirs + "/package.bin").c_str(), (theirs + name).c_str());
    }
    return theirs;
}

// Exchanges `cwd`/TempFolder with `cwd`/bait, a link to their folder, in a
// loop: from the start, or once the wizard has made its folder.
class Swapper {
public:
    Swapper(const std::string& cwd, const std::string& theirs, bool fromTheStart)
        : m_folder(cwd + "/TempFolder"), m_bait(cwd + "/bait")
    {
        (void)!::symlink(theirs.c_str(), m_bait.c_str());
        m_thread = std::thread([this, fromTheStart] {
            bool started = fromTheStart;
            while (!m_stop) {
                struct stat st {};
                started = started || (::lstat(m_folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
                if (started && ::renameat2(AT_FDCWD, m_folder.c_str(), AT_FDCWD, m_bait.c_str(), RENAME_EXCHANGE) == 0)
                    ++m_swaps;
            }
        });
    }
    ~Swapper() { Stop(); }

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    long Swaps() const { return m_swaps; }

private:
    const std::string m_folder;
    const std::string m_bait;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_swaps{0};
    std::thread m_thread;
};

class WorkFolderSwap : public WizardRun, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(WorkFolderSwap, TheWizardKeepsToItsOwnFolder)
{
    const int run = GetParam();
    static const std::string theirs = MakeTheirFolder();
    static const FolderPicture before = Picture(theirs);
    m_cwd = Dir("cwd");
    StartCard("gsm");

    Swapper swapper(m_cwd, theirs, run % 2 == 1);
    const int exitCode = Run({"/s"});
    swapper.Stop();

    SCOPED_TRACE("run " + std::to_string(run) + ", " + std::to_string(swapper.Swaps()) + " swaps");
    EXPECT_TRUE(exitCode == 0 || exitCode == 30) << exitCode;
    if (exitCode == 0)
        ExpectCardHoldsThePackage();
    else
        EXPECT_TRUE(m_card->Units().empty());
    EXPECT_TRUE(before == Picture(theirs));
}

INSTANTIATE_TEST_SUITE_P(Runs, WorkFolderSwap, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Run" + std::to_string(info.param);
                         });
