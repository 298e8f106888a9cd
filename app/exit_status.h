#pragma once
// The program's exit statuses, the same for every way of running.

namespace painter {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailure = 1,  // the work could not be done (a file could not be written, a line was refused)
    kExitUsage = 2,    // the arguments ask for something impossible (a rejected name, a wrong option)
    // Stopped by a signal: 128 + its number (130 for SIGINT, 143 for SIGTERM), see stoppedStatus().
};

}  // namespace painter
