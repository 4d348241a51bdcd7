/*
 * Builds the host's window from the callbacks in the options and passes button clicks back to
 * them. A callback that is not set is skipped or replaced by a default. Activate and OpenLogin
 * report their outcome through SetNote, while Refresh keeps the login line current and must be
 * called again whenever the status may have changed.
 */
#include "view/HostWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace view {

HostWindow::HostWindow(const HostViewOptions& options, QWidget* parent) : QWidget(parent), m_options(options)
{
    setObjectName(QStringLiteral("host"));
    setWindowTitle(QStringLiteral("Dashboard"));
    setWindowIcon(QIcon(QStringLiteral(":/client/skin/app_icon.png")));
    // Asked once, here: a plug-in loaded later gets no button.
    const std::vector<HostViewOptions::Entry> plugins =
        m_options.windowPlugins ? m_options.windowPlugins() : std::vector<HostViewOptions::Entry>();
    auto* layout = new QVBoxLayout(this);
    m_login = new QLabel(this);
    m_login->setObjectName(QStringLiteral("loginStatus"));
    layout->addWidget(m_login);
    auto* heading = new QLabel(plugins.empty() ? QStringLiteral("No window plug-ins loaded")
                                               : QStringLiteral("Window plug-ins"),
                               this);
    layout->addWidget(heading);
    for (const HostViewOptions::Entry& plugin : plugins) {
        const QString name = QString::fromStdString(plugin.plugin);
        auto* entry = new QPushButton(QString::fromStdString(plugin.label), this);
        entry->setObjectName(name);
        // The name is captured by value, since the loop's variable is gone by the time of a click.
        connect(entry, &QPushButton::clicked, this, [this, name] { Activate(name); });
        layout->addWidget(entry);
    }
    // What a window plug-in opens while nobody is logged in.
    auto* login = new QPushButton(QStringLiteral("Login window"), this);
    login->setObjectName(QStringLiteral("login"));
    connect(login, &QPushButton::clicked, this, &HostWindow::OpenLogin);
    layout->addWidget(login);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setWordWrap(true);
    layout->addWidget(m_note);
    layout->addStretch(1);
    // Needs m_login, and comes before the resize so that the status text counts in the size hint.
    Refresh();
    resize(260, sizeHint().height());
}

QString HostWindow::LoginLine() const { return m_login->text(); }

QString HostWindow::NoteLine() const { return m_note->text(); }

void HostWindow::Refresh()
{
    const QString status =
        m_options.loginStatus ? QString::fromStdString(m_options.loginStatus()) : QStringLiteral("Not signed in");
    // Refresh is connected to the loop's idle signal and so runs often; an unchanged status leaves
    // the label alone.
    if (m_login->text() != status)
        m_login->setText(status);
}

void HostWindow::Activate(const QString& plugin)
{
    // Whatever text the callback returns becomes the note; an empty one clears the last note.
    if (m_options.activate)
        SetNote(QString::fromStdString(m_options.activate(plugin.toStdString())));
}

void HostWindow::OpenLogin()
{
    // A missing callback counts as not opened, just like one that returns false, and both show the
    // note.
    const bool opened = m_options.openLogin && m_options.openLogin();
    SetNote(opened ? QString() : QStringLiteral("No login window to open: you are signed in already."));
}

void HostWindow::SetNote(const QString& note)
{
    // The text is set before the height is asked, as the wrapped note decides it. The window only
    // grows: at 200 high, a note needing 230 makes it 230, and a shorter one later leaves it
    // there.
    m_note->setText(note);
    // The window grows to show the whole note.
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    // The host decides when it ends (the login logic may hold it back,
    // asking the user first); the window goes with the host.
    event->ignore();
    if (m_options.requestExit)
        m_options.requestExit();
}

}  // namespace view
