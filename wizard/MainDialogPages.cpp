// The wizard window's pages, step strip and buttons.
#include "MainDialog.h"

#include "QtClass/Language.h"
#include "QtClass/MessageBox.h"
#include "QtClass/Setting.h"
#include "QtClass/SkinStyle.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kCaptionColumnWidth = 140;
constexpr int kRowHeight = 25;
constexpr const char* kTitleColor = "#484848";

}  // namespace

// Builds the page without any text; InitDialogLanguage fills the labels in later.
void MainDialog::CreateLicensePage(QWidget* parent)
{
    // Word-wrapped labels align each paragraph by the direction of its own
    // text; the version, Latin text in a right-to-left window, would stand
    // apart from the lines around it. The window's side, taken absolutely,
    // keeps them together.
    const Qt::Alignment alignment = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft);
    m_pFrameLicense = new QFrame(parent);
    m_pFrameLicense->setObjectName("FrameLicense");
    // Only the top edge moves, so this page starts 20 pixels lower than the other three, which
    // take the parent's geometry whole.
    m_pFrameLicense->setGeometry(parent->geometry().adjusted(0, 20, 0, 0));
    m_pFrameLicense->setFrameShape(QFrame::NoFrame);
    m_pLicenseLayout = new QGridLayout(m_pFrameLicense);
    m_pLicenseLayout->setAlignment(Qt::AlignTop);

    m_pLabelUpdateVersion = new QLabel(m_pFrameLicense);
    m_pLabelUpdateVersion->setAlignment(alignment);
    m_pLabelUpdateVersion->setWordWrap(true);

    m_pLabelSoftwareVersion = new QLabel(m_pFrameLicense);
    m_pLabelSoftwareVersion->setAlignment(alignment);
    m_pLabelSoftwareVersion->setWordWrap(true);
    // Works on a copy of the label's font, so family and size stay as they are and only the weight
    // changes.
    QFont bold = m_pLabelSoftwareVersion->font();
    bold.setWeight(QFont::Bold);
    m_pLabelSoftwareVersion->setFont(bold);

    m_pLabelBlankLine = new QLabel(m_pFrameLicense);

    m_pLabelClickStart = new QLabel(m_pFrameLicense);
    m_pLabelClickStart->setAlignment(alignment);
    m_pLabelClickStart->setWordWrap(true);

    m_pLicenseLayout->addWidget(m_pLabelUpdateVersion, 0, 0);
    m_pLicenseLayout->addWidget(m_pLabelSoftwareVersion, 1, 0);
    m_pLicenseLayout->addWidget(m_pLabelBlankLine, 2, 0);
    m_pLicenseLayout->addWidget(m_pLabelClickStart, 3, 0);
}

// One page serves both the device search and the download. ShowSearchProgress hides the warning
// text when a search begins, and ShowUpdatingPage shows it for the download.
void MainDialog::CreateProgressPage(QWidget* parent)
{
    m_pFrameProgressBar = new QFrame(parent);
    m_pFrameProgressBar->setObjectName("FrameProgressBar");
    m_pFrameProgressBar->setGeometry(parent->geometry());
    m_pFrameProgressBar->setLineWidth(1);
    m_pFrameProgressBar->setMidLineWidth(0);
    m_pProgressLayout = new QVBoxLayout(m_pFrameProgressBar);
    m_pProgressLayout->setAlignment(Qt::AlignCenter);

    m_pLabelProgressInd = new QLabel(m_pFrameProgressBar);
    m_pLabelProgressInd->setObjectName("labelProgressInd");

    m_pProgressBarUpdate = new QProgressBar(m_pFrameProgressBar);
    m_pProgressBarUpdate->setObjectName("progressBarUpdate");
    m_pProgressBarUpdate->setTextVisible(false);
    m_pProgressBarUpdate->setRange(0, 100);
    // Rewinds the bar to show no progress; its value is then one below the minimum, -1.
    m_pProgressBarUpdate->reset();

    m_pTextEditWarningText = new QTextEdit(m_pFrameProgressBar);
    m_pTextEditWarningText->setObjectName("TextEditWarningText");
    m_pTextEditWarningText->hide();
    // From here on the text edit is turned into a plain display: it takes no focus, drops, typing
    // or selection, yet still wraps long text to its width.
    m_pTextEditWarningText->setFocusPolicy(Qt::NoFocus);
    m_pTextEditWarningText->setAcceptDrops(false);
    m_pTextEditWarningText->setFrameShape(QFrame::NoFrame);
    m_pTextEditWarningText->setLineWrapMode(QTextEdit::WidgetWidth);
    m_pTextEditWarningText->setReadOnly(true);
    m_pTextEditWarningText->setTextInteractionFlags(Qt::NoTextInteraction);
    if (!IsSkinStyle())
        m_pTextEditWarningText->setStyleSheet("background-color: transparent;");

    m_pProgressLayout->addSpacing(10);
    m_pProgressLayout->addWidget(m_pLabelProgressInd);
    m_pProgressLayout->addWidget(m_pProgressBarUpdate);
    m_pProgressLayout->addSpacing(20);
    m_pProgressLayout->addWidget(m_pTextEditWarningText);
    // The stretch takes the spare height, which keeps the label and the bar near the top whether
    // or not the warning text is visible.
    m_pProgressLayout->addStretch(180);
    m_pProgressLayout->addSpacing(10);
}

// Makes one row for each caption, with the caption in column 0 and an empty value in column 1.
// Every cell and both headers get an item here because QTableWidget returns null for a cell
// without one, and the later code sets texts through item() and horizontalHeaderItem() unchecked.
// m_Layout must be filled in before the call, since the value column takes its width from it. The
// parent owns the table and the table owns its items.
QTableWidget* MainDialog::CreateInfoTable(QWidget* parent, const QStringList& captions)
{
    auto* table = new QTableWidget(static_cast<int>(captions.size()), 2, parent);
    table->setColumnWidth(0, kCaptionColumnWidth);
    // The two columns together come to 20 pixels less than the page: a page 500 wide gives 140 and
    // 340.
    table->setColumnWidth(1, m_Layout.nPageFrameWidth - 160);
    QFont font = table->font();
    font.setPointSize(9);
    table->setFont(font);
    for (int column = 0; column < 2; ++column) {
        // These words only hold the place until InitDialogLanguage replaces or blanks them.
        auto* header = new QTableWidgetItem(column == 0 ? "Item" : "Context");
        header->setTextAlignment(Qt::AlignLeft);
        table->setHorizontalHeaderItem(column, header);
    }
    table->verticalHeader()->hide();
    // The skin's wider table border leaves the two columns a few pixels
    // short; a scroll bar for those would hide a row.
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither selectable nor editable.
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    for (int row = 0; row < captions.size(); ++row) {
        table->setRowHeight(row, kRowHeight);
        auto* caption = new QTableWidgetItem(captions[row]);
        caption->setFlags(flags);
        table->setItem(row, 0, caption);
        auto* value = new QTableWidgetItem();
        value->setFlags(flags);
        table->setItem(row, 1, value);
    }
    return table;
}

void MainDialog::CreateUpdateInfoPage(QWidget* parent)
{
    m_pFrameUpdateInfo = new QFrame(parent);
    m_pFrameUpdateInfo->setObjectName("FrameUpdateInfo");
    m_pFrameUpdateInfo->setGeometry(parent->geometry());
    m_pUpdateInfoLayout = new QVBoxLayout(m_pFrameUpdateInfo);
    m_pUpdateInfoLayout->setAlignment(Qt::AlignCenter);

    m_pLabelUpdateInfoListTitle = new QLabel(m_pFrameUpdateInfo);
    m_pLabelUpdateInfoListTitle->setObjectName("labelUpdateInfoListTitle");
    m_pLabelUpdateInfoListTitle->setAlignment(Qt::AlignCenter);

    // The order of the rows is shared with other code: InitDialogLanguage sets the captions by row
    // number, ShowUpdateInfoPage puts entry n of the board information into row n, and the finish
    // page reads the identity from row 4. A row added or moved here has to be changed there too.
    // The English captions are replaced by the language texts.
    m_pTableUpdateInfo = CreateInfoTable(m_pFrameUpdateInfo, {"Communication:", "Connection status:",
                                                              "Current version:", "Target version:", "IMEI:",
                                                              "Download mode:"});

    m_pUpdateInfoLayout->addWidget(m_pLabelUpdateInfoListTitle);
    m_pUpdateInfoLayout->addWidget(m_pTableUpdateInfo);
    m_pUpdateInfoLayout->addStretch(10);
}

// The page starts out with the success picture; ShowFinishPage sets the picture again, for success
// or failure, when the result is known.
void MainDialog::CreateResultPage(QWidget* parent)
{
    m_pFrameUpdateResult = new QFrame(parent);
    m_pFrameUpdateResult->setObjectName("FrameUpdateResult");
    m_pFrameUpdateResult->setGeometry(parent->geometry());
    m_pUpdateResultLayout = new QVBoxLayout(m_pFrameUpdateResult);
    m_pUpdateResultLayout->setAlignment(Qt::AlignCenter);

    m_pLabelResultPicture = new QLabel(m_pFrameUpdateResult);
    // The picture is a style sheet background, which gives the label no size of its own, so the
    // size has to be fixed.
    m_pLabelResultPicture->setFixedSize(70, 70);
    m_pLabelResultPicture->setStyleSheet(
        QString("background-image: url(\"%1succeed.png\");background-repeat: repeat;").arg(GetTempFolderUrl()));

    m_pLabelUpdateResult = new QLabel(m_pFrameUpdateResult);
    m_pLabelUpdateResult->setObjectName("LabelUpdateResult");
    m_pLabelUpdateResult->setAlignment(Qt::AlignCenter);
    QFont font = m_pLabelUpdateResult->font();
    font.setWeight(QFont::Bold);
    font.setPointSize(12);
    m_pLabelUpdateResult->setFont(font);

    // ShowFinishPage addresses these by number: row 0 is the version, row 1 the identity.
    m_pTableUpdateResult = CreateInfoTable(m_pFrameUpdateResult, {"New version:", "IMEI:"});

    m_pUpdateResultLayout->addWidget(m_pLabelResultPicture, 0, Qt::AlignHCenter);
    m_pUpdateResultLayout->addWidget(m_pLabelUpdateResult);
    m_pUpdateResultLayout->addWidget(m_pTableUpdateResult);
    if (!IsSkinStyle())
        m_pUpdateResultLayout->addSpacing(25);
    m_pUpdateResultLayout->addStretch(25);
}

// Puts the language texts over the placeholders. It uses the labels, both tables and both buttons
// without checking them, so all pages and the button band must exist before it runs. Table values
// are left alone; only captions and headers change.
void MainDialog::InitDialogLanguage()
{
    m_pLabelUpdateVersion->setText(GetString("IDS_LICENSE_UPDATE_VERSION"));
    QString softwareVersion;
    // The version comes from the settings and not from the language texts. The tooltip repeats it
    // in full.
    GetSettingValue("IDS_SOFTWARE_VERSION", softwareVersion);
    m_pLabelSoftwareVersion->setText(softwareVersion);
    m_pLabelSoftwareVersion->setToolTip(softwareVersion);
    m_pLabelClickStart->setText(GetString("IDS_LICENSE_CLICK_START"));

    m_pLabelProgressInd->setText(QString());
    // Shown with its own line breaks.
    m_pTextEditWarningText->setPlainText(GetString("IDS_WARNING_TEXT"));

    m_pLabelUpdateInfoListTitle->setText(GetString("IDS_UPDATE_INFO_TITLE"));
    // Listed in the row order of CreateUpdateInfoPage.
    const char* const infoKeys[] = {"IDS_UPDATE_INFO_COMMUNICATION",   "IDS_UPDATE_INFO_CONNECTION_STATUS",
                                    "IDS_UPDATE_INFO_CURRENT_VERSION", "IDS_UPDATE_INFO_TARGET_VERSION",
                                    "IDS_UPDATE_INFO_IMEI",            "IDS_UPDATE_INFO_DOWNLOAD_MODE"};
    // The count must match both the key list and the rows of the table: a larger one would reach
    // past the keys and meet null items, a smaller one would leave English captions standing.
    for (int row = 0; row < 6; ++row)
        m_pTableUpdateInfo->item(row, 0)->setText(GetString(infoKeys[row]));
    // This table shows an empty header; the result table below gets real column titles.
    m_pTableUpdateInfo->horizontalHeaderItem(0)->setText(QString());
    m_pTableUpdateInfo->horizontalHeaderItem(1)->setText(QString());

    m_pTableUpdateResult->item(0, 0)->setText(GetString("IDS_UPDATE_INFO_CURRENT_VERSION"));
    m_pTableUpdateResult->item(1, 0)->setText(GetString("IDS_UPDATE_INFO_IMEI"));
    m_pTableUpdateResult->horizontalHeaderItem(0)->setText(GetString("IDS_UPDATE_INFO_TABLE_HEAD_ITEM"));
    m_pTableUpdateResult->horizontalHeaderItem(1)->setText(GetString("IDS_UPDATE_INFO_TABLE_HEAD_CONTEXT"));

    // The direct flow has no information step between the first page and the update, so its button
    // says start instead of next.
    m_pBtnNext->setText(GetString(m_MainControl.IsDirectUpdate() == 1 ? "IDS_BUTTON_START" : "IDS_BUTTON_NEXT"));
    m_pBtnCancel->setText(GetString("IDS_BUTTON_CANCEL"));
}

// The four page frames share one area, so showing a page means hiding the other three. The current
// page number is not set here; the step strip follows whatever m_nCurPage holds, which is the
// licence page from construction on.
void MainDialog::ShowLicensePage()
{
    m_pFrameUpdateInfo->hide();
    m_pFrameUpdateResult->hide();
    m_pFrameProgressBar->hide();
    m_pFrameLicense->show();
    m_pMainFrame->show();
    m_pTopFrame->show();
    m_pCenterFrame->show();
    m_pButtonFrame->show();
    UpdateStepBar();
}

// Shows one search report on the progress page. The page number is not touched: ClickNextButton
// has already moved it to the search step, and UpdateStepBar draws from that.
void MainDialog::ShowSearchProgress(uint nState)
{
    m_pFrameUpdateInfo->hide();
    m_pFrameUpdateResult->hide();
    m_pFrameProgressBar->show();
    m_pFrameLicense->hide();

    // One more than the bar shows now, for the two states that creep forward with each repeated
    // report.
    const int next = m_pProgressBarUpdate->value() + 1;
    switch (nState) {
    case STATE_SEARCH_BEGIN:
        m_pProgressBarUpdate->setValue(0);
        m_pLabelProgressInd->setText(GetString("IDS_SEARCH_DEVICE_BEGIN_SEARCH"));
        m_pTextEditWarningText->hide();
        break;
    case STATE_FIND_PORT:
        // Each report moves the bar by one but not past 30, the value that a found port sets. From
        // 29 it goes to 30 and then stays there.
        m_pProgressBarUpdate->setValue(qMin(next, 30));
        m_pLabelProgressInd->setText(GetString("IDS_SEARCH_DEVICE_FIND_PORT"));
        break;
    case STATE_FIND_PORT_SUCCEED:
        m_pProgressBarUpdate->setValue(30);
        m_pLabelProgressInd->setText(GetString("IDS_SEARCH_DEVICE_FIND_PORT_SUCCEED"));
        break;
    case STATE_GET_DEVICE_INFO:
        // The waiting reports count up from this value, so 65 of them fill the bar.
        m_pProgressBarUpdate->setValue(35);
        m_pLabelProgressInd->setText(GetString("IDS_SEARCH_DEVICE_GET_DEVICE_INFO"));
        break;
    case STATE_GET_DEVICE_INFO_WAIT:
        // The bar refuses a value above its maximum and stays at 100.
        m_pProgressBarUpdate->setValue(next);
        m_pLabelProgressInd->setText(GetString("IDS_SEARCH_DEVICE_GET_DEVICE_INFO"));
        break;
    case STATE_GET_DEVICE_INFO_SUCCEED:
        m_pProgressBarUpdate->setValue(100);
        m_pLabelProgressInd->setText(GetString("IDS_SEARCH_DEVICE_GET_DEVICE_INFO_SUCCEED"));
        break;
    default:
        break;
    }

    UpdateStepBar();
    // Both buttons are off during the search. ShowUpdateInfoPage turns them on again, while
    // ShowFinishPage turns on Cancel and hides Next.
    m_pBtnNext->setEnabled(false);
    m_pBtnCancel->setEnabled(false);
}

// Runs when a code is asked for and again when the download begins. It only sets fixed states, so
// the second run leaves the same page with the bar back at 0.
void MainDialog::ShowUpdatingPage(const QString& text)
{
    m_pFrameUpdateInfo->hide();
    m_pFrameUpdateResult->hide();
    m_pFrameProgressBar->show();
    m_pFrameLicense->hide();
    m_pBtnNext->setEnabled(false);
    m_pBtnCancel->setEnabled(false);
    // Has to come before UpdateStepBar, which reads the page number to choose the picture and
    // title.
    m_nCurPage = PAGE_UPDATING;
    UpdateStepBar();
    m_pLabelProgressInd->setText(text);
    m_pTextEditWarningText->show();
    m_pProgressBarUpdate->setRange(0, 100);
    m_pProgressBarUpdate->setValue(0);
}

void MainDialog::UpdateProgress(int nValue, const QString& text)
{
    // A value outside 0 to 100 is ignored by the bar, which keeps its position, but the text below
    // still changes.
    m_pProgressBarUpdate->setValue(nValue);
    m_pLabelProgressInd->setText(text);
}

// Draws the step picture and the title for m_nCurPage, so callers that change the page must set it
// first. The direct flow has four steps and the normal flow five, each with its own set of
// pictures.
void MainDialog::UpdateStepBar()
{
    struct Step {
        const char* directPicture;  // null: the direct flow has no such step
        const char* normalPicture;
        const char* titleKey;
    };
    // Indexed by the page number, so the entries must stay in the order of the WizardPage values.
    static const Step kSteps[] = {
        {"4_1.png", "5_1.png", "IDS_LICENSE_WELCOME"},
        {"4_2.png", "5_2.png", "IDS_STEP_SEARCH_DEVICE"},
        {nullptr, "5_3.png", "IDS_STEP_UPDATE_INFO"},
        {"4_3.png", "5_4.png", "IDS_STEP_UPDATING"},
        {"4_4.png", "5_5.png", "IDS_STEP_FINISH"},
    };
    // Any other number leaves the picture and title as they are and keeps the index below within
    // the pages.
    if (m_nCurPage < PAGE_LICENSE || m_nCurPage > PAGE_FINISH)
        return;
    const Step& step = kSteps[m_nCurPage];
    const bool direct = m_MainControl.IsDirectUpdate() == 1;
    const char* picture = direct ? step.directPicture : step.normalPicture;
    // In the direct flow the information page has no picture; both the picture and the title of
    // the previous step then stay.
    if (picture == nullptr)
        return;

    // Both parts go into one arg() call, which fills the markers in a single pass, so a percent
    // sign followed by a digit in the folder name is not taken for a marker.
    m_pStepPicture->setStyleSheet(QString("background-image: url(\"%1%2\");background-repeat: repeat;")
                                      .arg(GetTempFolderUrl(), QString::fromLatin1(picture)));
    // The plain title goes in first because SetLabelColor wraps whatever text the label holds.
    m_pTopFrameTitle->setText(GetString(step.titleKey));
    SetLabelColor(m_pTopFrameTitle, kTitleColor);
}

namespace {

// The text without the colour tags a previous colouring put around it.
QString WithoutFontTags(QString text)
{
    static const QRegularExpression openingTag(QStringLiteral("<font.*\">"));
    text.remove(openingTag);
    text.remove(QStringLiteral("</font>"));
    return text;
}

}  // namespace

// Colours the text by wrapping it in a font tag, so the label then holds markup and not the bare
// text. The colour goes into the tag as given. UpdateStepBar and ShowFinishPage both set fresh
// text just before they call this.
void MainDialog::SetLabelColor(QLabel* label, const QString& color)
{
    const QString text = WithoutFontTags(label->text());
    label->setText("<font color=" + color + ">" + text + "</font>");
}

// Takes a position in the list below: 3, used for a failed update, gives red. An index outside 0
// to 3 leaves the label unchanged.
void MainDialog::SetLabelColorIndex(QLabel* label, int nIndex)
{
    static const char* const kColors[] = {"black", "blue", "gray", "red"};
    const QString text = WithoutFontTags(label->text());
    if (nIndex < 0 || nIndex > 3)
        return;
    label->setText(QString("<font color=\"%1\">").arg(kColors[nIndex]) + text + "</font>");
}

// What the click does depends on the current page. HandleInputPassword also calls this, after an
// accepted code, to start the download. On the search and finish pages it does nothing.
void MainDialog::ClickNextButton()
{
    switch (m_nCurPage) {
    case PAGE_LICENSE:
        // The page changes before the report so that the step strip, drawn while the report is
        // handled, can show the search step. The report comes before the search starts, so that
        // the bar is put back to 0 ahead of the engine's own reports.
        m_nCurPage = PAGE_SEARCH_DEVICE;
        OnStateChange(STATE_SEARCH_BEGIN, 0);
        m_MainControl.StartSearchDevice();
        break;
    case PAGE_UPDATE_INFO:
        // The click ends here while the code dialog is open. An accepted code comes back with the
        // page at PAGE_UPDATING, which enters below this check.
        if (m_MainControl.NeedPassword()) {
            OnStateChange(STATE_NEED_PASSWORD, 0);
            break;
        }
        [[fallthrough]];
    case PAGE_UPDATING:
        OnStateChange(STATE_BEGIN_DOWNLOAD, 0);
        // A download that cannot be started gets no further reports to wait for, so the failure is
        // reported here and leads to the finish page.
        if (!m_MainControl.DownLoadCode())
            OnStateChange(STATE_UPDATE_FAILED, 0);
        break;
    default:
        break;
    }
}

// Asks before leaving, except on the finish page, where the update is over and nothing can be
// interrupted.
void MainDialog::ShowPromptWhenExit()
{
    if (m_nCurPage == PAGE_FINISH) {
        ExitWizard();
        return;
    }
    const QString text = GetString("IDS_COMMON_PROMPT_EXIT");
    if (IsSkinStyle()) {
        const int result = ShowMessageBox(QMessageBox::Warning, this, m_strTitle, text, GetString("IDS_BUTTON_OK"),
                                          GetString("IDS_BUTTON_CANCEL"), QString(), true, Qt::WindowCloseButtonHint);
        if (result == QMessageBox::Ok)
            ExitWizard();
        return;
    }
    // Buttons added with their own text have no standard code that exec() could return, so the
    // answer is found by comparing the clicked button. Anything but OK keeps the wizard open.
    QMessageBox box(this);
    box.setWindowTitle(m_strTitle);
    box.setText(text);
    QPushButton* ok = box.addButton(GetString("IDS_BUTTON_OK"), QMessageBox::NoRole);
    box.addButton(GetString("IDS_BUTTON_CANCEL"), QMessageBox::NoRole);
    box.setIcon(QMessageBox::Warning);
    box.exec();
    if (box.clickedButton() == ok)
        ExitWizard();
}
