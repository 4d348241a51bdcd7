#include "MainDialog.h"

#include "Language.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MainDialog::MainDialog(QWidget* parent) : QDialog(parent)
{
    connect(this, &MainDialog::UpdateUI, this, &MainDialog::HandleUpdateEvent);
}

MainDialog::~MainDialog() = default;

bool MainDialog::InitWizard()
{
    m_MainControl.Init(false);
    m_MainControl.AddObserver(this);
    auto* layout = new QVBoxLayout(this);
    m_pStatus = new QLabel(GetString(QStringLiteral("IDS_WELCOME_TITLE")), this);
    m_pProgress = new QProgressBar(this);
    m_pNext = new QPushButton(GetString(QStringLiteral("IDS_BUTTON_NEXT")), this);
    layout->addWidget(m_pStatus);
    layout->addWidget(m_pProgress);
    layout->addWidget(m_pNext);
    connect(m_pNext, &QPushButton::clicked, this, &MainDialog::OnNext);
    if (!m_MainControl.IsOnlyInstance()) {
        QMessageBox::critical(this, windowTitle(), GetString(QStringLiteral("IDS_START_FAILED")));
        return false;
    }
    return true;
}

void MainDialog::OnStateChange(uint32_t nState, uint32_t nStateItem)
{
    emit UpdateUI(nState, nStateItem);
}

void MainDialog::OnNext()
{
    if (m_bFinished) {
        m_MainControl.Exit();
        accept();
        return;
    }
    m_pNext->setEnabled(false);
    m_MainControl.StartSearchDevice();
}

void MainDialog::HandleUpdateEvent(uint nState, uint nStateItem)
{
    m_pStatus->setText(QStringLiteral("%1 %2").arg(nState).arg(nStateItem));
    if (nState == STATE_DOWNLOADING)
        m_pProgress->setValue(static_cast<int>(nStateItem));
    if (nState == STATE_SHOW_UPDATE_INFO) {
        if (m_MainControl.NeedPassword())
            HandleUpdateEvent(STATE_NEED_PASSWORD, 0);
        else
            m_MainControl.StartUpdate();
    } else if (nState == STATE_NEED_PASSWORD) {
        const QString code = QInputDialog::getText(this, windowTitle(), QString());
        if (m_MainControl.CheckPassword(code.toLatin1().constData()) && m_MainControl.DownLoadCode())
            return;
        HandleUpdateEvent(STATE_UPDATE_FAILED, 0);
    }
    if (IsFinalState(nState) || nState == STATE_FIND_PORT_FAILED || nState == STATE_GET_DEVICE_INFO_FAILED) {
        m_bFinished = true;
        m_pNext->setEnabled(true);
    }
}
