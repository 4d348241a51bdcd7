// The wizard window. This first form only drives the update and shows the
// engine's state; the pages come with the full window.
#pragma once

#include "EngineFacade.h"
#include "EngineTypes.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class MainDialog : public QDialog, public IStateChange {
    Q_OBJECT

public:
    explicit MainDialog(QWidget* parent = nullptr);
    ~MainDialog() override;

    bool InitWizard();
    void OnStateChange(uint32_t nState, uint32_t nStateItem) override;

signals:
    void UpdateUI(uint nState, uint nStateItem);

private slots:
    void HandleUpdateEvent(uint nState, uint nStateItem);
    void OnNext();

private:
    MainControl m_MainControl;
    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pNext = nullptr;
    bool m_bFinished = false;
};
