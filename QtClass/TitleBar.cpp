/*
 * Stands in for the native title bar of a frameless window: it shows icon, title and buttons and
 * turns clicks and drags into calls on the owner window. m_bMaximized records which state the
 * window is in and decides which of the maximize and restore buttons may show, whether a drag
 * moves the window and what the next toggle does. The geometry saved when maximizing is what
 * restoring returns to.
 */
#include "TitleBar.h"

#include "Language.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

TitleBar::TitleBar(QWidget* owner)
    : QWidget(nullptr)
{
    setParent(owner);

    m_pButtonMinimize = new QToolButton(this);
    m_pButtonMaximize = new QToolButton(this);
    m_pButtonRestore = new QToolButton(this);
    m_pButtonClose = new QToolButton(this);
    for (QToolButton* button : {m_pButtonMinimize, m_pButtonMaximize, m_pButtonRestore, m_pButtonClose})
        button->setFixedSize(21, 21);

    m_pLabelIcon = new QLabel(this);
    m_pLabelIcon->setMinimumHeight(16);
    m_pLabelTitle = new QLabel(GetString("IDS_APP_NAME"), this);
    m_pLabelTitle->setMinimumHeight(15);
    m_pLabelTitle->setMinimumWidth(30);

    m_pLayout = new QHBoxLayout;
    m_pLayout->setContentsMargins(4, 0, 5, 0);
    m_pLayout->setSpacing(2);
    m_pLayout->addWidget(m_pLabelIcon);
    m_pLayout->addWidget(m_pLabelTitle);
    // The stretch takes up the spare width, keeping icon and title at the left and the buttons at
    // the right.
    m_pLayout->addStretch();
    m_pLayout->addWidget(m_pButtonMinimize);
    // Restore and maximize sit side by side but are not shown together; a hidden widget takes no
    // room in the layout, so they seem to share one place.
    m_pLayout->addWidget(m_pButtonRestore);
    m_pLayout->addWidget(m_pButtonMaximize);
    m_pLayout->addWidget(m_pButtonClose);
    setLayout(m_pLayout);

    m_pButtonRestore->hide();

    // Goes through the owner's close(), so the owner's own closeEvent can still refuse. Without an
    // owner the button does nothing.
    if (owner != nullptr)
        connect(m_pButtonClose, &QToolButton::clicked, owner, &QWidget::close);
    connect(m_pButtonMinimize, &QToolButton::clicked, this, &TitleBar::showSmall);
    connect(m_pButtonMaximize, &QToolButton::clicked, this, &TitleBar::showMaxRestore);
    connect(m_pButtonRestore, &QToolButton::clicked, this, &TitleBar::showMaxRestore);

    m_pButtonMinimize->setObjectName("Core_ButtonMinimize");
    m_pButtonMaximize->setObjectName("Core_ButtonMaximize");
    m_pButtonRestore->setObjectName("Core_ButtonRestore");
    m_pButtonClose->setObjectName("Core_ButtonClose");
    m_pLabelIcon->setObjectName("Core_LabelTitleIcon");
    m_pLabelTitle->setObjectName("Core_LabelTitle");

    // Keeps clicks and the Tab key from moving the keyboard focus out of the window's content and
    // onto the bar.
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* button : {m_pButtonMinimize, m_pButtonMaximize, m_pButtonRestore, m_pButtonClose})
        button->setFocusPolicy(Qt::NoFocus);
}

// The children go with the bar.
TitleBar::~TitleBar() = default;

void TitleBar::SetTitleBarGeometry(const QRect& rect)
{
    // Fixes the height, so that later resizes change only the width.
    setFixedHeight(rect.height());
    setGeometry(rect);
    // A child added to a window that is already visible stays hidden until it is shown.
    show();
}

void TitleBar::SetTitle(const QString& title)
{
    m_pLabelTitle->setText(title);
}

void TitleBar::SetTitleIcon(const QString& file, int width, int height)
{
    const QPixmap picture(file);
    // The picture is fitted into the box without distortion: 32 x 16 into 16 x 16 becomes 16 x 8.
    // One that cannot be loaded clears the icon.
    m_pLabelIcon->setPixmap(picture.isNull()
                                ? QPixmap()
                                : picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TitleBar::SetTitleToolTip(const QString& toolTip)
{
    m_pLabelTitle->setToolTip(toolTip);
}

void TitleBar::ShowAllItems()
{
    m_pLabelIcon->show();
    m_pLabelTitle->show();
    m_pButtonMaximize->setVisible(!m_bMaximized);
    m_pButtonRestore->setVisible(m_bMaximized);
    m_pButtonMinimize->show();
    m_pButtonClose->show();
}

void TitleBar::SetIconVisible(bool visible)
{
    m_pLabelIcon->setVisible(visible);
}

void TitleBar::SetMinimizeVisible(bool visible)
{
    m_pButtonMinimize->setVisible(visible);
}

void TitleBar::SetMaxRestoreVisible(bool visible)
{
    // Touches only the button that belongs to the current state; the other one is already hidden
    // and has to stay so.
    if (m_bMaximized)
        m_pButtonRestore->setVisible(visible);
    else
        m_pButtonMaximize->setVisible(visible);
}

void TitleBar::SetCloseEnabled(bool enabled)
{
    // Disabled rather than hidden, so the button keeps its place in the bar.
    m_pButtonClose->setEnabled(enabled);
}

void TitleBar::showSmall()
{
    if (Owner() != nullptr)
        Owner()->showMinimized();
}

void TitleBar::showMaxRestore()
{
    QWidget* owner = Owner();
    if (owner == nullptr)
        return;
    if (m_bMaximized) {
        owner->setGeometry(m_rcNormal);
        m_bMaximized = false;
        m_pButtonMaximize->show();
        m_pButtonRestore->hide();
    } else {
        // Has to be read before the window is enlarged, or restoring would return to the maximized
        // size.
        m_rcNormal = owner->geometry();
        QScreen* screen = owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        // The available area leaves out the taskbar, which a maximized window should not cover.
        if (screen != nullptr)
            owner->setGeometry(screen->availableGeometry());
        owner->update();
        m_bMaximized = true;
        m_pButtonMaximize->hide();
        m_pButtonRestore->show();
    }
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = true;
    const QPoint pos = event->position().toPoint();
    // Kept in the owner's coordinates, as the point of the window that must stay under the cursor
    // during a drag.
    m_ptPressPos = Owner() != nullptr ? mapTo(Owner(), pos) : pos;
}

void TitleBar::mouseReleaseEvent(QMouseEvent*)
{
    m_bPressed = false;
}

// Qt sends this in place of the second press, so m_bPressed stays false and holding the button
// after a double-click does not drag the window.
void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a bar that offers maximize or restore toggles on a double-click.
    if (event->button() == Qt::LeftButton && (!m_pButtonMaximize->isHidden() || !m_pButtonRestore->isHidden()))
        showMaxRestore();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* owner = Owner();
    if (m_bMaximized || !m_bPressed || owner == nullptr)
        return;
    const QPoint inOwner = mapTo(owner, event->position().toPoint());
    // Puts the grabbed point back under the cursor. Window at (200, 100), pressed at (50, 10),
    // cursor now at (60, 15) in the window: (260, 115) minus (50, 10) moves it to (210, 105).
    owner->move(owner->mapToParent(inOwner) - m_ptPressPos);
}

// A close event arrives already accepted, so leaving it untouched lets the bar close; the owner is
// not involved.
void TitleBar::closeEvent(QCloseEvent*)
{
}
