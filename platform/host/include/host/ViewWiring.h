// What the view asks of dashboard-host (view/HostView.h), answered by one
// host: the Dashboard window's entries, the exit request, the login status.
#pragma once

#include "host/DashboardHost.h"
#include "host/HostOptions.h"

#include "view/HostView.h"

namespace host {

// Loads the plug-ins and activates the one the options name, saying on
// the terminal what was skipped and what Activate answered.
void LoadAndActivate(DashboardHost& dashboard, const HostOptions& options);

// The view's options for this host: `start` runs LoadAndActivate; the
// other calls go to the host. The host and the options outlive them.
view::HostViewOptions ViewOptionsFor(DashboardHost& dashboard, const HostOptions& options);

}  // namespace host
