// The caption of the wizard's frameless windows in the skinned look: icon,
// title and the minimize, maximize, restore and close buttons. It drags
// its owner (the window it is a child of) and toggles it between the
// screen's available area and its normal geometry. Its look comes from the
// style sheet through the object names.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

class TitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBar(QWidget* owner);
    ~TitleBar() override;

    void SetTitleBarGeometry(const QRect& rect);
    void SetTitle(const QString& title);
    void SetTitleIcon(const QString& file, int width, int height);
    void SetTitleToolTip(const QString& toolTip);
    void ShowAllItems();
    void SetIconVisible(bool visible);
    void SetMinimizeVisible(bool visible);
    void SetMaxRestoreVisible(bool visible);
    void SetCloseEnabled(bool enabled);

public slots:
    void showSmall();
    void showMaxRestore();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* Owner() const { return parentWidget(); }

    QToolButton* m_pButtonMinimize = nullptr;
    QToolButton* m_pButtonMaximize = nullptr;
    QToolButton* m_pButtonRestore = nullptr;
    QToolButton* m_pButtonClose = nullptr;
    bool m_bMaximized = false;
    QPoint m_ptPressPos;
    QLabel* m_pLabelIcon = nullptr;
    QLabel* m_pLabelTitle = nullptr;
    QHBoxLayout* m_pLayout = nullptr;
    bool m_bPressed = false;
    QRect m_rcNormal;
};
