// The plug-in's own resources: its dialogs are made from its module's
// templates, and its modeless dialogs delete themselves.
#pragma once

#include "mfc/dialog.h"
#include "mfc/resources.h"

// The plug-in's module handle, taken when the module is loaded.
extern HINSTANCE PluginResourceHandle;

// While it lives, the current resource module is the plug-in's; the one
// before is put back however the scope ends. Dialogs of the plug-in are
// made and run modally inside one.
class PluginResourceScope
{
public:
    PluginResourceScope() : m_hPrevious(AfxGetResourceHandle()) { AfxSetResourceHandle(PluginResourceHandle); }
    ~PluginResourceScope() { AfxSetResourceHandle(m_hPrevious); }

    PluginResourceScope(const PluginResourceScope&) = delete;
    PluginResourceScope& operator=(const PluginResourceScope&) = delete;

private:
    HINSTANCE m_hPrevious;
};

// A modeless dialog that deletes its own object once its window is gone,
// so that an owner that destroys the window only forgets its pointer.
class CSelfDeletingDialog : public CDialog
{
public:
    using CDialog::CDialog;

protected:
    void PostNcDestroy() override
    {
        CDialog::PostNcDestroy();
        delete this;
    }
};
