// What the window tests share: the one QApplication, the build's settings
// with some values changed, a scripted engine, a fixture that builds the
// real wizard window over it, and an answerer for modal boxes.
#pragma once

#include "wizard/EngineFacade.h"
#include "ScriptedEngine.h"
#include "wizard/MainDialog.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class QApplication;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

QApplication& TestApp();

// Replaces the build's settings (resource STRING 112) by the shipped ones
// with `changes` applied (a null value removes the key); the string table
// stays. Call before the window is built, at most once per process.
void UseSettings(const QMap<QString, QString>& changes);

// Chooses the language the wizard picks at start.
void UseLocale(const char* locale);

// Clicks through the modal boxes that open while it lives: the n-th box
// gets the button captioned answers[n]; every box's text is kept.
class BoxAnswerer : public QObject {
    Q_OBJECT

public:
    // `onBox`, when given, runs inside each box's event loop before the
    // box is answered.
    explicit BoxAnswerer(QStringList answers, std::function<void()> onBox = {});
    ~BoxAnswerer() override;

    QStringList texts;
    QStringList titles;

private slots:
    void Look();

private:
    QStringList m_answers;
    std::function<void()> m_onBox;
    QTimer* m_pTimer = nullptr;
};

// Runs `action` from the event loop and the loop until something quits it:
// true when it was quit, false when `realTimeoutMs` passed first.
bool RunUntilQuit(const std::function<void()>& action, int realTimeoutMs = 30000);

// How RunUntil's loop ended.
enum class LoopEnd { Quit, Done, TimedOut };

// Runs `action` from the event loop and the loop until something quits it
// or `done` holds with no modal box open, whichever comes first; a loop
// that sees neither within `realTimeoutMs` ends TimedOut. For "this does
// not end the wizard": wait for what ends the step, never for a time.
LoopEnd RunUntil(const std::function<void()>& action, const std::function<bool()>& done,
                 int realTimeoutMs = 30000);

// The real window over a scripted engine, built and shown as the program
// entry does it.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window (a new one each time); `directUpdate` false is the
    // "/d" switch.
    void Build(bool directUpdate = true);
    void Feed(uint32_t state, uint32_t item = 0) { m_pWindow->OnStateChange(state, item); }

    QFrame* Frame(const char* name) const;
    // The one visible page frame's name; empty when none or several are shown.
    QString VisiblePage() const;
    QPushButton* Button(const char* name) const;
    QProgressBar* Bar() const;
    QString ProgressText() const;
    QString TopTitle() const;
    QString StepPicture() const;  // file name of the step strip's picture
    QTableWidget* InfoTable() const;
    QTableWidget* ResultTable() const;
    QString ResultText() const;
    QString ResultPicture() const;
    QLabel* ResultLabel() const;

    QString CellText(QTableWidget* table, int row, int column) const;

    ScriptedEngine* m_pEngine = nullptr;
    QString m_upgradeType = "dashboard";  // the next engine's
    std::unique_ptr<MainDialog> m_pWindow;
};
