// Termination signals that reach the launcher while the wizard runs are
// passed on to the wizard, so that the launcher lives on to delete its
// private directory once the wizard has ended.
#pragma once

#include <csignal>
#include <sys/types.h>

// Catches SIGHUP, SIGINT, SIGQUIT and SIGTERM (those the launcher was not
// told to ignore). Until RelayTo names a process, a caught signal is only
// remembered.
void InstallSignalRelay();

// The first signal caught while no process was named, or 0.
int PendingSignal();

// Blocks (true) or unblocks (false) the relayed signals for this thread;
// `previous` receives the mask before the first call.
void BlockRelayedSignals(bool block, sigset_t* previous = nullptr);

// From now on caught signals go to `pid`; 0 stops that. Call it with the
// signals blocked, so that none is lost or sent to a process already reaped.
void RelayTo(pid_t pid);
