/*
 * Builds a real MainDialog for each test, reads its widgets back and runs the event loop around
 * it. SetUp prepares the application, the locale and an engine factory; Build then parses a
 * made-up command line, creates the window and waits until it is on screen. The factory leaves the
 * newest engine in m_pEngine, where tests script and inspect it. Changed settings or a changed
 * locale must be in place before Build. Modal boxes block their caller, so BoxAnswerer works from
 * a timer, and the two loop runners turn the loop's exit code into their result.
 */
#include "WindowTestKit.h"

#include "wizard/CommandLine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QResource>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>

// The build's settings and texts come in as the compiled-in resource set
// "text"; rcc names its unloader after the set.
int qCleanupResources_text();

QApplication& TestApp()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does, hence
    // static.
    static int argc = 1;
    static char name[] = "wizard_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may be gone by static destruction.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

namespace {

// A file that cannot be opened gives the same empty array as an empty one; UseSettings rejects
// both.
QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure too, so rcc is not run on a truncated file.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

// Merges the changes into the shipped text, has rcc compile the result and swaps it for the
// compiled-in set. It returns void because gtest's ASSERT macros require that.
void UseSettings(const QMap<QString, QString>& changes)
{
    // Both files are read first, since the unload below removes them, and the new set must carry
    // the string table as well.
    const QByteArray strings = ReadResource(":/res/STRING/111");
    const QByteArray shipped = ReadResource(":/res/STRING/112");
    ASSERT_FALSE(strings.isEmpty());
    ASSERT_FALSE(shipped.isEmpty());

    QMap<QString, QString> pending = changes;
    QByteArray settings;
    for (const QByteArray& line : shipped.split('\n')) {
        const QString key = QString::fromUtf8(line.left(line.indexOf('='))).trimmed();
        // Taking a key out of pending marks it as done, so what is left after the loop is new to
        // the file. A second line with the same key would be kept as it stands.
        if (line.contains('=') && pending.contains(key)) {
            const QString value = pending.take(key);
            if (!value.isNull())
                settings += (key + "=" + value + "\n").toUtf8();
            continue;
        }
        // Drops blank lines, among them the empty piece that split() yields after a final newline.
        if (!line.isEmpty())
            settings += line + "\n";
    }
    // Appends the keys that the shipped settings lack. A null value for such a key has nothing to
    // remove and is skipped.
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        if (!it.value().isNull())
            settings += (it.key() + "=" + it.value() + "\n").toUtf8();

    ASSERT_TRUE(WriteFile("kit_settings.ini", settings));
    ASSERT_TRUE(WriteFile("kit_strings.xml", strings));
    ASSERT_TRUE(WriteFile("kit.qrc", "<RCC><qresource>"
                                     "<file alias=\"STRING/111\">kit_strings.xml</file>"
                                     "<file alias=\"STRING/112\">kit_settings.ini</file>"
                                     "</qresource></RCC>\n"));
    // The binary form can be registered at run time without being linked in. execute() waits for
    // rcc and returns a negative value if it cannot start or crashes, so that fails here too.
    ASSERT_EQ(0, QProcess::execute(RCC_EXECUTABLE, {"--binary", "-o", "kit.rcc", "kit.qrc"}));
    // The old set goes first, so that :/res/STRING/111 and 112 have a single source. The new one
    // supplies the same paths through its aliases and the /res root.
    qCleanupResources_text();
    ASSERT_TRUE(QResource::registerResource("kit.rcc", "/res"));
}

void UseLocale(const char* locale)
{
    ::setenv("LC_ALL", locale, 1);
}

BoxAnswerer::BoxAnswerer(QStringList answers, std::function<void()> onBox)
    : m_answers(std::move(answers)), m_onBox(std::move(onBox))
{
    // The timer is a child of this object, so destroying the answerer also ends the polling.
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &BoxAnswerer::Look);
    m_pTimer->start(5);
}

BoxAnswerer::~BoxAnswerer() = default;

// Handles at most one box per tick and notes its title and text before it clicks.
void BoxAnswerer::Look()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        // A plain box is a top-level widget itself, while a skinned one sits inside a shell and is
        // found as its child.
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box == nullptr)
            box = top->findChild<QMessageBox*>();
        if (box == nullptr || !box->isVisible())
            continue;
        // The skinned box has its title in the shell's title bar.
        const auto* skinnedTitle = top->findChild<QLabel*>("Core_LabelTitle");
        titles << (skinnedTitle != nullptr ? skinnedTitle->text() : box->windowTitle());
        texts << box->text();
        if (m_onBox) {
            // Not again for this box while the hook runs the loop.
            m_pTimer->stop();
            m_onBox();
            m_pTimer->start(5);
        }
        // The text was added above, so the first box makes the size 1 and n 0, which picks the
        // first answer.
        const int n = static_cast<int>(texts.size()) - 1;
        QAbstractButton* choice = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (n < m_answers.size() && button->text() == m_answers[n])
                choice = button;
        // With two answers, a third box has n = 2 and no match. The test is marked failed, but the
        // first button is still clicked so that the modal loop can end.
        if (choice == nullptr) {
            ADD_FAILURE() << "no answer for box " << n << ": " << box->text().toStdString();
            choice = box->buttons().value(0);
        }
        if (choice != nullptr)
            choice->click();
        // The click may close or delete windows in the list being walked, so the next box waits
        // for another tick.
        return;
    }
}

void WindowTest::SetUp()
{
    TestApp();
    UseLocale("en_US.UTF-8");
    MainControl::SetEngineFactory([this](const QString&, const QString&, const QString&, const QString&) {
        // The fixture keeps a plain pointer for the tests to use and never deletes the engine.
        m_pEngine = new ScriptedEngine();
        m_pEngine->upgradeType = m_upgradeType;
        return m_pEngine;
    });
}

void WindowTest::TearDown()
{
    // The window goes first, while the factory and the command line still exist. The factory must
    // be cleared because its lambda holds a pointer to this fixture.
    m_pWindow.reset();
    MainControl::SetEngineFactory({});
    CCommandLine::ReleaseInstance();
}

void WindowTest::Build(bool directUpdate)
{
    // Without this, the assignment below would construct the new window while the old one still
    // exists.
    m_pWindow.reset();
    static char program[] = "Flashmate";
    static char noDirect[] = "/d";
    char* argv[] = {program, noDirect, nullptr};
    CCommandLine::ReleaseInstance();
    // The array always holds "/d"; the count decides whether it is seen. 1 covers the program name
    // alone, 2 includes the switch.
    CCommandLine::GetInstance()->Parse(directUpdate ? 1 : 2, argv);
    m_pWindow = std::make_unique<MainDialog>();
    ASSERT_TRUE(m_pWindow->InitWizard());
    m_pWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWindow.get()));
}

QFrame* WindowTest::Frame(const char* name) const { return m_pWindow->findChild<QFrame*>(name); }

QString WindowTest::VisiblePage() const
{
    QString shown;
    for (const char* name : {"FrameLicense", "FrameProgressBar", "FrameUpdateInfo", "FrameUpdateResult"}) {
        if (!Frame(name)->isVisible())
            continue;
        // A second visible frame makes the answer ambiguous, so the result is empty, as it is when
        // none is shown.
        if (!shown.isEmpty())
            return QString();
        shown = name;
    }
    return shown;
}

QPushButton* WindowTest::Button(const char* name) const { return m_pWindow->findChild<QPushButton*>(name); }

QProgressBar* WindowTest::Bar() const { return m_pWindow->findChild<QProgressBar*>("progressBarUpdate"); }

QString WindowTest::ProgressText() const { return m_pWindow->findChild<QLabel*>("labelProgressInd")->text(); }

QString WindowTest::TopTitle() const { return m_pWindow->findChild<QLabel*>("TopFrameTitle")->text(); }

namespace {

// Labels are told apart by minimum width: 25 for the step strip, 70 for the result picture. The
// first label of that width with a url() in its style sheet decides.
QString PictureOf(const QWidget* window, int width)
{
    // Captures the last path segment before the closing quote and bracket: url(":/x/4_1.png")
    // gives 4_1.png.
    static const QRegularExpression file(QStringLiteral("/([^/\"]+)\"\\)"));
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->minimumWidth() != width || !label->styleSheet().contains("url("))
            continue;
        return file.match(label->styleSheet()).captured(1);
    }
    return QString();
}

}  // namespace

QString WindowTest::StepPicture() const { return PictureOf(m_pWindow.get(), 25); }

QString WindowTest::ResultPicture() const { return PictureOf(m_pWindow.get(), 70); }

QTableWidget* WindowTest::InfoTable() const { return Frame("FrameUpdateInfo")->findChild<QTableWidget*>(); }

QTableWidget* WindowTest::ResultTable() const { return Frame("FrameUpdateResult")->findChild<QTableWidget*>(); }

QLabel* WindowTest::ResultLabel() const { return m_pWindow->findChild<QLabel*>("LabelUpdateResult"); }

QString WindowTest::ResultText() const { return ResultLabel()->text(); }

QString WindowTest::CellText(QTableWidget* table, int row, int column) const
{
    // item() is null for a cell that was never filled, so the caller must name one that has an
    // item.
    return table->item(row, column)->text();
}

bool RunUntilQuit(const std::function<void()>& action, int realTimeoutMs)
{
    // Runs once exec() has started. A quit() made before that would have no loop to end and would
    // be lost.
    QTimer::singleShot(0, action);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    timeout.start(realTimeoutMs);
    // quit() ends the loop with 0 and the timeout with 1; another non-zero code also counts as
    // false.
    return QCoreApplication::exec() == 0;
}

LoopEnd RunUntil(const std::function<void()>& action, const std::function<bool()>& done, int realTimeoutMs)
{
    enum Code { kQuit = 0, kTimedOut = 1, kDone = 2 };
    QTimer::singleShot(0, action);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&done] {
        // The timer also fires inside a modal box's loop, so done() is not asked until the box has
        // closed. It is polled every 5 ms and should stay true once it holds.
        if (QApplication::activeModalWidget() == nullptr && done())
            QCoreApplication::exit(kDone);
    });
    watch.start(5);
    QTimer timeout;
    timeout.setSingleShot(true);
    // Not held back by an open modal box, so a box that nobody answers still ends in a timeout.
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(kTimedOut); });
    timeout.start(realTimeoutMs);
    switch (QCoreApplication::exec()) {
    case kQuit: return LoopEnd::Quit;
    case kDone: return LoopEnd::Done;
    // Also takes in exit codes other than the three above.
    default: return LoopEnd::TimedOut;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its caches until the process ends: not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its name, hence the C linkage, and drops leaks whose
    // stack matches the pattern.
    return "leak:libfontconfig.so\n";
}
#endif
