#include "batch/InterruptSignals.h"

namespace pelorin {

namespace {

// Written by the handler only, and read by the program: a handler may do nothing
// more than set a variable of this type.
volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void noteSignal(int signal) { receivedSignal = signal; }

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

InterruptSignals::InterruptSignals()
{
    receivedSignal = 0;
    install(SIGINT, previousInterrupt_);
    install(SIGTERM, previousTerminate_);
}

InterruptSignals::~InterruptSignals()
{
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
}

int InterruptSignals::received() const { return receivedSignal; }

const char* interruptName(int signal) { return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal"; }

int interruptedStatus(int signal) { return 128 + signal; }

} // namespace pelorin
