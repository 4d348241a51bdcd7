#include "HostWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace view {

HostWindow::HostWindow(const std::vector<std::string>& windowPlugins, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("host"));
    setWindowTitle(QStringLiteral("Dashboard"));
    setWindowIcon(QIcon(QStringLiteral(":/client/skin/app_icon.png")));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(windowPlugins.empty() ? QStringLiteral("No window plug-ins loaded")
                                                     : QStringLiteral("Window plug-ins"),
                               this);
    layout->addWidget(heading);
    for (const std::string& plugin : windowPlugins) {
        const QString name = QString::fromStdString(plugin);
        auto* entry = new QPushButton(name, this);
        entry->setObjectName(name);
        connect(entry, &QPushButton::clicked, this, [this, name] { emit activateRequested(name); });
        layout->addWidget(entry);
    }
    // What a window plug-in opens while nobody is logged in.
    auto* login = new QPushButton(QStringLiteral("Login window"), this);
    login->setObjectName(QStringLiteral("login"));
    connect(login, &QPushButton::clicked, this, &HostWindow::loginRequested);
    layout->addWidget(login);
    layout->addStretch(1);
    resize(240, sizeHint().height());
}

void HostWindow::closeEvent(QCloseEvent* event)
{
    // The host decides when it ends (the login logic may hold it back).
    event->ignore();
    emit closeRequested();
}

}  // namespace view
