/*
 * One handler for SIGINT and SIGTERM records the signal and writes a byte to a pipe an event loop
 * can wait on. The first signal only records; a later one ends the process at once when
 * endAtSecond is set.
 */
#include "system/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

namespace painter {

namespace {

std::atomic<int> received{0};
std::atomic<bool> endAtSecond{false};
// The signal handler may only write to a pipe; the loop that waits reads it.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void onStopSignal(int signal) {
    // exchange returns the signal held before, so a nonzero value means this is not the first.
    if (received.exchange(signal) != 0 && endAtSecond) _exit(128 + signal);
    if (wakeWrite >= 0) {
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
    }
}

}  // namespace

void catchStopSignals(SecondStop second) {
    endAtSecond = second == SecondStop::EndsAtOnce;
    if (wakeRead < 0) {
        int ends[2];
        // O_NONBLOCK keeps the handler from blocking on a full pipe; that byte is then lost, but
        // the signal is already recorded.
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead = ends[0];
            wakeWrite = ends[1];
        }
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const std::atomic<int>& stopSignal() { return received; }

int stoppedStatus() {
    const int signal = received.load();
    return signal ? 128 + signal : 0;
}

int stopSignalDescriptor() { return wakeRead; }

}  // namespace painter
