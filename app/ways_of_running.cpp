/*
 * Holds the table of ways of running and the lookups over it. Templates turn each way's typed
 * parse and run functions into the plain pointers of WayOfRunning. The parse pointer wraps the
 * options into a CommandLineRequest or a UsageError, the runs pointer tests which alternative the
 * request holds, and the run pointer takes the options back out. chosenWay picks a row from the
 * given options before parsing, and wayToRun picks it again from the parsed request. modeWord and
 * goesWith build option names for messages from the same rows.
 */
#include "app/ways_of_running.h"

#include "app/exit_status.h"
#include "app/run_serve.h"
#include "system/console.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace painter {

namespace {

template <class Options, Problem (*Parse)(const GivenOptions&, Options&)>
CommandLineRequest parseAs(const GivenOptions& given) {
    // The options start default-constructed, so the struct's defaults hold for every option the
    // parse does not fill.
    Options options;
    if (const Problem why = Parse(given, options)) return UsageError{*why};
    return options;
}

template <class Request>
bool holds(const CommandLineRequest& request) {
    return std::holds_alternative<Request>(request);
}

template <class Options, int (*Run)(const Options&, const ClosedStreams&)>
int runAs(const CommandLineRequest& request, const ClosedStreams& closed) {
    // wayToRun picks this row only after holds<Options> matched, so the get finds an Options.
    return Run(std::get<Options>(request), closed);
}

// A row whose options are an `Options`, read by `Parse` and run by `Run`.
template <class Options, Problem (*Parse)(const GivenOptions&, Options&),
          int (*Run)(const Options&, const ClosedStreams&)>
WayOfRunning way(unsigned mode, QStringList chosenBy, Application application = Application::Headless) {
    return {mode, std::move(chosenBy), application, parseAs<Options, Parse>, holds<Options>, runAs<Options, Run>};
}

template <bool all>
CommandLineRequest help(const GivenOptions&) {
    return HelpRequest{all};
}

CommandLineRequest version(const GivenOptions&) { return VersionRequest{}; }

int runHelp(const CommandLineRequest& request, const ClosedStreams&) {
    const CommandLine commandLine;
    out() << (std::get<HelpRequest>(request).all ? commandLine.helpAllText() : commandLine.helpText());
    out().flush();
    return kExitOk;
}

int runVersion(const CommandLineRequest&, const ClosedStreams&) {
    out() << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion() << Qt::endl;
    return kExitOk;
}

}  // namespace

const std::vector<WayOfRunning>& waysOfRunning() {
    using enum Application;
    // Order matters because the first matching row wins: --names with --check comes before --names
    // alone, --name with --describe before --name alone, and the window row, whose empty list
    // matches anything, comes last.
    static const std::vector<WayOfRunning> ways = {
        {0, {"help-all"}, None, help<true>, holds<HelpRequest>, runHelp},
        {0, {"help"}, None, help<false>, holds<HelpRequest>, runHelp},
        {0, {"version"}, None, version, holds<VersionRequest>, runVersion},
        way<WebServerOptions, parseServe, runServe>(kServeMode, {"serve"}),
        way<ListOptions, parseList, runList>(kCheckMode, {"names", "check"}),
        way<ListOptions, parseList, runList>(kBatchMode, {"names"}),
        way<DescribeOptions, parseDescribe, runDescribe>(kDescribeMode, {"name", "describe"}),
        way<SingleOptions, parseSingle, runSingle>(kSingleMode, {"name"}),
        way<WindowOptions, parseWindow, runWindow>(kWindowMode, {}, Window),
    };
    return ways;
}

const WayOfRunning& chosenWay(const GivenOptions& given) {
    for (const WayOfRunning& way : waysOfRunning())
        if (std::all_of(way.chosenBy.begin(), way.chosenBy.end(),
                        [&](const QString& option) { return given.isSet(option); }))
            return way;
    // std::all_of over the window row's empty list is true, so the loop always returns that row at
    // the latest.
    return waysOfRunning().back();
}

const WayOfRunning& wayToRun(const CommandLineRequest& request) {
    for (const WayOfRunning& way : waysOfRunning())
        if (way.runs(request)) return way;
    return waysOfRunning().back();
}

QString modeWord(unsigned mode) {
    if (mode == kWindowMode) return QStringLiteral("the window");
    for (const WayOfRunning& way : waysOfRunning())
        if (way.mode == mode) return QStringLiteral("--") + way.chosenBy.last();
    return {};
}

QString goesWith(unsigned modes) {
    QStringList words;
    // Bits are walked from 1 up to kServeMode in order, so the words come out in bit order;
    // contains keeps one "--names" when both the batch and check bits are given.
    for (unsigned bit = 1; bit <= kServeMode; bit <<= 1) {
        if (!(modes & bit)) continue;
        for (const WayOfRunning& way : waysOfRunning()) {
            if (way.mode != bit) continue;
            // --describe and --check are chosen with --name and --names.
            const QString word = way.chosenBy.isEmpty() ? modeWord(bit) : QStringLiteral("--") + way.chosenBy.first();
            if (!words.contains(word)) words << word;
        }
    }
    return words.join(QStringLiteral(" or "));
}

}  // namespace painter
