/*
 * Paints a list's pictures in one pass for a PDF of cards, a contact sheet, or both. PlanPainting
 * yields the plan's pictures one by one through take, which also keeps a thumbnail of each for the
 * sheet. With a PDF, the writer pulls the cards through the document's callback; without one, a
 * loop drains the pictures. The sheet is written afterwards unless a stop came. Errors of both
 * outputs, or the stop, go into painting.finish and reportListResult.
 */
#include "app/card_commands.h"

#include "app/batch_command.h"
#include "output/card_pdf.h"
#include "output/contact_sheet.h"
#include "output/picture_save.h"
#include "system/console.h"
#include "system/stop_signals.h"

#include <QFileInfo>
#include <QTextStream>

namespace painter {

int runCardBatch(const ListOptions& request, const BatchPlan& plan, const QString& listName) {
    const bool fromStdin = request.namesFile == QLatin1String("-");
    // A list read from standard input gets a fixed title; a file gets its name without the last
    // suffix, so "razred.txt" gives "razred".
    const QString title = fromStdin ? QStringLiteral("Voščilnice") : QFileInfo(request.namesFile).completeBaseName();
    const auto stopped = [] { return stopSignal().load() != 0; };

    ListProgress progress(request.quiet);
    BatchOptions options = listOptions(request);
    options.progress = [&progress](int done, int total, const BatchEntry& e) { progress.show(done, total, e); };
    PlanPainting painting(plan, options, true);
    // With nothing left to paint, no empty PDF or sheet is written and the run fails.
    if (painting.pending() == 0) {
        // An empty document or sheet would only hide that nothing could be painted.
        err() << programName() << ": " << listName << ": no name to paint, nothing written" << Qt::endl;
        return kExitFailure;
    }
    // The thumbnail size depends on the sheet option and on how many pictures will be painted.
    const QSize thumbnailSize = sheetThumbnailSize(request.sheet, painting.pending());
    QList<SheetEntry> sheet;

    // The next picture of the list, gone to the sheet too; none once a stop signal came.
    auto take = [&]() -> QImage {
        // A null image is the end for both the PDF writer and the draining loop.
        if (stopped()) return {};
        std::optional<PlanPainting::Line> line = painting.next();
        if (!line) return {};
        if (!request.sheet.isEmpty())
            sheet << SheetEntry{line->entry->name, sheetThumbnail(line->picture, thumbnailSize)};
        // The picture is moved out only after its thumbnail is made from it.
        return std::move(line->picture);
    };

    QStringList errors;  // of the document and the sheet
    if (!request.output.isEmpty()) {
        // One document: the PDF writer asks for the cards in order. Stopped, it is not kept.
        const CardDocument document{title, request.layout, painting.pending(), [&](int) { return take(); }};
        const Problem problem = saveFile(request.output, SaveMode::Replace, [&](QIODevice& device) -> Problem {
                                    if (Problem drawn = writeCardPdf(device, document)) return drawn;
                                    // After a stop the writer's success is turned into a problem,
                                    // so the half-made document is not kept.
                                    if (stopped()) return QStringLiteral("stopped");
                                    return std::nullopt;
                                }).problem;
        // A failure after a stop goes unreported, since the summary already says the run was
        // stopped.
        if (problem && !stopped()) errors << QStringLiteral("%1: %2").arg(request.output, *problem);
    } else {
        // Without a PDF, the pictures are only painted, and thumbnailed when a sheet is asked for.
        while (!take().isNull()) {
        }
    }
    // After a stop the sheet would be partial, so it is not written.
    if (!request.sheet.isEmpty() && !stopped()) {
        if (const Problem problem = writeContactSheet(request.sheet, sheet, title))
            errors << QStringLiteral("%1: %2").arg(request.sheet, *problem);
    }
    progress.end();
    // A stop gives "stopped"; otherwise the output errors joined with "; " (such as "a.pdf: …;
    // s.png: …"), or nothing when there were none.
    const Problem notWritten = stopped()           ? Problem(QStringLiteral("stopped"))
                               : errors.isEmpty() ? std::nullopt
                                                  : Problem(errors.join(QStringLiteral("; ")));
    // The errors go in as outputErrors too, so they are printed and make the exit status
    // kExitFailure.
    return reportListResult(request, painting.finish(notWritten), listName, errors);
}

}  // namespace painter
