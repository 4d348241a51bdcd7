// The conference window's component (IUICConfBasic): the door to the
// tabbed conference window. Its pages register their tabs here and are
// shown through it; it raises the window when a conference becomes active.
// It holds no conference data of its own.
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/IUICConfBasic.h"

#include <cstdint>
#include <string>

class CUICCConfBasicDlg;

class CUICConfBasicComp : public CComponent<CUICConfBasicComp, IUICConfBasic>
{
    friend CComponent<CUICConfBasicComp, IUICConfBasic>;

public:
    static constexpr const char* kClassName = "CUICConfBasicComp";

    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override;
    int OnCommandFunction(int type, intptr_t wParam, intptr_t lParam) override;
    // The caption is read once, when the window opens: nothing to do.
    int SetComponentLanguage() override;
    int RegisterChildPage(int componentId, int unit, const std::string& caption, const std::string& tooltip) override;
    int SetCurSel(int componentId) override;
    int SetDefaultPressedUnit(int unitId) override;

    // The window's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICCConfBasicDlg* dialog);

private:
    CUICConfBasicComp() = default;
    ~CUICConfBasicComp() override = default;

    // DestroyCOMP's teardown: the window.
    void BeforeDestroy();

    // The create page, then the history page, each registering its tab.
    int CreateChildComponent();
    HWND DialogWindow() const;

    CUICCConfBasicDlg* m_pConfBasicDlg = nullptr;
    int m_nTabCount = 0;
    int m_nCurTab = -1;
};
