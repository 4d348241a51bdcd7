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
    const std::vector<std::string> plugins = m_options.windowPlugins ? m_options.windowPlugins()
                                                                     : std::vector<std::string>();
    auto* layout = new QVBoxLayout(this);
    m_login = new QLabel(this);
    m_login->setObjectName(QStringLiteral("loginStatus"));
    layout->addWidget(m_login);
    auto* heading = new QLabel(plugins.empty() ? QStringLiteral("No window plug-ins loaded")
                                               : QStringLiteral("Window plug-ins"),
                               this);
    layout->addWidget(heading);
    for (const std::string& plugin : plugins) {
        const QString name = QString::fromStdString(plugin);
        auto* entry = new QPushButton(name, this);
        entry->setObjectName(name);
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
    Refresh();
    resize(260, sizeHint().height());
}

QString HostWindow::LoginLine() const { return m_login->text(); }

QString HostWindow::NoteLine() const { return m_note->text(); }

void HostWindow::Refresh()
{
    const QString status =
        m_options.loginStatus ? QString::fromStdString(m_options.loginStatus()) : QStringLiteral("Not signed in");
    if (m_login->text() != status)
        m_login->setText(status);
}

void HostWindow::Activate(const QString& plugin)
{
    if (!m_options.activate)
        return;
    const int answer = m_options.activate(plugin.toStdString());
    // A window plug-in whose window is not built answers without showing
    // anything: the user is told here, not only on the terminal.
    m_note->setText(answer == 0 ? QString()
                                : QStringLiteral("%1 has no window to show (it answered %2).").arg(plugin).arg(answer));
}

void HostWindow::OpenLogin()
{
    const bool opened = m_options.openLogin && m_options.openLogin();
    m_note->setText(opened ? QString() : QStringLiteral("No login window to open: you are signed in already."));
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
