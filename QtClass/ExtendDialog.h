// The frameless shell of the skinned dialogs: a background frame, a title
// bar and one hosted content widget, with the shell following the
// content's size. Its top corners are rounded by a window mask.
#pragma once

#include <QDialog>
#include <QSize>

class QFrame;
class TitleBar;

class ExtendDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExtendDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Hosts `widget` inside the border, below the title bar.
    void SetContentWidget(QWidget* widget);
    // Minimize, maximize/restore and close as the flags ask for them.
    void SetTitleBarFlags(Qt::WindowFlags flags);
    void SetTitle(const QString& title);

public slots:
    // Resizes the shell around a content of `widgetSize`.
    void changeSize(QSize widgetSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFrame* m_pFrame = nullptr;
    TitleBar* m_pTitleBar = nullptr;
    QWidget* m_pContentWidget = nullptr;
    int m_nTitleBarHeight = 29;
    int m_nBorderWidth = 3;
};
