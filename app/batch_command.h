#pragma once
// --names on the command line: reading the list, reporting refusals before
// painting, progress, Ctrl-C and SIGTERM, the summary and the manifest.

#include "app/run_list.h"
#include "session/batch_manifest.h"

namespace painter {

// `inputClosed`: standard input was closed when the program started.
int runBatchCommand(const ListOptions& request, bool inputClosed);

// What the list engine is asked for by the command line.
BatchOptions listOptions(const ListOptions& request);

// "[3/30] ana-novak.png" on standard error after each line, unless quiet; on
// a terminal one line that rewrites itself, ended before any other message.
class ListProgress {
public:
    explicit ListProgress(bool quiet);
    ~ListProgress();
    ListProgress(const ListProgress&) = delete;
    ListProgress& operator=(const ListProgress&) = delete;
    void show(int done, int total, const BatchEntry& entry);
    void end();

private:
    bool terminal_;
    bool quiet_;
    bool lineOpen_ = false;
};

// The end of every list's run: the lines that could not be written, the
// errors of the outputs that gather every picture, the manifest, the
// summary. Returns the exit status.
int reportListResult(const ListOptions& request, const BatchResult& result, const QString& listName,
                     const QStringList& outputErrors = {});

// The last line of a list's run: "painted 3 of 5 names into d; 2 could not be
// written", begun with "stopped by Ctrl-C: " after a stop signal.
struct ListSummary {
    int painted = 0;
    int total = 0;
    int kept = 0;
    int failed = 0;
    QString into;  // the pictures' folder, if any
};
void reportSummary(const ListSummary& summary);

// How many refusals or warnings are printed before "… and N more".
inline constexpr int kReportedLines = 20;

}  // namespace painter
