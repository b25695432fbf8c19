#include "batch/InterruptSignals.h"

#include <atomic>

namespace pelorin {

namespace {

// Written by the handler only, and read by the program: a handler may do nothing
// more than set a variable of this type.
volatile std::sig_atomic_t receivedSignal = 0;
// The run's flag to raise as well: a lock-free atomic, which a handler may read.
std::atomic<CancelFlag*> flagToRaise{nullptr};
static_assert(std::atomic<CancelFlag*>::is_always_lock_free, "read by a signal handler");

extern "C" void noteSignal(int signal)
{
    receivedSignal = signal;
    if (CancelFlag* cancel = flagToRaise.load())
        cancel->raise();
}

void install(int signal, struct sigaction& previous)
{
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Once only: a second Ctrl-C ends the program. Interrupted system calls go on.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(signal, &action, &previous);
}

} // namespace

InterruptSignals::InterruptSignals(CancelFlag* cancel)
{
    receivedSignal = 0;
    flagToRaise = cancel;
    install(SIGINT, previousInterrupt_);
    install(SIGTERM, previousTerminate_);
}

InterruptSignals::~InterruptSignals()
{
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    flagToRaise = nullptr;
}

int InterruptSignals::received() const { return receivedSignal; }

const char* interruptName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

int interruptedStatus(int signal) { return 128 + signal; }

} // namespace pelorin
