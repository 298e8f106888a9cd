#pragma once
// The ways of running the program, one row each: the options that choose it,
// the application object it needs, how its options are read and its run.
//
// Adding a way of running: a Mode bit (app/option_table.h), an options struct
// in CommandLineRequest (app/command_line.h), its file app/run_<way>.cpp with
// its parse and run functions, and a row in ways_of_running.cpp.

#include "app/command_line.h"
#include "app/option_table.h"
#include "app/given_options.h"
#include "app/run_context.h"

#include <QStringList>

#include <vector>

namespace painter {

enum class Application {
    None,      // --help, --version: no application object at all
    Window,    // QApplication on the desktop's display
    Headless,  // QGuiApplication on the offscreen platform: text is rendered, nothing shown
};

struct WayOfRunning {
    unsigned mode = 0;     // its Mode bit; 0 for --help and --version, which take no other option
    QStringList chosenBy;  // options that, all given, choose it; the first row that matches wins
    Application application = Application::Headless;
    CommandLineRequest (*parse)(const GivenOptions&) = nullptr;
    bool (*runs)(const CommandLineRequest&) = nullptr;  // whether the request is one it runs
    int (*run)(const CommandLineRequest&, const ClosedStreams&) = nullptr;
};

const std::vector<WayOfRunning>& waysOfRunning();

// The row the given options choose (the window's when none does).
const WayOfRunning& chosenWay(const GivenOptions& given);

// The row that runs `request`, which is no UsageError.
const WayOfRunning& wayToRun(const CommandLineRequest& request);

// How messages name a way of running ("--describe", "the window"), and the
// options to give for the ways of `modes` ("--names or --serve").
QString modeWord(unsigned mode);
QString goesWith(unsigned modes);

}  // namespace painter
