// The wizard window's side of the code entry dialog.
#include "MainDialog.h"

#include "InputDialog.h"
#include "QtClass/Language.h"
#include "QtClass/SkinStyle.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace {

// The device takes at most this many characters of a code (six in practice).
constexpr int kMaxCodeLength = 19;
// The third wrong code ends the update; after the first the user is told 2 tries remain, after the
// second 1.
constexpr int kCodeTries = 3;

}  // namespace

// Returns without waiting for an answer: show() does not block, and the code or the refusal
// arrives later through the Input or CancelInput signal.
void MainDialog::ShowInputDialog(const QString& prompt)
{
    if (IsSkinStyle()) {
        m_pInputDialog = new InputDialog(this, Qt::WindowCloseButtonHint, true);
        m_pInputDialog->SetDialogTitle(m_strTitle);
    } else {
        // A caption without buttons.
        m_pInputDialog = new InputDialog(this, Qt::CustomizeWindowHint | Qt::WindowTitleHint, false);
        m_pInputDialog->setWindowTitle(m_strTitle);
    }
    m_pInputDialog->SetPromptText(prompt);
    connect(m_pInputDialog, &InputDialog::Input, this, &MainDialog::HandleInputPassword);
    connect(m_pInputDialog, &InputDialog::CancelInput, this, &MainDialog::HandleCancelInputPassword);
    m_pInputDialog->show();
    // Centres the dialog over the wizard. For a window from x 100 to 699 the midpoint is 399, so a
    // dialog 300 wide starts at 249.
    const QRect window = geometry();
    m_pInputDialog->move((window.left() + window.right()) / 2 - m_pInputDialog->width() / 2,
                         (window.top() + window.bottom()) / 2 - m_pInputDialog->height() / 2);
}

void MainDialog::HandleInputPassword(QString password)
{
    // One byte longer than the limit and zero-filled, so the copy below leaves a terminator. An
    // entry of 25 characters is cut to its first 19.
    char code[kMaxCodeLength + 1] = {};
    const QByteArray bytes = password.toLatin1();
    std::memcpy(code, bytes.constData(), static_cast<size_t>(std::min<qsizetype>(bytes.size(), kMaxCodeLength)));

    if (m_MainControl.CheckPassword(code)) {
        // From this page ClickNextButton goes straight to the download; from the information page
        // it could ask for the code again.
        m_nCurPage = PAGE_UPDATING;
        // The dialog stays on screen until the download has started.
        ClickNextButton();
        if (m_pInputDialog != nullptr)
            m_pInputDialog->close();
        return;
    }

    ++m_nPasswordTries;
    if (m_nPasswordTries >= kCodeTries) {
        if (m_pInputDialog != nullptr)
            m_pInputDialog->close();
        // Takes the same route as a failure reported by the engine, so the finish page appears.
        OnStateChange(STATE_UPDATE_FAILED, 0);
        return;
    }
    ShowMessage(GetString("IDS_VERIFY_PASSWORD_ERROR") + " " + QString::number(kCodeTries - m_nPasswordTries));
    if (m_pInputDialog != nullptr)
        m_pInputDialog->ClearInput();
}

void MainDialog::HandleCancelInputPassword()
{
    if (m_pInputDialog != nullptr)
        m_pInputDialog->close();
    // Refusing the code gives no further try and ends on the failure page.
    OnStateChange(STATE_UPDATE_FAILED, 0);
}
