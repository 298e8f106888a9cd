#pragma once
// Ctrl-C (SIGINT) and SIGTERM for every way of running without a window: they
// only ask the work to stop. A headless run finishes the picture in hand,
// writes nothing partial and ends with 128 + the signal's number; the web
// service answers every request it has received, then ends with 0, and a
// second signal ends it at once.

#include <atomic>

namespace painter {

enum class SecondStop {
    Waits,       // a second signal only asks again: the picture in hand is still written whole
    EndsAtOnce,  // a second signal ends the program at once with 128 + its number
};

// From now on the two signals set stopSignal() and wake stopSignalDescriptor()
// instead of ending the program. May be called again to change `second`.
void catchStopSignals(SecondStop second = SecondStop::Waits);

// The signal received, 0 while none.
const std::atomic<int>& stopSignal();

// 128 + the signal received, the exit status of a stopped run; 0 while none.
int stoppedStatus();

// Readable once a stop signal has come (a byte per signal), for an event loop
// that waits on descriptors; valid after catchStopSignals().
int stopSignalDescriptor();

}  // namespace painter
