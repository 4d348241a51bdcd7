#include "MessageBox.h"

#include "ExtendDialog.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

void MessageBox::resizeEvent(QResizeEvent* event)
{
    emit changeSize(event->size());
    QMessageBox::resizeEvent(event);
}

int ShowMessageBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                   const QString& firstButton, const QString& secondButton, const QString& thirdButton,
                   bool beep, Qt::WindowFlags flags)
{
    // Guarded: the parent may go away while the box's event loop runs.
    QPointer<ExtendDialog> shell = new ExtendDialog(parent, flags);
    QPointer<MessageBox> box = new MessageBox(shell);
    shell->SetContentWidget(box);
    shell->SetTitleBarFlags(flags);
    box->setWindowFlags(Qt::FramelessWindowHint);

    shell->SetTitle(title);
    box->setIcon(icon);
    box->setText(text);
    if (beep)
        QApplication::beep();

    QPushButton* first = firstButton.isEmpty() ? nullptr : box->addButton(firstButton, QMessageBox::YesRole);
    QPushButton* third = thirdButton.isEmpty() ? nullptr : box->addButton(thirdButton, QMessageBox::NoRole);
    if (!secondButton.isEmpty())
        box->addButton(secondButton, QMessageBox::RejectRole);

    QObject::connect(box, &MessageBox::changeSize, shell, &ExtendDialog::changeSize);
    QObject::connect(box, &QMessageBox::buttonClicked, shell, &QWidget::close);

    shell->exec();

    int result = QMessageBox::Cancel;
    if (box != nullptr) {
        QAbstractButton* clicked = box->clickedButton();
        if (clicked != nullptr && clicked == first)
            result = QMessageBox::Ok;
        else if (clicked != nullptr && clicked == third)
            result = QMessageBox::No;
    }
    // The box goes with the shell. Deleting it first would let its focused
    // button search the shell's half-torn children for a default button.
    delete shell;
    return result;
}
