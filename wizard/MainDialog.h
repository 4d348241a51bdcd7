// The wizard's only window: a title band with the step title, the step
// strip on the left, one of four page frames and the Next and Cancel
// buttons. It owns the engine facade, observes the engine and routes every
// report, from whichever thread, through UpdateUI to HandleUpdateEvent on
// the GUI thread.
#pragma once

#include "EngineFacade.h"
#include "Host/EngineTypes.h"
#include "WizardPage.h"

#include <QFrame>
#include <QString>

#include <atomic>

class InputDialog;
class QCloseEvent;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPaintEvent;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;
class TitleBar;

class MainDialog : public QFrame, public IStateChange {
    Q_OBJECT

public:
    explicit MainDialog(QWidget* parent = nullptr);
    ~MainDialog() override;

    bool InitWizard();
    int32_t GetExitCode() const;
    // Ends the wizard as its own exit does, from outside (a termination signal).
    void ExitOnRequest() { ExitWizard(); }
    void OnStateChange(uint32_t nState, uint32_t nStateItem) override;

    WizardPage CurrentPage() const { return static_cast<WizardPage>(m_nCurPage); }

signals:
    void UpdateUI(uint nDldState, uint nDldStateItem);

public slots:
    void HandleInputPassword(QString password);
    void HandleCancelInputPassword();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void ClickNextButton();
    void ShowPromptWhenExit();
    void InitDialog();
    void InitDialogLanguage();
    void OnDestory();
    void HandleUpdateEvent(uint nState, uint nStateItem = 0);

private:
    // Pixel sizes of the window's parts; skinned and plain differ.
    struct DialogLayout {
        int32_t nWindowWidth;
        int32_t nWindowHeight;
        int32_t nMainFrameX;
        int32_t nMainFrameY;
        int32_t nTopFrameHeight;
        int32_t nButtonFrameHeight;
        int32_t nStepFrameWidth;
        int32_t nPageFrameX;
        int32_t nPageFrameY;
        int32_t nPageFrameWidth;
        int32_t nPageFrameHeight;
        int32_t nButtonWidth;
        int32_t nButtonHeight;
    };

    void ExitWizard();
    void CentreOnScreen();
    void ShowMessage(const QString& text);
    void SetAppStyle();
    void CreateFrame(QWidget* parent);
    void CreateTopBand();
    void CreateStepBand();
    void CreateButtonBand();
    void CreateTitleBar();

    // Pages, step strip and buttons.
    void CreateLicensePage(QWidget* parent);
    void CreateProgressPage(QWidget* parent);
    void CreateUpdateInfoPage(QWidget* parent);
    void CreateResultPage(QWidget* parent);
    QTableWidget* CreateInfoTable(QWidget* parent, const QStringList& captions);
    void ShowLicensePage();
    void ShowSearchProgress(uint nState);
    void ShowUpdatingPage(const QString& text);
    void UpdateProgress(int nValue, const QString& text);
    void UpdateStepBar();
    void SetLabelColor(QLabel* label, const QString& color);
    void SetLabelColorIndex(QLabel* label, int nIndex);

    // Engine state display and the code dialog.
    QString FailureText(const QString& key) const;
    void ShowUpdateInfoPage(uint nKind, uint nItem);
    void ShowFinishPage(uint nKind, const QString& text);
    void ShowInputDialog(const QString& prompt);

    MainControl m_MainControl;
    TitleBar* m_pTitleBar = nullptr;
    QString m_strTitle;
    InputDialog* m_pInputDialog = nullptr;
    int32_t m_nCurPage = PAGE_LICENSE;
    int32_t m_nPasswordTries = 0;
    // The percentage (plus one) of the last download report passed on; 0
    // after any other report.
    std::atomic<uint32_t> m_nShownProgress{0};
    QString m_strTitleImage = QStringLiteral("title.png");

    // Welcome (licence) page.
    QFrame* m_pFrameLicense = nullptr;
    QGridLayout* m_pLicenseLayout = nullptr;
    QLabel* m_pLabelUpdateVersion = nullptr;
    QLabel* m_pLabelSoftwareVersion = nullptr;
    QLabel* m_pLabelBlankLine = nullptr;
    QLabel* m_pLabelClickStart = nullptr;

    // Progress page.
    QFrame* m_pFrameProgressBar = nullptr;
    QVBoxLayout* m_pProgressLayout = nullptr;
    QLabel* m_pLabelProgressInd = nullptr;
    QProgressBar* m_pProgressBarUpdate = nullptr;
    QTextEdit* m_pTextEditWarningText = nullptr;

    QPushButton* m_pBtnNext = nullptr;
    QPushButton* m_pBtnCancel = nullptr;

    // Update-information page.
    QFrame* m_pFrameUpdateInfo = nullptr;
    QVBoxLayout* m_pUpdateInfoLayout = nullptr;
    QLabel* m_pLabelUpdateInfoListTitle = nullptr;
    QTableWidget* m_pTableUpdateInfo = nullptr;

    // Result page.
    QFrame* m_pFrameUpdateResult = nullptr;
    QVBoxLayout* m_pUpdateResultLayout = nullptr;
    QLabel* m_pLabelResultPicture = nullptr;
    QLabel* m_pLabelUpdateResult = nullptr;
    QTableWidget* m_pTableUpdateResult = nullptr;

    // Frame.
    QFrame* m_pMainFrame = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
    QFrame* m_pTopFrame = nullptr;
    QHBoxLayout* m_pTopLayout = nullptr;
    QLabel* m_pTopFrameTitle = nullptr;
    QFrame* m_pLineTop = nullptr;
    QFrame* m_pCenterFrame = nullptr;
    QHBoxLayout* m_pCenterLayout = nullptr;
    QFrame* m_pStepFrame = nullptr;
    QHBoxLayout* m_pStepLayout = nullptr;
    QLabel* m_pStepPicture = nullptr;
    QFrame* m_pPageFrame = nullptr;
    QFrame* m_pLineBottom = nullptr;
    QFrame* m_pButtonFrame = nullptr;
    QHBoxLayout* m_pButtonLayout = nullptr;

    DialogLayout m_Layout{};
};
