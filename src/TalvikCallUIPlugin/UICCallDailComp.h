// The dial pad's component (IUICCallDail): the one door to the dial pad
// page of the call window. The call window makes it inside itself, shows,
// hides and places it and hands it the call type; the call logic hands it
// the keys of a USB handset, which it only posts to the pad; the monitor
// borrows its rule for the key text of a typed character.
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/IUICCallDail.h"

#include <cstdint>
#include <string>

class CUICCallDailDlg;
class IUICCallBasic;

class CUICCallDailComp : public CComponent<CUICCallDailComp, IUICCallDail>
{
    friend CComponent<CUICCallDailComp, IUICCallDail>;

public:
    static constexpr const char* kClassName = "CUICCallDailComp";

    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    int OnEventHandle(int event, intptr_t wParam, intptr_t lParam) override;
    int ShowCallDail() override;
    int HideCallDail() override;
    int ChangeCallDailRect(const RECT* rect) override;
    int SetComponentLanguage() override;
    int SetCallTypeAudio() override;
    int SetCallTypeVideo() override;
    int TransactKeyDown(int character, std::string* text) override;
    // Nothing; 0.
    virtual int Reserved13(int, int, int);

    // The pad's object is going (it deletes itself with its window).
    void OnDialogGone(const CUICCallDailDlg* dialog);

private:
    CUICCallDailComp() = default;
    ~CUICCallDailComp() override = default;

    // DestroyCOMP's teardown: the partner forgotten, the pad's own, its
    // window.
    void BeforeDestroy();

    // The pad when its window exists.
    CUICCallDailDlg* Dialog() const;

    IUICCallBasic* m_pCallBasic = nullptr;
    // Kept after a failed creation, so that no second one is tried.
    CUICCallDailDlg* m_pCallDailDlg = nullptr;
};
