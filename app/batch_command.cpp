/*
 * Runs a name list from the command line. It reads the list from a file or standard input, parses
 * and plans it, and reports refused lines and lines with blanks at either end. It then either
 * stops after the check, hands card and sheet outputs to runCardBatch, or paints the plan while
 * ListProgress shows each line. Every output is checked before the first picture is painted.
 * reportListResult ends each run: it reports errors, writes the manifest, prints the summary and
 * picks the exit status. readList, listOptions and stoppedBy all read the same stopSignal(), so
 * one Ctrl-C or SIGTERM cuts short the reading, the painting and the status alike.
 */
#include "app/batch_command.h"

#include "app/card_commands.h"
#include "session/list_outputs.h"
#include "system/console.h"
#include "system/stop_signals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace painter {

namespace {

// The first kReportedLines lines, then how many more there are: a list of a
// million bad lines gives twenty-one lines of report, not seventy megabytes.
void reportSome(const QString& listName, const QStringList& lines, const char* what) {
    // Prints at most kReportedLines lines: with 25 refusals the first 20 are printed here and the
    // next branch adds "… and 5 more".
    for (qsizetype k = 0; k < std::min<qsizetype>(lines.size(), kReportedLines); ++k)
        err() << programName() << ": " << listName << ": " << lines[k] << '\n';
    if (lines.size() > kReportedLines)
        err() << programName() << ": " << listName << ": \u2026 and " << lines.size() - kReportedLines << " more "
              << what << '\n';
    // The lines end with '\n' rather than Qt::endl, so one flush sends the whole report before
    // painting begins.
    err().flush();
}

// The list's bytes, or nothing once the reason it cannot be read is reported.
std::optional<QByteArray> readList(const ListOptions& request, bool inputClosed) {
    // "-" names standard input; any other value is opened as a path.
    if (request.namesFile == QLatin1String("-")) {
        // A closed standard input is reported without trying to read it.
        if (inputClosed) {
            err() << programName() << ": cannot read standard input: it is closed" << Qt::endl;
            return std::nullopt;
        }
        // The read watches the stop signal, so Ctrl-C ends a read that is waiting on a terminal or
        // a pipe.
        ReadBytes read = readToEnd(STDIN_FILENO, {}, &stopSignal());
        if (!read.problem) return std::move(read.bytes);
        // A stopped read prints nothing here; runBatchCommand sees stoppedStatus() and reports the
        // stop instead.
        if (!read.stopped) err() << programName() << ": cannot read standard input: " << *read.problem << Qt::endl;
        return std::nullopt;
    }
    // A plain open and blocking reads: a named pipe, /dev/stdin or a process
    // substitution is read to its end like a file.
    const int fd = ::open(QFile::encodeName(request.namesFile).constData(), O_RDONLY | O_CLOEXEC);
    ReadBytes read =
        fd >= 0 ? readToEnd(fd, {}, &stopSignal()) : ReadBytes{{}, QString::fromLocal8Bit(std::strerror(errno))};
    // Closed only when the open succeeded, whether or not the read did.
    if (fd >= 0) ::close(fd);
    if (!read.problem) return std::move(read.bytes);
    // A read ended by a stop signal is not an error of the file.
    if (read.stopped) return std::nullopt;
    err() << programName() << ": cannot read " << request.namesFile << ": " << *read.problem << Qt::endl;
    return std::nullopt;
}

// "stopped by Ctrl-C: " when a stop signal came, for the summary's start.
QString stoppedBy() {
    // Zero means no stop signal came; any signal other than SIGINT is named SIGTERM.
    const int signal = stopSignal().load();
    if (!signal) return {};
    return QStringLiteral("stopped by %1: ")
        .arg(signal == SIGINT ? QStringLiteral("Ctrl-C") : QStringLiteral("SIGTERM"));
}

}  // namespace

void reportSummary(const ListSummary& summary) {
    // For painted 3, total 5, kept 0, failed 2 and into "d" this prints "painted 3 of 5 names into
    // d; 2 could not be written". The kept part appears only when something was kept.
    err() << programName() << ": " << stoppedBy() << "painted " << summary.painted << " of " << summary.total
          << " names";
    if (summary.kept) err() << " (kept " << summary.kept << " already there)";
    if (!summary.into.isEmpty()) err() << " into " << QDir::toNativeSeparators(summary.into);
    if (summary.failed) err() << "; " << summary.failed << " could not be written";
    err() << Qt::endl;
}

BatchOptions listOptions(const ListOptions& request) {
    BatchOptions options;
    options.outputDir = request.outputDir;
    options.extension = request.format;
    options.clipSeconds = request.seconds;
    // A jobs count of zero or less means one worker per ideal thread.
    options.workers = request.jobs > 0 ? request.jobs : QThread::idealThreadCount();
    options.skipExisting = request.skipExisting;
    options.noClobber = request.noClobber;
    options.shardIndex = request.shardIndex;
    options.shardCount = request.shardCount;
    options.year = request.year;
    options.scale = request.scale;
    options.layout = request.layout;
    // The painting shares the process's stop signal, so Ctrl-C ends the run between pictures.
    options.stop = &stopSignal();
    return options;
}

// Decided once: only a terminal on standard error gets the self-rewriting line.
ListProgress::ListProgress(bool quiet) : terminal_(isatty(STDERR_FILENO) == 1), quiet_(quiet) {}

// Ending in the destructor closes an open progress line even on an early return.
ListProgress::~ListProgress() { end(); }

void ListProgress::show(int done, int total, const BatchEntry& entry) {
    if (quiet_) return;
    const QString line = QStringLiteral("[%1/%2] %3")
                             .arg(done, QString::number(total).size())
                             .arg(total)
                             .arg(entry.file.isEmpty() ? entry.name : QFileInfo(entry.file).fileName());
    if (terminal_) {
        // One line that rewrites itself; cleared to its end so a shorter name leaves no tail.
        err() << '\r' << line << "\x1b[K";
        // The line now has no newline; end() must add one before any other message.
        lineOpen_ = true;
    } else {
        err() << line << '\n';
    }
    err().flush();
}

void ListProgress::end() {
    // Safe to call twice: the second call finds lineOpen_ false.
    if (lineOpen_) err() << '\n';
    lineOpen_ = false;
}

int reportListResult(const ListOptions& request, const BatchResult& result, const QString& listName,
                     const QStringList& outputErrors) {
    // Failures to write come after the refusals, which were reported already.
    const qsizetype refused = std::count_if(result.entries.begin(), result.entries.end(), [](const BatchEntry& e) {
        return e.status == BatchEntry::Status::Refused;
    });
    for (qsizetype k = refused; k < result.errors.size(); ++k)
        err() << programName() << ": " << listName << ": " << result.errors[k] << '\n';
    for (const QString& e : outputErrors) err() << programName() << ": " << listName << ": " << e << '\n';

    bool manifestFailed = false;
    // No manifest is written unless one was asked for; a failure to write it fails the run but
    // does not stop the summary.
    if (!request.manifest.isEmpty()) {
        if (const Problem error = writeManifest(request.manifest, result.entries)) {
            err() << programName() << ": cannot write the manifest " << request.manifest << ": " << *error << '\n';
            manifestFailed = true;
        }
    }
    // Failed entries are counted here for the summary; kept entries come from result.kept.
    const int failed =
        static_cast<int>(std::count_if(result.entries.begin(), result.entries.end(),
                                       [](const BatchEntry& e) { return e.status == BatchEntry::Status::Failed; }));
    reportSummary({result.painted, result.total, result.kept, failed, request.outputDir});
    // A stop signal's status (130 or 143) wins over success and failure alike.
    if (const int stopped = stoppedStatus()) return stopped;
    // Any write error, output error or manifest failure makes the exit status kExitFailure.
    return result.errors.isEmpty() && outputErrors.isEmpty() && !manifestFailed ? kExitOk : kExitFailure;
}

int runBatchCommand(const ListOptions& request, bool inputClosed) {
    const bool check = request.check;
    const BatchOptions options = listOptions(request);
    const QString listName =
        request.namesFile == QLatin1String("-") ? QStringLiteral("standard input") : request.namesFile;
    std::optional<QByteArray> text = readList(request, inputClosed);
    // Checked before the read's result: a stop during reading is reported as "nothing painted",
    // not as a read error.
    if (const int stopped = stoppedStatus()) {
        err() << programName() << ": " << stoppedBy() << "nothing painted" << Qt::endl;
        return stopped;
    }
    if (!text) return kExitFailure;
    const QList<NameLine> names = parseNameList(*text);
    // The raw bytes are freed once parsed; a long list is not kept twice.
    text.reset();

    // The one plan of every way of painting a list: every line checked and every file named.
    BatchPlan plan = planNameList(names, options);
    reportSome(listName, plan.refusals, "lines refused");
    reportSome(listName, plan.warnings, "lines with leading or trailing blanks");
    // --check ends after planning. Only refusals fail it; lines with blanks at either end are only
    // warnings.
    if (check) {
        err() << programName() << ": checked " << plan.entries.size() << " names: " << plan.refusals.size()
              << " refused" << Qt::endl;
        return plan.refusals.isEmpty() ? kExitOk : kExitFailure;
    }
    // Every output, before the first picture: a run that cannot end well does not begin.
    const ListRoles roles{request.namesFile, request.outputDir, request.output, request.sheet, request.manifest};
    // Checks every output role at once, such as the output folder, the PDF, the sheet and the
    // manifest, against the list and the plan.
    if (const Problem problem = listOutputsProblem(roles, plan)) {
        err() << programName() << ": " << *problem << Qt::endl;
        return kExitFailure;
    }
    // A PDF or a sheet takes the run over, with the plan already checked.
    if (!request.output.isEmpty() || !request.sheet.isEmpty()) return runCardBatch(request, plan, listName);

    ListProgress progress(request.quiet);
    // A copy, so the progress callback is added only to the painting's options.
    BatchOptions painting = options;
    painting.progress = [&progress](int done, int total, const BatchEntry& e) { progress.show(done, total, e); };
    const BatchResult result = paintPlan(std::move(plan), painting);
    // Ends the progress line before reportListResult, so the summary starts on its own line.
    progress.end();
    return reportListResult(request, result, listName);
}

}  // namespace painter
