#pragma once
// The program's command line. Without options it opens the window; options
// choose other ways of running it (app/ways_of_running.h), and the command
// line parses into the options of the way chosen, one struct per way.

#include "app/run_describe.h"
#include "app/run_list.h"
#include "app/run_single.h"
#include "app/run_window.h"
#include "web/web_server.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <variant>

namespace painter {

struct UsageError {
    QString error;  // why the arguments cannot be run
};
struct HelpRequest {
    bool all = false;  // --help-all: also Qt's window options
};
struct VersionRequest {};

// What the arguments ask for: a usage error, or the options of one way of
// running. A list (--names) with and without --check is one ListOptions.
using CommandLineRequest = std::variant<UsageError, HelpRequest, VersionRequest, WindowOptions, SingleOptions,
                                        DescribeOptions, ListOptions, WebServerOptions>;

class CommandLine {
public:
    CommandLine();

    // `arguments` includes the program name first, as QCoreApplication::arguments().
    // Needs no application object, so it can decide which one to create.
    CommandLineRequest parse(const QStringList& arguments);

    // Made before any application object exists, so the program is named here.
    QString helpText() const {
        return parser_.helpText().replace(QLatin1String("<executable_name>"), QLatin1String("painter"));
    }
    QString helpAllText() const;

private:
    QCommandLineParser parser_;
};

}  // namespace painter
