#include "SignalCleanup.h"

#include "output/TemporaryFiles.h"

#include <signal.h>

#include <initializer_list>

namespace {
void RemoveTemporariesAndEnd(int signal)
{
    TemporaryFiles::EndAll();
    // The handler was reset to the default (SA_RESETHAND) and the signal is blocked while
    // the handler runs: raised again, it ends the process once the handler returns.
    raise(signal);
}
}  // namespace

void RemoveTemporariesOnSignals()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

void IgnoreSignalsOfFailedWrites()
{
    for (int signal : {SIGXFSZ, SIGPIPE}) {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}
