// The wizard window's answer to each engine state: page, texts, progress,
// error boxes and the finish page.
#include "MainDialog.h"

#include "QtClass/Language.h"
#include "QtClass/Setting.h"
#include "QtClass/SkinStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

namespace {

// Rows counted from 0. The same numbers serve the list from GetBoardInfo and the information
// table, because ShowUpdateInfoPage copies entry n into row n.
constexpr int kIdentityRow = 4;
constexpr int kCurrentVersionRow = 2;
constexpr int kTargetVersionRow = 3;

}  // namespace

// Puts the engine's current error code in front of the text for the key. If the code text were
// "Error %d:", code 7 would give "Error 7:", a space and then the message.
QString MainDialog::FailureText(const QString& key) const
{
    QString code = GetString("IDS_ERROR_CODE");
    code.replace(QLatin1String("%d"), QString::number(m_MainControl.GetErrorCode()));
    return code + " " + GetString(key);
}

// The item matters for two states only: it is the percentage for STATE_DOWNLOADING and the kind of
// identity for STATE_SHOW_DEVICE_INFO.
void MainDialog::HandleUpdateEvent(uint nState, uint nStateItem)
{
    switch (nState) {
    case STATE_SEARCH_BEGIN:
    case STATE_FIND_PORT:
    case STATE_FIND_PORT_SUCCEED:
    case STATE_GET_DEVICE_INFO:
    case STATE_GET_DEVICE_INFO_WAIT:
    case STATE_GET_DEVICE_INFO_SUCCEED:
        ShowSearchProgress(nState);
        break;
    // A failed search ends the wizard after a message; the finish page is kept for updates that
    // got as far as the download or the code entry.
    case STATE_FIND_PORT_FAILED:
        ShowMessage(FailureText("IDS_SEARCH_DEVICE_FIND_PORT_FAILED"));
        ExitWizard();
        break;
    case STATE_GET_DEVICE_INFO_FAILED:
        ShowMessage(FailureText("IDS_SEARCH_DEVICE_GET_DEVICE_INFO_FAILED"));
        ExitWizard();
        break;
    case STATE_SHOW_UPDATE_INFO:
        ShowUpdateInfoPage(STATE_SHOW_UPDATE_INFO, 0);
        break;
    case STATE_NEED_PASSWORD:
        // Sets up the updating page first, so that the code dialog opens over it and not over the
        // information table.
        ShowUpdatingPage(GetString("IDS_UPDATING_BEGIN_DOWNLOAD"));
        ShowInputDialog(GetString("IDS_VERIFY_CDMA_SPC"));
        break;
    case STATE_BEGIN_DOWNLOAD:
        ShowUpdatingPage(GetString("IDS_UPDATING_BEGIN_DOWNLOAD"));
        break;
    case STATE_DOWNLOADING:
        UpdateProgress(static_cast<int>(nStateItem), GetString("IDS_UPDATING_DOWNLOADING"));
        break;
    // The finish page is filled by up to three calls. The first must stay first: it clears the
    // identity caption, which the call with 14 then sets.
    case STATE_UPDATE_SUCCEED: {
        const QStringList board = m_MainControl.GetBoardInfo();
        ShowFinishPage(STATE_UPDATE_SUCCEED, GetString("IDS_FINISH_UPDATE_SUCCEED"));
        // After a success the target version is the one to show. value() gives an empty string if
        // the list is too short.
        ShowFinishPage(13, board.value(kTargetVersionRow));
        // The direct flow leaves the identity row blank.
        if (m_MainControl.IsDirectUpdate() == 0)
            ShowFinishPage(14, board.value(kIdentityRow));
        break;
    }
    case STATE_UPDATE_FAILED:
    case STATE_BACKUP_FAILED:
    case STATE_RESUME_FAILED:
        ShowFinishPage(nState, FailureText("IDS_FINISH_UPDATE_FAILED"));
        break;
    case STATE_ID_ERROR: {
        QString product;
        GetSettingValue("IDS_PRODUCT_DISPLAY_ID", product);
        ShowMessage(FailureText("IDS_FINISH_ID_ERROR").replace(QLatin1String("%s"), product));
        ExitWizard();
        break;
    }
    case STATE_DOWNLOAD_FILE_SUCCEED:
        // The bar stays full from here on; only the text tells which phase is running.
        UpdateProgress(100, GetString("IDS_UPDATING_DOWNLOAD_FILE_SUCCEED"));
        break;
    case STATE_BEGIN_RESUME:
        UpdateProgress(100, GetString("IDS_UPDATING_BEGIN_RESUME"));
        break;
    case STATE_SHOW_DEVICE_INFO:
        ShowUpdateInfoPage(STATE_SHOW_DEVICE_INFO, nStateItem);
        break;
    default:
        // 13, 14, 18, 20, 23 and anything above 24 show nothing.
        break;
    }
}

// The first kind opens the page, with the buttons on and the values freshly read. The second
// changes only the identity caption, whichever page is showing; an item other than 1 or 2 leaves
// the caption as it is.
void MainDialog::ShowUpdateInfoPage(uint nKind, uint nItem)
{
    if (nKind == STATE_SHOW_UPDATE_INFO) {
        m_pFrameUpdateInfo->show();
        m_pFrameUpdateResult->hide();
        m_pFrameProgressBar->hide();
        m_pFrameLicense->hide();
        m_pBtnNext->setEnabled(true);
        m_pBtnCancel->setEnabled(true);
        m_nCurPage = PAGE_UPDATE_INFO;
        UpdateStepBar();
        const QStringList board = m_MainControl.GetBoardInfo();
        for (int row = 0; row < m_pTableUpdateInfo->rowCount(); ++row)
            m_pTableUpdateInfo->item(row, 1)->setText(board.value(row));
    } else if (nKind == STATE_SHOW_DEVICE_INFO) {
        // Only a CDMA card names its identity otherwise.
        if (nItem == 1)
            m_pTableUpdateInfo->item(kIdentityRow, 0)->setText(GetString("IDS_UPDATE_INFO_ESN"));
        else if (nItem == 2)
            m_pTableUpdateInfo->item(kIdentityRow, 0)->setText(GetString("IDS_UPDATE_INFO_MEID"));
    }
}

// Each call switches to the finish page again and then fills in only the part that belongs to
// nKind. Once the page number is PAGE_FINISH, ShowPromptWhenExit leaves without asking.
void MainDialog::ShowFinishPage(uint nKind, const QString& text)
{
    m_nCurPage = PAGE_FINISH;
    m_pFrameUpdateInfo->hide();
    m_pFrameProgressBar->hide();
    m_pFrameLicense->hide();
    m_pFrameUpdateResult->show();
    // Only one button remains, and it now reads as finish instead of cancel.
    m_pBtnNext->hide();
    m_pBtnCancel->setEnabled(true);
    m_pBtnCancel->setText(GetString("IDS_BUTTON_FINISH"));
    UpdateStepBar();

    QTableWidgetItem* versionValue = m_pTableUpdateResult->item(0, 1);
    QTableWidgetItem* identityCaption = m_pTableUpdateResult->item(1, 0);
    QTableWidgetItem* identityValue = m_pTableUpdateResult->item(1, 1);
    const QString picture = QString("background-image: url(\"%1%2\");background-repeat: repeat;");

    switch (nKind) {
    case STATE_UPDATE_SUCCEED:
        m_pLabelUpdateResult->setText(text);
        m_pLabelResultPicture->setStyleSheet(picture.arg(GetTempFolderUrl(), "succeed.png"));
        SetLabelColor(m_pLabelUpdateResult, "#484848");
        identityCaption->setText(QString());
        break;
    case 13:
        versionValue->setText(text);
        break;
    case 14:
        identityValue->setText(text);
        // Copied from the information table, so a caption changed to ESN or MEID there appears
        // here as well.
        identityCaption->setText(m_pTableUpdateInfo->item(kIdentityRow, 0)->text());
        break;
    case STATE_UPDATE_FAILED:
    case STATE_BACKUP_FAILED:
    case STATE_RESUME_FAILED:
        m_pLabelUpdateResult->setText(text);
        // A failed update shows the current version, not the target version.
        versionValue->setText(m_MainControl.GetBoardInfo().value(kCurrentVersionRow));
        SetLabelColorIndex(m_pLabelUpdateResult, 3);
        if (m_MainControl.IsDirectUpdate() == 1) {
            identityCaption->setText(QString());
            identityValue->setText(QString());
        } else {
            // The identity comes from the information table, so it is empty if the update failed
            // before that page was filled.
            identityCaption->setText(m_pTableUpdateInfo->item(kIdentityRow, 0)->text());
            identityValue->setText(m_pTableUpdateInfo->item(kIdentityRow, 1)->text());
        }
        m_pLabelResultPicture->setStyleSheet(picture.arg(GetTempFolderUrl(), "failed.png"));
        break;
    default:
        break;
    }
}
