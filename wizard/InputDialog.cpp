#include "InputDialog.h"

#include "QtClass/Language.h"
#include "QtClass/Skin.h"
#include "QtClass/SkinStyle.h"
#include "QtClass/TitleBar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InputDialog::InputDialog(QWidget* parent, Qt::WindowFlags flags, bool skin)
    : QFrame(nullptr)
{
    setParent(parent);
    m_bSkin = skin;

    m_pMainLayout = new QVBoxLayout(this);
    m_pInputLayout = new QHBoxLayout;
    m_pLabelPrompt = new QLabel(this);
    m_pLineEdit = new QLineEdit(this);
    m_pButtonLayout = new QHBoxLayout;
    m_pButtonOk = new QPushButton(this);
    m_pButtonCancel = new QPushButton(this);

    setObjectName("FlashmateDialog");
    setWindowFlags(flags | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);

    const QSize size = IsSkinStyle() ? QSize(300, 150) : QSize(300, 120);
    setMinimumSize(size);
    setMaximumSize(size);

    m_pLabelPrompt->setAlignment(Qt::AlignCenter);
    m_pLineEdit->setEchoMode(QLineEdit::Password);

    m_pInputLayout->addWidget(m_pLabelPrompt);
    m_pInputLayout->addWidget(m_pLineEdit);
    m_pButtonOk->setText(GetString("IDS_BUTTON_OK"));
    m_pButtonCancel->setText(GetString("IDS_BUTTON_CANCEL"));
    m_pButtonLayout->setAlignment(Qt::AlignRight);
    m_pButtonLayout->addWidget(m_pButtonOk);
    m_pButtonLayout->addWidget(m_pButtonCancel);

    m_pMainLayout->addSpacing(10);
    m_pMainLayout->addLayout(m_pInputLayout);
    m_pMainLayout->addSpacing(10);
    m_pMainLayout->addLayout(m_pButtonLayout);

    if (skin) {
        setWindowFlags(flags | Qt::Dialog | Qt::FramelessWindowHint);
        m_pTitleBar = new TitleBar(this);
        m_pTitleBar->SetCloseEnabled(false);
        m_pTitleBar->SetMaxRestoreVisible(false);
        m_pTitleBar->SetMinimizeVisible(false);
        m_pTitleBar->SetTitle(GetString("IDS_APP_NAME"));
        m_pTitleBar->SetTitleIcon(GetAppIconPath(), 16, 16);
        m_pTitleBar->SetTitleBarGeometry(QRect(0, 0, width(), 29));
    }

    connect(m_pButtonOk, &QPushButton::clicked, this, &InputDialog::ClickInputButton);
    connect(m_pLineEdit, &QLineEdit::returnPressed, this, &InputDialog::ClickInputButton);
    connect(m_pButtonCancel, &QPushButton::clicked, this, &InputDialog::ClickCancelInputButton);
}

// The title bar, the widgets and the layouts are children of the dialog and
// go with it.
InputDialog::~InputDialog() = default;

void InputDialog::SetPromptText(const QString& text) { m_pLabelPrompt->setText(text); }

void InputDialog::ClearInput() { m_pLineEdit->clear(); }

void InputDialog::ClickInputButton() { emit Input(m_pLineEdit->text()); }

void InputDialog::ClickCancelInputButton() { emit CancelInput(); }

void InputDialog::SetDialogTitle(QString text)
{
    if (m_bSkin && m_pTitleBar != nullptr)
        m_pTitleBar->SetTitle(text);
}

void InputDialog::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (IsSkinStyle())
        setMask(TopCornerMask(size()));
}

void InputDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The window system's close (Alt+F4, the frame's button) counts as
    // Cancel: otherwise the wizard, whose own buttons are disabled while the
    // dialog is open, would have no way forward. The window's own closes
    // after a judged or cancelled code are not spontaneous and pass quietly.
    if (event->spontaneous())
        emit CancelInput();
}
