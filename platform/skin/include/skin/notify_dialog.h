// The kit's notify window (the incoming-call pop-up, the network notice): a
// dialog that Show puts up at once and, with a stay above 0, takes down
// again after in + stay + out milliseconds on the layer's clock. Timer ids
// above 30000 are the kit's.
#pragma once

#include "mfc/dialog.h"
#include "skin/kit.h"

#define SKIN_NOTIFY_HIDE_TIMER 30001

class CSkinNotifyDialog : public CDialog {
    DECLARE_DYNAMIC(CSkinNotifyDialog)
public:
    CSkinNotifyDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CSkinNotifyDialog() override;

    // In, stay and out times in milliseconds, then three values of the kit's
    // own; all are recorded.
    void Show(int nInMs, int nStayMs, int nOutMs, int nMode, int nParam1, int nParam2);
    void Hide();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

protected:
    DECLARE_MESSAGE_MAP()
};
