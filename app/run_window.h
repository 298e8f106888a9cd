#pragma once
// The interactive window: the program run without the options of any other
// way of running.

#include "app/given_options.h"
#include "app/run_context.h"

#include <QString>

namespace painter {

struct WindowOptions {
    QString folder;    // where pictures are saved; also created at start-up
    int year = 2011;   // the year on the greeting
};

Problem parseWindow(const GivenOptions& given, WindowOptions& options);

// Needs the QApplication made already; returns when the window is closed.
int runWindow(const WindowOptions& options, const ClosedStreams& closed);

// The save folder of --folder, or the default one; shared with --name.
Problem parseFolder(const GivenOptions& given, QString& folder);

}  // namespace painter
