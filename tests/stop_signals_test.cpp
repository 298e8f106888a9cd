// The one stop module: what SIGINT and SIGTERM leave behind for the run to
// see (the flag, the exit status, a byte per signal for an event loop), and
// whether a second signal waits or ends the program at once. Each case runs
// in a child process of its own, which raises the signals at itself.

#include "system/stop_signals.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <vector>

namespace painter {
namespace {

struct StopCase {
    const char* label;
    SecondStop second;
    std::vector<int> signals;
    int exitCode;  // 128 + n: ended by the handler; 28 + n: still running, having seen 128 + n
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.label; }

// Raises the case's signals; if the program is still running, exits with
// stoppedStatus() - 100 when the descriptor holds one byte per signal, with 1
// when it does not.
[[noreturn]] void raiseAndReport(const StopCase& c) {
    catchStopSignals(c.second);
    for (int signal : c.signals) std::raise(signal);
    std::vector<char> bytes(c.signals.size() + 1);
    pollfd ready{stopSignalDescriptor(), POLLIN, 0};
    const bool readable = ::poll(&ready, 1, 0) == 1;
    const ssize_t n = readable ? ::read(stopSignalDescriptor(), bytes.data(), bytes.size()) : 0;
    const bool onePerSignal =
        n == static_cast<ssize_t>(c.signals.size()) && (c.signals.empty() || bytes[n - 1] == c.signals.back());
    std::_Exit(onePerSignal ? (stoppedStatus() ? stoppedStatus() - 100 : 0) : 1);
}

class StopSignals : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignals, SetTheFlagAndWakeTheLoopOrEndAtTheSecond) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StopCase& c = GetParam();
    EXPECT_EXIT(raiseAndReport(c), ::testing::ExitedWithCode(c.exitCode), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignals,
    ::testing::Values(StopCase{"None", SecondStop::Waits, {}, 0},
                      StopCase{"CtrlC", SecondStop::Waits, {SIGINT}, 30},
                      StopCase{"Term", SecondStop::Waits, {SIGTERM}, 43},
                      // A headless run goes on to write the picture in hand; the last signal counts.
                      StopCase{"SecondWaits", SecondStop::Waits, {SIGINT, SIGTERM}, 43},
                      StopCase{"FirstOfTheService", SecondStop::EndsAtOnce, {SIGTERM}, 43},
                      // The web service drains after the first; the second ends it at once.
                      StopCase{"SecondEndsTheService", SecondStop::EndsAtOnce, {SIGTERM, SIGINT}, 130}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace painter
