// The skinned message box: a QMessageBox that reports its size, so that the
// dialog shell hosting it can follow, and ShowMessageBox, which runs one
// inside an ExtendDialog.
#pragma once

#include <QMessageBox>
#include <QSize>
#include <QString>

class MessageBox : public QMessageBox
{
    Q_OBJECT

public:
    using QMessageBox::QMessageBox;

signals:
    void changeSize(QSize boxSize);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Runs a modal skinned message box with up to three buttons (an empty text
// adds none) and returns QMessageBox::Ok (1024) for the first,
// QMessageBox::No (65536) for the third and QMessageBox::Cancel (4194304)
// for the second or when the box is closed without a button.
int ShowMessageBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                   const QString& firstButton, const QString& secondButton, const QString& thirdButton,
                   bool beep, Qt::WindowFlags flags);
