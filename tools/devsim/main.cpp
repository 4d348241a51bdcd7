// devsim: the simulated data card as a program (see --help).
#include "devsim/Card.h"
#include "devsim/CommandLine.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv)
{
    devsim::Options options;
    std::string error;
    switch (devsim::ParseCommandLine(argc, argv, options, error)) {
    case devsim::CommandLineResult::Help:
        std::fputs(devsim::HelpText().c_str(), stdout);
        return 0;
    case devsim::CommandLineResult::Error:
        std::fprintf(stderr, "devsim: %s (see devsim --help)\n", error.c_str());
        return 2;
    case devsim::CommandLineResult::Run:
        break;
    }

    // The signals are taken by sigwait below, never by a handler, so the
    // card's thread (which inherits this mask) is never interrupted.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    devsim::Card card(options);
    if (!card.Start(&error)) {
        std::fprintf(stderr, "devsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", card.ReadyLine().c_str());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    card.Stop();
    return 0;
}
