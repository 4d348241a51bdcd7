// The call window's three call lists (under the call window's GUID):
// IUICCalDailled (UIC_CAL_DAILLED_ID), IUICCallReceived
// (UIC_CALL_RECEIVED_ID) and IUICCallMissed (UIC_CALL_MISSED_ID). Each owns
// one page of the call window and registers its tab; the call window
// fills and shows the list controls itself.
//
// Every operation runs on the host's UI thread and throws nothing; 0 is
// success, -1 failure. The components belong to the call window plug-in.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include "win32/types.h"

class CWnd;

class TALVIK_INTERFACE IUICCalDailled : public IBaseInterface
{
public:
    // 3: the page inside `parent`, and its tab; once.
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;                     // 4
    virtual int ShowCallDailed() = 0;                        // 5
    virtual int HideCallDailed() = 0;                        // 6
    virtual int ChangeCallDailedRect(const RECT* rect) = 0;  // 7

    ~IUICCalDailled() override;
};

class TALVIK_INTERFACE IUICCallReceived : public IBaseInterface
{
public:
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;
    virtual int ShowCallReceived() = 0;
    virtual int HideCallReceived() = 0;
    virtual int ChangeCallReceivedRect(const RECT* rect) = 0;

    ~IUICCallReceived() override;
};

class TALVIK_INTERFACE IUICCallMissed : public IBaseInterface
{
public:
    virtual int CreateComponent(CWnd* parent) = 0;
    virtual HWND GetComponentHWnd() = 0;
    virtual int ShowCallMissed() = 0;
    virtual int HideCallMissed() = 0;
    virtual int ChangeCallMissedRect(const RECT* rect) = 0;

    ~IUICCallMissed() override;
};
