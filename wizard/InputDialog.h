// The code entry dialog: asks for the device's service programming code
// with a masked line edit, OK and Cancel. It judges nothing itself; the
// wizard window hands the code to the device.
#pragma once

#include <QFrame>
#include <QString>

class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPushButton;
class QVBoxLayout;
class TitleBar;

class InputDialog : public QFrame {
    Q_OBJECT

public:
    InputDialog(QWidget* parent, Qt::WindowFlags flags, bool skin);
    ~InputDialog() override;

    void SetPromptText(const QString& text);
    void ClearInput();

signals:
    void Input(QString text);
    void CancelInput();

public slots:
    virtual void ClickInputButton();
    virtual void ClickCancelInputButton();
    void SetDialogTitle(QString text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* m_pMainLayout = nullptr;
    QHBoxLayout* m_pInputLayout = nullptr;
    QHBoxLayout* m_pButtonLayout = nullptr;
    QLabel* m_pLabelPrompt = nullptr;
    QLineEdit* m_pLineEdit = nullptr;
    QPushButton* m_pButtonOk = nullptr;
    QPushButton* m_pButtonCancel = nullptr;
    TitleBar* m_pTitleBar = nullptr;
    bool m_bSkin = false;
};
