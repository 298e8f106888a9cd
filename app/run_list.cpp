/*
 * Reads the options of the --names way into ListOptions and hands them to runBatchCommand.
 * parseList reads the year, format, list file, quiet and shard first, then stops for --check.
 * Otherwise parseOutputs decides where the pictures go and refuses combinations that cannot be
 * made, and then jobs, skip-existing, no-clobber and the manifest are read. Each step returns the
 * first Problem it meets, so only one reason is reported.
 */
#include "app/run_list.h"

#include "app/batch_command.h"
#include "output/formats.h"
#include "session/batch_manifest.h"

namespace painter {

namespace {

// --shard k/n: two whole numbers with 0 <= k < n.
Problem parseShard(const GivenOptions& given, ListOptions& options) {
    if (!given.isSet("shard")) return std::nullopt;
    // Split on '/', so '0/4' gives index 0 of 4 shards; '3' or '1/2/3' do not make two parts, both
    // ok flags stay false and the text is refused.
    const QStringList parts = given.value("shard").split(QLatin1Char('/'));
    bool okK = false, okN = false;
    if (parts.size() == 2) {
        options.shardIndex = parts[0].toInt(&okK);
        options.shardCount = parts[1].toInt(&okN);
    }
    // '4/4' reads as numbers but is refused because the index must be below the count; the fields
    // may already hold the refused numbers when the Problem is returned.
    if (!okK || !okN || options.shardCount < 1 || options.shardIndex < 0 || options.shardIndex >= options.shardCount)
        return QStringLiteral("--shard takes k/n with 0 <= k < n, like 0/4, not '%1'").arg(given.value("shard"));
    return std::nullopt;
}

// What the list is painted into: a folder, one document, a sheet, and how they go together.
Problem parseOutputs(const GivenOptions& given, ListOptions& options) {
    if (!given.isSet("output-dir") && !given.isSet("output") && !given.isSet("sheet"))
        return QStringLiteral("--names needs --output-dir <dir> for the pictures, --output <file.pdf> for one "
                              "document of every card, or --sheet <file> (or --check)");
    options.outputDir = given.value("output-dir");
    if (given.isSet("output-dir") && options.outputDir.isEmpty()) return QStringLiteral("--output-dir needs a folder name");
    options.output = given.value("output");
    options.sheet = given.value("sheet");
    if (given.isSet("output") || given.isSet("sheet")) {
        // A document or a sheet is made whole in one go: nothing to resume, shard or list line by line.
        for (const char* name : {"skip-existing", "no-clobber", "manifest", "shard"})
            if (given.isSet(name))
                return QStringLiteral("--%1 goes with pictures in --output-dir, not with a PDF document or a contact "
                                      "sheet")
                    .arg(QLatin1String(name));
    }
    // An empty format from given.format falls back to png before any clip or PDF test reads it.
    if (options.format.isEmpty()) options.format = QStringLiteral("png");
    if (clipFormatNamed(options.format)) {
        if (given.isSet("output") || given.isSet("sheet"))
            return QStringLiteral("--format %1 makes a clip per name in --output-dir, not a PDF document or a "
                                  "contact sheet")
                .arg(options.format);
        if (given.isSet("scale")) return QStringLiteral("--scale enlarges pictures, not clips: a clip is 700 x 525");
    }
    // --seconds is read only after the clip test, so a picture format given with --seconds is
    // refused before its value is looked at.
    if (given.isSet("seconds")) {
        if (!clipFormatNamed(options.format))
            return QStringLiteral("--seconds goes with clips: --format mp4 or --format webp");
        if (const Problem why = given.seconds(options.seconds)) return why;
    }
    const bool pdfFormat = options.format == QLatin1String("pdf");
    if (!options.output.isEmpty()) {
        if (!isPdfPath(options.output))
            return QStringLiteral("with --names, --output is one PDF of every card: a .pdf file, not '%1'")
                .arg(options.output);
        if (!options.outputDir.isEmpty()) return QStringLiteral("--output and --output-dir exclude each other with --names");
    }
    // Page options are allowed with one PDF document or with --format pdf into the folder;
    // otherwise cardLayout refuses them.
    if (const Problem why = given.cardLayout(!options.output.isEmpty() || pdfFormat, options.layout)) return why;
    if (given.isSet("sheet") && !formatOfPath(options.sheet))
        return QStringLiteral("--sheet is a %1 file, not '%2'").arg(formatNames(true), options.sheet);
    // --scale is allowed only for non-PDF pictures into --output-dir; clip formats given with
    // --scale were already refused above with their own reason.
    return given.scale(!options.outputDir.isEmpty() && !pdfFormat, options.scale);
}

}  // namespace

Problem parseList(const GivenOptions& given, ListOptions& options) {
    // Year and format come first, because parseOutputs relies on options.format already being
    // lowered by given.format.
    if (const Problem why = given.number("year", 1, 9999, options.year, "a year")) return why;
    if (const Problem why = given.format(options.format)) return why;
    options.check = given.isSet("check");
    options.namesFile = given.value("names");
    if (options.namesFile.isEmpty()) return QStringLiteral("--names needs a file name (or -)");
    options.quiet = given.isSet("quiet");
    if (const Problem why = parseShard(given, options)) return why;
    // With --check nothing more is read, so output, jobs and manifest options given along with it
    // are not checked.
    if (options.check) return std::nullopt;

    if (const Problem why = parseOutputs(given, options)) return why;
    // Left at 0 when --jobs is absent, which ListOptions takes as one worker per core.
    if (const Problem why = given.number("jobs", 1, 256, options.jobs)) return why;
    options.skipExisting = given.isSet("skip-existing");
    options.noClobber = given.isSet("no-clobber");
    if (options.skipExisting && options.noClobber)
        return QStringLiteral("--skip-existing and --no-clobber exclude each other");
    if (given.isSet("manifest")) {
        options.manifest = given.value("manifest");
        if (const Problem problem = manifestProblem(options.manifest))
            return QStringLiteral("--manifest %1: %2").arg(options.manifest, *problem);
    }
    return std::nullopt;
}

// Of the closed streams, only standard input's flag is passed on to runBatchCommand.
int runList(const ListOptions& options, const ClosedStreams& closed) { return runBatchCommand(options, closed.input); }

}  // namespace painter
