// The three call list components (IUICCalDailled, IUICCallReceived,
// IUICCallMissed): each is the door to one list page of the call window.
// Made, a component binds itself to the call window and registers its
// page's tab; afterwards it answers for the call window's list control.
// It owns no window and fills no rows: the call window does.
#pragma once

#include "talvik/public/Component.h"
#include "talvik/public/IUICCallLists.h"

class CUICCallBasicDlg;
class IUICCallBasic;

// What tells the three apart.
struct CallListTraits {
    int unitId;
    const wchar_t* captionKey;
    int tab;
    int listId;
};

// The family's behaviour; C is the component, I its interface.
template <class C, class I>
class CCallListComp : public CComponent<C, I>
{
public:
    int CreateComponent(CWnd* parent) override;
    HWND GetComponentHWnd() override;
    // Nothing; 0.
    virtual int Reserved8(int, int, int) { return 0; }
    virtual int Reserved9() { return 0; }
    virtual int Reserved10(int, int, int) { return 0; }

protected:
    int ShowList();
    int HideList();
    int MoveList(const RECT* rect);
    // DestroyCOMP's teardown: the call window forgotten; its list stays.
    void BeforeDestroy();

    IUICCallBasic* m_pCallBasic = nullptr;
    CUICCallBasicDlg* m_pCallBasicDlg = nullptr;
};

class CUICCallDailledComp : public CCallListComp<CUICCallDailledComp, IUICCalDailled>
{
    friend CComponent<CUICCallDailledComp, IUICCalDailled>;
    friend CCallListComp<CUICCallDailledComp, IUICCalDailled>;

public:
    static constexpr const char* kClassName = "CUICCallDailledComp";
    static const CallListTraits kTraits;

    int ShowCallDailed() override { return ShowList(); }
    int HideCallDailed() override { return HideList(); }
    int ChangeCallDailedRect(const RECT* rect) override { return MoveList(rect); }

private:
    CUICCallDailledComp() = default;
    ~CUICCallDailledComp() override = default;
};

class CUICCallReceivedComp : public CCallListComp<CUICCallReceivedComp, IUICCallReceived>
{
    friend CComponent<CUICCallReceivedComp, IUICCallReceived>;
    friend CCallListComp<CUICCallReceivedComp, IUICCallReceived>;

public:
    static constexpr const char* kClassName = "CUICCallReceivedComp";
    static const CallListTraits kTraits;

    int ShowCallReceived() override { return ShowList(); }
    int HideCallReceived() override { return HideList(); }
    int ChangeCallReceivedRect(const RECT* rect) override { return MoveList(rect); }

private:
    CUICCallReceivedComp() = default;
    ~CUICCallReceivedComp() override = default;
};

class CUICCallMissedComp : public CCallListComp<CUICCallMissedComp, IUICCallMissed>
{
    friend CComponent<CUICCallMissedComp, IUICCallMissed>;
    friend CCallListComp<CUICCallMissedComp, IUICCallMissed>;

public:
    static constexpr const char* kClassName = "CUICCallMissedComp";
    static const CallListTraits kTraits;

    int ShowCallMissed() override { return ShowList(); }
    int HideCallMissed() override { return HideList(); }
    int ChangeCallMissedRect(const RECT* rect) override { return MoveList(rect); }

private:
    CUICCallMissedComp() = default;
    ~CUICCallMissedComp() override = default;
};
