/*
 * Reads and checks the options for painting one name without a window, then paints it as a still
 * picture or, with --timelapse, as a clip. parseSingle refuses combinations that conflict or would
 * do nothing, so runSingle can take the options as consistent. runSingle checks the destination
 * before painting. It then paints with FirstPicture or paintNameClip and writes to a named file,
 * to standard output, or under the picture's time name in the save folder, printing that path.
 * Failures are reported and return kExitFailure; a name that cannot be painted returns kExitUsage.
 */
#include "app/run_single.h"

#include "app/exit_status.h"
#include "app/output_format.h"
#include "app/run_window.h"
#include "output/clip_file.h"
#include "output/formats.h"
#include "output/output_folder.h"
#include "output/picture_file.h"
#include "output/picture_save.h"
#include "params/name_entry.h"
#include "session/first_picture.h"
#include "session/name_clip.h"
#include "system/console.h"
#include "system/stop_signals.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace painter {

Problem parseSingle(const GivenOptions& given, SingleOptions& options) {
    // The folder is always read, falling back to the default when --folder is absent; only an
    // explicit --folder is refused below with --timelapse or --output.
    if (const Problem why = parseFolder(given, options.folder)) return why;
    if (const Problem why = given.number("year", 1, 9999, options.year, "a year")) return why;
    if (const Problem why = given.format(options.format)) return why;
    options.name = given.value("name");
    options.output = given.value("output");
    if (given.isSet("timelapse")) {
        options.timelapse = given.value("timelapse");
        if (options.timelapse.isEmpty()) return QStringLiteral("--timelapse needs a file name (or -)");
        if (given.isSet("output"))
            return QStringLiteral("--timelapse writes the clip and --output the picture: give one");
        if (given.isSet("folder"))
            return QStringLiteral("--folder does nothing with --timelapse; it is where --name without --output saves");
        if (given.isSet("scale")) return QStringLiteral("--scale enlarges pictures, not clips: a clip is 700 x 525");
        // The clip format is settled here from the file name and --format together, and is kept in
        // the options so runClip need not work it out again.
        const ClipOutput clip = clipOutput(options.timelapse, options.format);
        if (clip.problem) return QStringLiteral("cannot write %1: %2").arg(options.timelapse, *clip.problem);
        options.clipFormat = clip.format;
    } else if (clipFormatNamed(options.format)) {
        return QStringLiteral("--format %1 is a clip: it goes with --timelapse, or with --names and --output-dir")
            .arg(options.format);
    }
    if (given.isSet("seconds")) {
        if (options.timelapse.isEmpty()) return QStringLiteral("--seconds goes with --timelapse");
        // The check that --seconds goes with --timelapse comes after --timelapse is read, so
        // options.timelapse is already filled in.
        if (const Problem why = given.seconds(options.seconds)) return why;
    }
    if (given.isSet("output")) {
        if (options.output.isEmpty()) return QStringLiteral("--output needs a file name");
        if (given.isSet("folder"))
            return QStringLiteral("--folder does nothing with --output; it is where --name without --output saves");
        if (const OutputFormat f = outputFormat(options.output, options.format); f.problem)
            return QStringLiteral("cannot write %1: %2").arg(options.output, *f.problem);
    }
    // Whether the output is a PDF decides the other two checks: --output card.pdf gives cardLayout
    // true and scale false, --output pic.png gives false and true, and no --output gives scale
    // false.
    const bool pdf = isPdfPath(options.output) || options.format == QLatin1String("pdf");
    if (const Problem why = given.cardLayout(pdf, options.layout)) return why;
    return given.scale(!options.output.isEmpty() && !pdf, options.scale);
}

namespace {

// Writes to standard output through the one save's device, which takes the
// bytes whole or keeps the system's reason.
int toStandardOutput(const FileWriter& write) {
    if (const Problem problem = writeToDescriptor(STDOUT_FILENO, write)) {
        report(QStringLiteral("cannot write standard output: ") + *problem);
        return kExitFailure;
    }
    // On success the status comes from stoppedStatus, as on every successful path in this file.
    return stoppedStatus();
}

// A clip of the painting, written to --timelapse.
int runClip(const SingleOptions& options, bool outputClosed) {
    const bool toStdout = options.timelapse == QLatin1String("-");
    // Found before painting, so no clip is made for a closed standard output.
    if (toStdout && outputClosed) {
        report(QStringLiteral("cannot write standard output: it is closed"));
        return kExitFailure;
    }
    if (!toStdout) {
        // Found before any painting, as for a picture.
        if (const Problem problem = outputFileProblem(options.timelapse)) {
            report(QStringLiteral("cannot write %1: %2").arg(options.timelapse, *problem));
            return kExitFailure;
        }
    }
    // The whole clip is made in memory first, so the target file is touched only once the clip
    // exists and a failed encode leaves nothing written.
    const NameClip made = paintNameClip(
        options.name, {.format = options.clipFormat, .seconds = options.seconds, .year = options.year});
    if (made.clip.problem) {
        report(QStringLiteral("cannot make the clip: ") + *made.clip.problem);
        return kExitFailure;
    }
    if (toStdout) {
        return toStandardOutput(bytesWriter(made.clip.bytes));
    }
    if (const Problem problem = writeClipFile(options.timelapse, made.clip.bytes)) {
        report(QStringLiteral("cannot write %1: %2").arg(options.timelapse, *problem));
        return kExitFailure;
    }
    return stoppedStatus();
}

}  // namespace

int runSingle(const SingleOptions& options, const ClosedStreams& closed) {
    // A name that cannot be painted is a usage error, not a failure, and is caught before either
    // the clip or the picture path.
    if (const auto reason = nameRejection(options.name)) {
        report(QStringLiteral("the name cannot be painted: ") + *reason);
        return kExitUsage;
    }
    // A clip run returns from runClip and never reaches the picture code below.
    if (!options.timelapse.isEmpty()) return runClip(options, closed.output);
    const bool toStdout = options.output == QLatin1String("-");
    // Found before any painting: a picture nobody can keep is not painted.
    if (toStdout && closed.output) {
        report(QStringLiteral("cannot write standard output: it is closed"));
        return kExitFailure;
    }
    QString path = options.output;
    if (!options.output.isEmpty() && !toStdout) {
        if (const Problem problem = outputFileProblem(options.output)) {
            report(QStringLiteral("cannot write %1: %2").arg(options.output, *problem));
            return kExitFailure;
        }
    }
    if (options.output.isEmpty())
        if (const Problem problem = makeOutputFolder(options.folder)) {
            report(*problem);
            return kExitFailure;
        }
    // Without --output the format is --format, or bmp when none is given; with --output it comes
    // from outputFormat, which parseSingle has already checked for this file.
    const QString formatName = options.output.isEmpty()
                                   ? (options.format.isEmpty() ? QStringLiteral("bmp") : options.format)
                                   : QString::fromLatin1(outputFormat(options.output, options.format).format);
    const PictureFormat* format = findPictureFormat(formatName);
    if (!format) return kExitUsage;  // refused when the arguments were read

    FirstPicture picture(options.name, {.year = options.year});
    // The picture as the file wants it: a print-ready card, or the pixels (enlarged with --scale).
    const PictureOutput output{surfaceImage(picture.surface()), options.name, options.layout, options.scale};
    // The writer captures output and format by reference, so it has to be called within this
    // function; both toStandardOutput and saveFile call it before returning.
    const FileWriter write = [&](QIODevice& device) { return format->write(device, output); };
    if (toStdout) return toStandardOutput(write);
    // The time name is shared by every picture begun in the same second: a
    // taken one gets "-2", "-3", ... and never replaces another picture.
    const SaveMode mode = options.output.isEmpty() ? SaveMode::NewName : SaveMode::Replace;
    if (options.output.isEmpty())
        path = QDir(options.folder).filePath(picture.state().imeslike + QLatin1Char('.') + format->name);
    const SaveOutcome saved = saveFile(path, mode, write);
    if (saved.problem) {
        report(QStringLiteral("cannot write %1: %2").arg(saved.path, *saved.problem));
        return kExitFailure;
    }
    // Only a save-folder picture prints its path, since its name, possibly with a suffix, is
    // chosen by saveFile; it is printed absolute with the platform's separators.
    if (options.output.isEmpty())
        out() << QDir::toNativeSeparators(QFileInfo(saved.path).absoluteFilePath()) << Qt::endl;
    return stoppedStatus();
}

}  // namespace painter
