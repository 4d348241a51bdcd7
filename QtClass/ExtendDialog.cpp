/*
 * Assembles a frameless dialog from a background frame, a title bar and one content widget. The
 * content is placed once at (3, 29); changeSize then fits the window round it, resizeEvent
 * stretches frame and bar to match, and each paint renews the mask for the current size.
 */
#include "ExtendDialog.h"

#include "SkinStyle.h"
#include "TitleBar.h"

#include <QFrame>
#include <QResizeEvent>

ExtendDialog::ExtendDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(nullptr)
{
    setParent(parent);
    m_pFrame = new QFrame(this);
    // Attaching to a parent strips the window type, so Qt::Dialog is set after setParent to make
    // this a top-level window again.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    // Creates the title bar, which SetTitle and resizeEvent use unchecked. Coming after the frame,
    // it is stacked above it.
    SetTitleBarFlags(flags);
    m_pFrame->setObjectName("Core_ExtendDialogFrame");
}

void ExtendDialog::SetContentWidget(QWidget* widget)
{
    m_pContentWidget = widget;
    if (widget == nullptr)
        return;
    widget->setParent(this);
    // Frameless without a window type: the content becomes a plain child.
    widget->setWindowFlags(Qt::FramelessWindowHint);
    widget->move(m_nBorderWidth, m_nTitleBarHeight);
}

void ExtendDialog::SetTitleBarFlags(Qt::WindowFlags flags)
{
    if (m_pTitleBar == nullptr)
        m_pTitleBar = new TitleBar(this);
    // Starts from everything shown, so a second call does not inherit items hidden by the first.
    m_pTitleBar->ShowAllItems();
    m_pTitleBar->SetMinimizeVisible(flags.testFlag(Qt::WindowMinimizeButtonHint));
    m_pTitleBar->SetMaxRestoreVisible(flags.testFlag(Qt::WindowMaximizeButtonHint));
    m_pTitleBar->SetCloseEnabled(flags.testFlag(Qt::WindowCloseButtonHint));
    m_pTitleBar->SetIconVisible(false);
    m_pTitleBar->SetTitleBarGeometry(QRect(0, 0, width(), m_nTitleBarHeight));
}

void ExtendDialog::SetTitle(const QString& title)
{
    m_pTitleBar->SetTitle(title);
}

void ExtendDialog::changeSize(QSize widgetSize)
{
    // With border 3 and bar 29, a content of 300 x 150 gives a window of 306 x 182.
    resize(widgetSize.width() + 2 * m_nBorderWidth, widgetSize.height() + m_nBorderWidth + m_nTitleBarHeight);
}

void ExtendDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    setMask(TopCornerMask(size()));
}

void ExtendDialog::resizeEvent(QResizeEvent* event)
{
    m_pFrame->resize(event->size());
    m_pTitleBar->resize(event->size().width(), m_nTitleBarHeight);
    QDialog::resizeEvent(event);
}
