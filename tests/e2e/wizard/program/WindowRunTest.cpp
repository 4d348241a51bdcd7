// The wizard run in its window as a user runs it: the program's own entry
// (qMain, which main() calls) with its command line, in this process on
// Qt's offscreen platform, against the simulated card. A stand-in user
// watches the screen from the event loop and presses what a person would:
// Next, Next, the code and Enter, OK in a box, Finish.
#include "OtherProcess.h"
#include "WizardRun.h"

#include "wizard/InputDialog.h"
#include "wizard/MainDialog.h"
#include "wizard/Program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// What the user is to do, and what they saw.
struct Session {
    QStringList codes;        // typed into the code dialog, in turn
    QList<int> pages;         // the window's pages, in the order seen
    QStringList boxes;        // texts of the boxes answered with their first button
    QList<QPoint> boxOffsets; // each box's centre less the screen's
    QStringList updateInfo;   // values of the update-information table when Next was pressed
    QString result;           // the result text when Finish was pressed
    QStringList foldersAtBox; // the folders of the working directory when the first box showed
    bool finished = false;    // Finish was pressed
    bool timedOut = false;
};
Session g_session;

QMessageBox* VisibleBox()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box == nullptr)
            box = top->findChild<QMessageBox*>();
        if (box != nullptr && box->isVisible())
            return box;
    }
    return nullptr;
}

class User : public QObject {
public:
    explicit User(QObject* parent) : QObject(parent), m_deadline(90000)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &User::Look);
        timer->start(20);
    }

private:
    void Look()
    {
        if (m_deadline.hasExpired()) {
            g_session.timedOut = true;
            QCoreApplication::exit(99);
            return;
        }
        if (QMessageBox* box = VisibleBox()) {
            if (g_session.boxes.isEmpty())
                g_session.foldersAtBox = QDir::current().entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            g_session.boxes << box->text();
            QWidget* shown = box->window();
            g_session.boxOffsets << shown->frameGeometry().center() - shown->screen()->availableGeometry().center();
            box->buttons().value(0)->click();
            return;
        }
        if (m_bActing)
            return;
        MainDialog* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<MainDialog*>(top); candidate != nullptr && candidate->isVisible())
                window = candidate;
        if (window == nullptr)
            return;
        if (g_session.pages.isEmpty() || g_session.pages.last() != window->CurrentPage())
            g_session.pages << window->CurrentPage();

        for (InputDialog* dialog : window->findChildren<InputDialog*>()) {
            auto* edit = dialog->findChild<QLineEdit*>();
            if (!dialog->isVisible() || !edit->text().isEmpty())
                continue;
            const QString code = g_session.codes.isEmpty() ? QString("000000") : g_session.codes.takeFirst();
            Act([edit, code] {
                QTest::keyClicks(edit, code);
                QTest::keyClick(edit, Qt::Key_Return);
            });
            return;
        }

        auto* next = window->findChild<QPushButton*>("btnNext");
        auto* finish = window->findChild<QPushButton*>("btnCancel");
        const auto shown = [window](const char* frame) { return window->findChild<QWidget*>(frame)->isVisible(); };
        if (shown("FrameLicense") && next->isEnabled()) {
            Act([next] { QTest::mouseClick(next, Qt::LeftButton); });
        } else if (shown("FrameUpdateInfo") && next->isEnabled()) {
            auto* table = window->findChild<QWidget*>("FrameUpdateInfo")->findChild<QTableWidget*>();
            for (int row = 0; row < table->rowCount(); ++row)
                g_session.updateInfo << table->item(row, 1)->text();
            Act([next] { QTest::mouseClick(next, Qt::LeftButton); });
        } else if (shown("FrameUpdateResult") && finish->isEnabled() && !g_session.finished) {
            g_session.result = window->findChild<QLabel*>("LabelUpdateResult")->text();
            g_session.finished = true;
            Act([finish] { QTest::mouseClick(finish, Qt::LeftButton); });
        }
    }

    // Presses later, from the event loop: what a press opens (a modal box)
    // runs its own loop, in which this watch must go on looking.
    template <typename Press>
    void Act(Press press)
    {
        m_bActing = true;
        QMetaObject::invokeMethod(
            this,
            [this, press] {
                press();
                m_bActing = false;
            },
            Qt::QueuedConnection);
    }

    QDeadlineTimer m_deadline;
    bool m_bActing = false;
};

// Called by the application's constructor: the user sits down once the
// program's event loop (or its first modal box) runs.
void UserArrives()
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { new User(QCoreApplication::instance()); }, Qt::QueuedConnection);
}

class WindowRun : public WizardRun {
protected:
    // What the user saw is each case's own.
    void SetUp() override
    {
        WizardRun::SetUp();
        g_session = Session();
    }

    // Runs the program as "Flashmate <args>" in the working directory of
    // the test.
    int RunWindow(const std::vector<std::string>& args)
    {
        g_session.finished = false;
        // Kept for every later application of the process: once is enough.
        static const bool arrives = (qAddPreRoutine(UserArrives), true);
        (void)arrives;
        std::vector<std::string> words = {"Flashmate"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        char here[4096] = {};
        EXPECT_NE(nullptr, ::getcwd(here, sizeof(here)));
        EXPECT_EQ(0, ::chdir(m_cwd.c_str()));
        const int exitCode = qMain(static_cast<int>(words.size()), argv.data());
        EXPECT_EQ(0, ::chdir(here));
        EXPECT_FALSE(g_session.timedOut);
        return exitCode;
    }
};

}  // namespace

TEST_F(WindowRun, NormalFlowUpdatesTheCardWithNextNextAndFinish)
{
    StartCard("gsm");
    EXPECT_EQ(0, RunWindow({"/d"}));
    EXPECT_EQ((QList<int>{PAGE_LICENSE, PAGE_SEARCH_DEVICE, PAGE_UPDATE_INFO, PAGE_UPDATING, PAGE_FINISH}),
              g_session.pages);
    ASSERT_EQ(6, g_session.updateInfo.size());
    EXPECT_EQ("COM7", g_session.updateInfo[0]);
    EXPECT_FALSE(g_session.updateInfo[3].isEmpty());  // the target version
    EXPECT_EQ("<font color=#484848>Update successfully.</font>", g_session.result);
    EXPECT_TRUE(g_session.boxes.isEmpty());
    ExpectCardHoldsThePackage();
    EXPECT_TRUE(CwdIsEmpty());
}

TEST_F(WindowRun, DirectFlowStartsTheUpdateWithoutTheInformationPage)
{
    StartCard("gsm");
    EXPECT_EQ(0, RunWindow({}));
    EXPECT_EQ((QList<int>{PAGE_LICENSE, PAGE_SEARCH_DEVICE, PAGE_UPDATING, PAGE_FINISH}), g_session.pages);
    EXPECT_EQ("<font color=#484848>Update successfully.</font>", g_session.result);
    ExpectCardHoldsThePackage();
}

TEST_F(WindowRun, CodeProtectedCardTakesItsCodeThroughTheDialog)
{
    StartCard("velmora", {}, "Q7X2K9");
    g_session.codes = {"Q7X2K8", "Q7X2K9"};
    EXPECT_EQ(0, RunWindow({"/d"}));
    EXPECT_EQ((QStringList{"Your password is wrong, remaining retry time(s): 2"}), g_session.boxes);
    EXPECT_EQ("<font color=#484848>Update successfully.</font>", g_session.result);
    EXPECT_EQ(1, m_card->Status().codesRefused);
    ExpectCardHoldsThePackage();
}

TEST_F(WindowRun, NoCardEndsWithTheSearchFailureBox)
{
    EXPECT_EQ(10, RunWindow({}));
    EXPECT_EQ((QStringList{"Error Code:10, Find port failed!"}), g_session.boxes);
    EXPECT_FALSE(g_session.finished);
    EXPECT_TRUE(CwdIsEmpty());
}

TEST_F(WindowRun, AnotherCopyOrTheDashboardShowsTheStartFailureAndEndsWith29)
{
    for (bool wizard : {true, false}) {
        OtherProcess holder(wizard ? TakeWizardSemaphore : TakeDashboardMutex);
        ASSERT_TRUE(holder.Holds());
        g_session = Session();
        EXPECT_EQ(29, RunWindow({})) << (wizard ? "wizard" : "dashboard");
        EXPECT_EQ((QStringList{"Dashboard or Flashmate is running, please quit it and retry."}), g_session.boxes);
        // In the middle of the screen, although the window is never shown.
        ASSERT_EQ(1, g_session.boxOffsets.size());
        EXPECT_LE(g_session.boxOffsets[0].manhattanLength(), 2)
            << g_session.boxOffsets[0].x() << "," << g_session.boxOffsets[0].y();
        EXPECT_TRUE(g_session.pages.isEmpty());
        EXPECT_TRUE(CwdIsEmpty());
    }
}

// A copy of the wizard already runs in this folder, in its window, and
// other copies may hold numbered folders beside it: the next copy makes
// the first free numbered folder, shows the start failure in the middle of
// the screen and removes only what it made. A termination signal then ends
// the first as its own exit would. The parameter is how many numbered
// folders other copies hold (the folder is chosen once per process, so
// each row is a process of its own).
class SecondWindowCopy : public WindowRun, public ::testing::WithParamInterface<int> {};

TEST_P(SecondWindowCopy, KeepsToItsOwnWorkFolder)
{
    if (!testenv::RunsAlone())
        return;
    const int held = GetParam();
    const QDir cwd(QString::fromStdString(m_cwd));
    QStringList others{"TempFolder"};
    for (int n = 1; n <= held; ++n) {
        others << QString("TempFolder_%1").arg(n);
        ASSERT_TRUE(cwd.mkdir(others.last()));
        testenv::WriteFile(m_cwd + "/" + others.last().toStdString() + "/settings.TMP", "held");
    }
    const QString own = QString("TempFolder_%1").arg(held + 1);

    const std::string firstLog = m_caseDir + "/first.log";
    const pid_t first = testenv::StartProgram(FLASHMATE_PATH, {}, m_cwd, {"FLASHMATE_LOG=" + firstLog});
    ASSERT_GT(first, 0);
    const QDir folder(QString::fromStdString(m_cwd + "/TempFolder"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!folder.exists(QStringLiteral("title.png")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // No assertion may return while the first copy runs.
    EXPECT_TRUE(folder.exists(QStringLiteral("title.png")));
    // The first copy may still be writing its folder, and nothing outside
    // tells when it is done: it is held still while the second runs, so
    // that whatever changes there is the second's doing.
    ::kill(first, SIGSTOP);
    int stopped = 0;
    EXPECT_EQ(first, ::waitpid(first, &stopped, WUNTRACED));
    EXPECT_TRUE(WIFSTOPPED(stopped));
    const QStringList firstFiles = folder.entryList(QDir::Files | QDir::Hidden);

    g_session = Session();
    EXPECT_EQ(29, RunWindow({}));

    EXPECT_EQ((QStringList{"Dashboard or Flashmate is running, please quit it and retry."}), g_session.boxes);
    EXPECT_EQ(1, g_session.boxOffsets.size());
    const QPoint offset = g_session.boxOffsets.value(0, QPoint(99, 99));
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    EXPECT_EQ(others + QStringList{own}, g_session.foldersAtBox);
    EXPECT_EQ(firstFiles, folder.entryList(QDir::Files | QDir::Hidden));
    EXPECT_EQ(others, cwd.entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
    for (int n = 1; n <= held; ++n)
        EXPECT_EQ("held", testenv::ReadFile(m_cwd + "/TempFolder_" + std::to_string(n) + "/settings.TMP"));

    ::kill(first, SIGCONT);
    ::kill(first, SIGTERM);
    const int status = testenv::WaitProgram(first);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(128 + SIGTERM, WEXITSTATUS(status));
    for (int n = 1; n <= held; ++n)
        EXPECT_TRUE(QDir(cwd.filePath(QString("TempFolder_%1").arg(n))).removeRecursively());
    EXPECT_TRUE(CwdIsEmpty());
    EXPECT_NE(std::string::npos, testenv::ReadFile(firstLog).rfind("Flashmate exit!"));
}

INSTANTIATE_TEST_SUITE_P(HeldFolders, SecondWindowCopy, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("BesideTheFirst") : std::string("BesideAThird");
                         });

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its caches until the process ends: not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
