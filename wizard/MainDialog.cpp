// The wizard window: its frame and looks, start-up, closing, the error box
// and the routing of every report to the GUI thread.
#include "MainDialog.h"

#include "InputDialog.h"
#include "QtClass/Language.h"
#include "QtClass/MessageBox.h"
#include "QtClass/Setting.h"
#include "QtClass/Skin.h"
#include "QtClass/SkinStyle.h"
#include "QtClass/TitleBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kTitleBarHeight = 29;

template <typename T>
void DeleteAndClear(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

}  // namespace

MainDialog::MainDialog(QWidget* parent)
    : QFrame(parent)
{
}

MainDialog::~MainDialog()
{
    OnDestory();
}

bool MainDialog::InitWizard()
{
    SetAppStyle();
    m_MainControl.Init(false);
    if (!m_MainControl.HasWorkFolder())
        return false;  // nothing to show the window with
    m_MainControl.AddObserver(this);
    InitDialog();
    InitDialogLanguage();
    if (!m_MainControl.IsOnlyInstance()) {
        // The box centres itself on the window, which is never shown:
        // placed where it would appear, it takes the box to the screen's
        // middle instead of its top-left corner.
        CentreOnScreen();
        ShowMessage(GetString("IDS_START_FAILED"));
        ExitWizard();
        return false;
    }
    ShowLicensePage();
    CreateTitleBar();
    return true;
}

int32_t MainDialog::GetExitCode() const
{
    return m_MainControl.GetErrorCode();
}

void MainDialog::OnStateChange(uint32_t nState, uint32_t nStateItem)
{
    // Any thread: only the signal, whose automatic connection brings the
    // report to the GUI thread. The download reports every block; a report
    // that would show the percentage already shown is not passed on, so
    // the GUI thread is woken about a hundred times, not once per block.
    if (nState == STATE_DOWNLOADING) {
        if (m_nShownProgress.exchange(nStateItem + 1) == nStateItem + 1)
            return;
    } else {
        m_nShownProgress = 0;
    }
    emit UpdateUI(nState, nStateItem);
}

void MainDialog::ExitWizard()
{
    m_MainControl.Exit();
    // Not quit(): Qt 6 makes quit() close every window first and gives up
    // when one refuses, as this window always does.
    QCoreApplication::exit(0);
}

void MainDialog::CentreOnScreen()
{
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void MainDialog::ShowMessage(const QString& text)
{
    if (IsSkinStyle()) {
        ShowMessageBox(QMessageBox::Critical, this, m_strTitle, text, GetString("IDS_BUTTON_OK"), QString(),
                       QString(), true, Qt::WindowCloseButtonHint);
        return;
    }
    QMessageBox box(this);
    box.setWindowTitle(m_strTitle);
    box.setText(text);
    box.addButton(GetString("IDS_BUTTON_OK"), QMessageBox::NoRole);
    box.setIcon(QMessageBox::Critical);
    box.exec();
}

void MainDialog::SetAppStyle()
{
    // There is no Windows version to go by: the style of the recent Windows
    // versions when this Qt has it, otherwise Qt's own modern style.
    QStyle* style = QStyleFactory::create(QStringLiteral("windowsvista"));
    if (style == nullptr)
        style = QStyleFactory::create(QStringLiteral("Fusion"));
    if (style != nullptr)
        QApplication::setStyle(style);
}

void MainDialog::InitDialog()
{
    const bool skin = IsSkinStyle();
    if (skin)
        m_Layout = {560, 389, 0, 0, 73, 50, 120, 0, 0, 435, 227, 100, 25};
    else
        m_Layout = {560, 360, 0, 0, 73, 50, 120, 0, 0, 440, 237, 100, 25};

    setObjectName("FlashmateDialog");
    const QSize size(m_Layout.nWindowWidth, m_Layout.nWindowHeight);
    resize(size);
    setMinimumSize(size);
    setMaximumSize(size);

    QString product;
    if (m_MainControl.GetUpgradeType() == QLatin1String("firmware"))
        GetSettingValue("IDS_PRODUCT_DISPLAY_ID", product);
    else
        product = GetString("IDS_APP_TYPE_DASHBOARD_NAME");
    m_strTitle = GetString("IDS_APP_NAME") + " - " + product;
    setWindowTitle(m_strTitle);

    CreateFrame(this);
    CreateLicensePage(m_pPageFrame);
    CreateProgressPage(m_pPageFrame);
    CreateUpdateInfoPage(m_pPageFrame);
    CreateResultPage(m_pPageFrame);

    if (!skin)
        setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint);

    connect(m_pBtnNext, &QPushButton::clicked, this, &MainDialog::ClickNextButton);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &MainDialog::ShowPromptWhenExit);
    connect(this, &MainDialog::UpdateUI, this, &MainDialog::HandleUpdateEvent);
}

void MainDialog::CreateFrame(QWidget* parent)
{
    const bool skin = IsSkinStyle();

    m_pMainFrame = new QFrame(parent);
    m_pMainFrame->setGeometry(m_Layout.nMainFrameX, m_Layout.nMainFrameY, m_Layout.nWindowWidth,
                              m_Layout.nWindowHeight);
    m_pMainLayout = new QVBoxLayout(m_pMainFrame);
    if (skin)
        m_pMainLayout->addSpacing(kTitleBarHeight);

    m_pTopFrame = new QFrame(m_pMainFrame);
    m_pLineTop = new QFrame(m_pMainFrame);
    m_pCenterFrame = new QFrame(m_pMainFrame);
    m_pLineBottom = new QFrame(m_pMainFrame);
    m_pButtonFrame = new QFrame(m_pMainFrame);
    m_pMainLayout->addWidget(m_pTopFrame);
    m_pMainLayout->addWidget(m_pLineTop);
    m_pMainLayout->addWidget(m_pCenterFrame);
    m_pMainLayout->addWidget(m_pLineBottom);
    m_pMainLayout->addWidget(m_pButtonFrame);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainLayout->setSpacing(0);
    if (skin)
        m_pMainLayout->setContentsMargins(3, 0, 3, 3);

    m_pStepFrame = new QFrame(m_pCenterFrame);
    m_pPageFrame = new QFrame(m_pCenterFrame);
    m_pPageFrame->setGeometry(m_Layout.nPageFrameX, m_Layout.nPageFrameY, m_Layout.nPageFrameWidth,
                              m_Layout.nPageFrameHeight);
    m_pCenterLayout = new QHBoxLayout(m_pCenterFrame);
    m_pCenterLayout->addWidget(m_pStepFrame);
    m_pCenterLayout->addWidget(m_pPageFrame);
    m_pCenterLayout->setContentsMargins(0, 0, 0, 0);
    m_pCenterLayout->setSpacing(0);

    for (QFrame* line : {m_pLineTop, m_pLineBottom}) {
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setObjectName("LineBetweenTopAndCenter");
    }

    CreateTopBand();
    CreateStepBand();
    CreateButtonBand();
}

// The band at the top: the title picture repeated, the title over it.
void MainDialog::CreateTopBand()
{
    m_pTopFrame->setStyleSheet(QString("background-image: url(\"%1%2\");background-repeat: repeat;")
                                   .arg(GetTempFolderUrl(), m_strTitleImage));
    m_pTopFrame->setMinimumHeight(m_Layout.nTopFrameHeight);
    m_pTopFrame->setMaximumHeight(m_Layout.nTopFrameHeight);
    m_pTopFrameTitle = new QLabel(m_pTopFrame);
    m_pTopLayout = new QHBoxLayout(m_pTopFrame);
    m_pTopLayout->addSpacing(120);
    m_pTopLayout->addWidget(m_pTopFrameTitle);

    QFont titleFont = m_pTopFrameTitle->font();
    titleFont.setWeight(QFont::Bold);
    titleFont.setPointSize(13);
    m_pTopFrameTitle->setFont(titleFont);
    m_pTopFrameTitle->setObjectName("TopFrameTitle");
    m_pTopFrameTitle->setAttribute(Qt::WA_NoSystemBackground);
    // The band's picture would otherwise repeat behind the title too.
    m_pTopFrameTitle->setStyleSheet("background-image: none;");
}

// The step strip at the left of the pages.
void MainDialog::CreateStepBand()
{
    m_pStepPicture = new QLabel(m_pStepFrame);
    const QSize stepSize = m_MainControl.IsDirectUpdate() == 1 ? QSize(25, 160) : QSize(25, 190);
    m_pStepPicture->setMinimumSize(stepSize);
    m_pStepPicture->setMaximumSize(stepSize);
    m_pStepLayout = new QHBoxLayout(m_pStepFrame);
    m_pStepLayout->addWidget(m_pStepPicture);
    m_pStepLayout->setAlignment(Qt::AlignCenter);
    m_pStepFrame->setMinimumWidth(m_Layout.nStepFrameWidth);
    m_pStepFrame->setMaximumWidth(m_Layout.nStepFrameWidth);
}

// Next and Cancel, at the bottom right.
void MainDialog::CreateButtonBand()
{
    m_pButtonFrame->setMinimumHeight(m_Layout.nButtonFrameHeight);
    m_pButtonFrame->setMaximumHeight(m_Layout.nButtonFrameHeight);
    m_pButtonLayout = new QHBoxLayout(m_pButtonFrame);
    m_pButtonLayout->setAlignment(Qt::AlignRight);
    m_pBtnNext = new QPushButton(m_pButtonFrame);
    m_pBtnNext->setObjectName("btnNext");
    m_pBtnCancel = new QPushButton(m_pButtonFrame);
    m_pBtnCancel->setObjectName("btnCancel");
    const QSize buttonSize(m_Layout.nButtonWidth, m_Layout.nButtonHeight);
    for (QPushButton* button : {m_pBtnNext, m_pBtnCancel}) {
        button->setMinimumSize(buttonSize);
        button->setMaximumSize(buttonSize);
        m_pButtonLayout->addWidget(button);
    }
}

void MainDialog::CreateTitleBar()
{
    if (!IsSkinStyle())
        return;
    setWindowFlags(Qt::FramelessWindowHint);
    m_pTitleBar = new TitleBar(this);
    m_pTitleBar->SetCloseEnabled(false);
    m_pTitleBar->SetMaxRestoreVisible(false);
    m_pTitleBar->SetTitle(m_strTitle);
    m_pTitleBar->SetTitleIcon(GetAppIconPath(), 16, 16);
    QString version;
    GetSettingValue("IDS_UPD_VERSION", version);
    m_pTitleBar->SetTitleToolTip(GetString("IDS_APP_VERSION") + " " + version);
    m_pTitleBar->SetTitleBarGeometry(QRect(0, 0, width(), kTitleBarHeight));
}

void MainDialog::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (IsSkinStyle())
        setMask(TopCornerMask(size()));
}

void MainDialog::closeEvent(QCloseEvent* event)
{
    // The wizard ends only through ExitWizard: Cancel or Finish, a fatal
    // report, or the start-up failure.
    event->ignore();
}

void MainDialog::OnDestory()
{
    // Children before their parents, so that nothing is deleted twice.
    DeleteAndClear(m_pTitleBar);

    DeleteAndClear(m_pLabelUpdateVersion);
    DeleteAndClear(m_pLabelSoftwareVersion);
    DeleteAndClear(m_pLabelBlankLine);
    DeleteAndClear(m_pLabelClickStart);
    DeleteAndClear(m_pFrameLicense);
    m_pLicenseLayout = nullptr;

    DeleteAndClear(m_pLabelProgressInd);
    DeleteAndClear(m_pProgressBarUpdate);
    DeleteAndClear(m_pTextEditWarningText);
    DeleteAndClear(m_pFrameProgressBar);
    m_pProgressLayout = nullptr;

    DeleteAndClear(m_pLabelUpdateInfoListTitle);
    DeleteAndClear(m_pTableUpdateInfo);
    DeleteAndClear(m_pFrameUpdateInfo);
    m_pUpdateInfoLayout = nullptr;

    DeleteAndClear(m_pLabelResultPicture);
    DeleteAndClear(m_pLabelUpdateResult);
    DeleteAndClear(m_pTableUpdateResult);
    DeleteAndClear(m_pFrameUpdateResult);
    m_pUpdateResultLayout = nullptr;

    DeleteAndClear(m_pBtnNext);
    DeleteAndClear(m_pBtnCancel);
    DeleteAndClear(m_pTopFrameTitle);
    DeleteAndClear(m_pStepPicture);
    DeleteAndClear(m_pStepFrame);
    DeleteAndClear(m_pPageFrame);
    DeleteAndClear(m_pTopFrame);
    DeleteAndClear(m_pLineTop);
    DeleteAndClear(m_pCenterFrame);
    DeleteAndClear(m_pLineBottom);
    DeleteAndClear(m_pButtonFrame);
    DeleteAndClear(m_pMainFrame);
    m_pTopLayout = nullptr;
    m_pStepLayout = nullptr;
    m_pCenterLayout = nullptr;
    m_pButtonLayout = nullptr;
    m_pMainLayout = nullptr;

    // Earlier code dialogs stay children of the window and go with it.
    DeleteAndClear(m_pInputDialog);
}
