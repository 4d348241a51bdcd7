// The host's services, each looked up through IPluginHost::LookupComponent
// with its GUID and id (PluginDefines.h) and released after each use. They
// are called on the host's UI thread, except INotifyService, which any
// thread may call: it only queues the notification in the plug-in's notify
// sink (IPluginSinks.h). Texts handed in stay the caller's.
#pragma once

#include "talvik/public/IBaseInterface.h"

class IDeviceMgrEvent;

class TALVIK_INTERFACE IDeviceMgr : public IBaseInterface
{
public:
    virtual void Reserved2();
    virtual void Reserved3();
    virtual void Reserved4();
    virtual void Reserved5();
    virtual void Reserved6();
    virtual void Reserved7();
    virtual void Reserved8();
    virtual void Reserved9();
    virtual void Reserved10();
    virtual void Reserved11();
    virtual void Reserved12();
    virtual void Reserved13();
    virtual void Reserved14();
    virtual bool RegisterEventSink(IDeviceMgrEvent* sink) = 0;    // 15
    virtual bool UnregisterEventSink(IDeviceMgrEvent* sink) = 0;  // 16
    ~IDeviceMgr() override;
};

class TALVIK_INTERFACE INotifyService : public IBaseInterface
{
public:
    virtual void Reserved2();
    virtual void Reserved3();
    virtual void Reserved4();
    // 5: one notification to the plug-in of that GUID; callers pass 0, 0.
    virtual int NotifyPlugin(const char* guid, int code, int reserved1, int reserved2) = 0;
    // 6: one notification to every plug-in; callers pass 0, 0, 0.
    virtual int NotifyAllPlugins(int code, int reserved1, int reserved2, int reserved3) = 0;
    ~INotifyService() override;
};

class TALVIK_INTERFACE ILocaleMgrService : public IBaseInterface
{
public:
    virtual void Reserved2();
    virtual void Reserved3();
    virtual void Reserved4();
    virtual void Reserved5();
    // 6: the text of `key` in `section` (a plug-in's name); NULL when there
    // is none. The text stays the service's; callers pass flag 0.
    virtual const wchar_t* GetString(const wchar_t* key, const wchar_t* section, int flag) = 0;
    ~ILocaleMgrService() override;
};

class TALVIK_INTERFACE IConfigFileService : public IBaseInterface
{
public:
    // The value's length in characters with its terminator, 0 when there is
    // none; at most size - 1 characters and a terminator go into `buffer`
    // (none when it is NULL). Callers pass flag 1.
    virtual int GetValue(const wchar_t* section, const wchar_t* key, wchar_t* buffer, int size, int flag) = 0;
    ~IConfigFileService() override;
};

class TALVIK_INTERFACE IAddrBookService : public IBaseInterface
{
public:
    // Non-zero when the number has a display name, which then stands in
    // `buffer`: at most size - 1 characters and a terminator.
    virtual int FindNameByNumber(const wchar_t* number, wchar_t* buffer, int size) = 0;
    ~IAddrBookService() override;
};

// What the address-book picker works in; released by the caller.
class TALVIK_INTERFACE AddrBookContext : public IBaseInterface
{
public:
    ~AddrBookContext() override;
};

// The entries the user picked; released by the caller.
class TALVIK_INTERFACE AddrBookCursor : public IBaseInterface
{
public:
    virtual bool MoveFirst() = 0;  // false when there is no entry
    virtual bool MoveNext() = 0;   // false past the last entry
    // Field 0 is the entry's number, 1 its name; the text stays the
    // cursor's until it moves or is released.
    virtual const wchar_t* GetText(int field) = 0;
    ~AddrBookCursor() override;
};

class TALVIK_INTERFACE IAddrBookUIService : public IBaseInterface
{
public:
    virtual AddrBookContext* CreateContext() = 0;
    // Lets the user pick entries (a modal loop); NULL when none were picked.
    virtual AddrBookCursor* PickContacts(int mode, int kind, AddrBookContext* context) = 0;
    ~IAddrBookUIService() override;
};
