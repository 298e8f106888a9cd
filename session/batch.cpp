/*
 * Turns a list of names into pictures in three stages: split the text into numbered lines, plan
 * each line (refusals, file names, shard, files already there), then paint the pending lines on a
 * worker pool. PlanPainting keeps a queue of futures in submission order, so results come back in
 * the list's order however the workers finish. The counters submitted_ and handed_ both index
 * lines_, and handed_ always trails submitted_ by the queue's length. Calls go in a fixed order:
 * construct, call next() until it gives nothing, then finish() once, which moves the entries out.
 */
#include "session/batch.h"

#include "output/clip_file.h"
#include "output/clip_formats.h"
#include "output/formats.h"
#include "output/picture_file.h"
#include "output/picture_save.h"
#include "output/upscale.h"
#include "params/name_entry.h"
#include "params/name_text.h"
#include "raster/surface_text.h"
#include "session/first_picture.h"
#include "session/name_clip.h"
#include "system/worker_pool.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace painter {

QList<NameLine> parseNameList(const QByteArray& text) {
    QList<NameLine> names;
    int line = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        QByteArrayView bytes(text.constData() + start, end - start);
        start = end + 1;
        ++line;
        if (bytes.endsWith('\r')) bytes.chop(1);
        const std::optional<QString> strict = strictUtf8(bytes);
        // A line that is not strict UTF-8 is still decoded, with replacement characters, so its
        // refusal can show something readable.
        const QString name = strict ? *strict : QString::fromUtf8(bytes);
        if (name.trimmed().isEmpty()) continue;
        names.append({line, name, strict.has_value()});
    }
    return names;
}

QList<NameLine> readNameList(QIODevice& device) { return parseNameList(device.readAll()); }

// Bytes are cleared when the read is stopped or a limit is passed, so the caller never works on
// part of a list. A read error keeps the bytes read before it.
ReadBytes readToEnd(int fd, const ReadLimits& limits, const std::atomic<int>* stop) {
    ReadBytes read;
    qsizetype lines = 0;
    char buffer[65536];
    for (;;) {
        if (stop && stop->load() != 0) {
            read.stopped = true;
            read.problem = QStringLiteral("stopped");
            read.bytes.clear();
            return read;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            // Newlines are counted before the chunk is appended, so the limit test covers the
            // whole chunk. A last line without "\n" is not counted.
            lines += std::count(buffer, buffer + got, '\n');
            if (read.bytes.size() + got > limits.maxBytes || lines > limits.maxLines) {
                read.problem =
                    read.bytes.size() + got > limits.maxBytes
                        ? QStringLiteral("a list is at most %1 MiB; this one is longer").arg(limits.maxBytes >> 20)
                        : QStringLiteral("a list is at most %1 lines; this one is longer").arg(limits.maxLines);
                read.bytes.clear();
                return read;
            }
            read.bytes.append(buffer, got);
        } else if (got == 0) {
            return read;
        } else if (errno != EINTR) {
            // EINTR goes round the loop and reads again; any other error ends the read with the
            // system's message.
            read.problem = QString::fromLocal8Bit(std::strerror(errno));
            return read;
        }
    }
}

QString PictureFileNames::next(const QString& name, const QString& extension) {
    QString stem = name;
    // Spaces are turned into "-" before leading dashes are stripped, so leading blanks go as well.
    // " Ana" and "Ana" both give "Ana", and the second becomes "Ana-2.png".
    stem.replace(QLatin1Char(' '), QLatin1Char('-'));
    while (stem.startsWith(QLatin1Char('-'))) stem.remove(0, 1);
    if (stem.isEmpty()) stem = QStringLiteral("prazno");
    // The count is keyed on the cleaned stem, not on the raw name.
    const int count = ++seen_[stem];
    if (count > 1) stem += QLatin1Char('-') + QString::number(count);
    return stem + QLatin1Char('.') + extension;
}

QString statusText(BatchEntry::Status status) {
    switch (status) {
    case BatchEntry::Status::Pending: return QStringLiteral("pending");
    case BatchEntry::Status::Painted: return QStringLiteral("painted");
    case BatchEntry::Status::Kept: return QStringLiteral("kept");
    case BatchEntry::Status::Refused: return QStringLiteral("refused");
    case BatchEntry::Status::Failed: return QStringLiteral("failed");
    case BatchEntry::Status::NotPainted: return QStringLiteral("not painted");
    }
    return {};
}

namespace {

// Saves are atomic, so a file under a picture's name is whole unless
// something else wrote it; its format's own test says whether it is.
bool completePicture(const QString& path, const BatchOptions& options) {
    // Clip formats use their own completeness test. An unknown extension counts as incomplete, so
    // its file is never kept.
    if (const auto clip = clipFormatNamed(options.extension)) return completeClipFile(path, *clip);
    const PictureFormat* format = findPictureFormat(options.extension);
    if (!format) return false;
    // Only raster formats are written scaled: at scale 2 a .png is expected at twice the width and
    // twice the height, while other formats are checked at the base size.
    const QSize size = QSize(Surface::kPictureWidth, Surface::kPictureHeight) * (format->raster ? options.scale : 1);
    return format->complete(path, size);
}

// One line, painted as the first picture after start-up, written to `path`
// when it has one; its picture kept when `keep`.
PlanPainting::Done paintLine(const QString& name, const QString& path, const BatchOptions& options, bool fieldAhead,
                             bool keep) {
    // NoReplace still applies at save time, so a file that appears after planning is not
    // overwritten under --no-clobber.
    const SaveMode mode = options.noClobber ? SaveMode::NoReplace : SaveMode::Replace;
    if (const auto clip = clipFormatNamed(options.extension)) {
        const NameClip made =
            paintNameClip(name, {.format = *clip, .seconds = options.clipSeconds, .year = options.year,
                                 .fieldAhead = fieldAhead});
        // Clip pictures are never handed back, whatever `keep` says; with no path, nothing is
        // saved.
        if (made.clip.problem || path.isEmpty()) return {made.clip.problem, made.brushMode, {}};
        const SaveOutcome saved = saveFile(path, mode, bytesWriter(made.clip.bytes));
        return {saved.problem, made.brushMode, {}};
    }
    FirstPicture picture(name, {.year = options.year, .fieldAhead = fieldAhead});
    // The brush mode is read from the state after FirstPicture has painted.
    const int brushMode = static_cast<int>(picture.state().nac);
    QImage image = surfaceImage(picture.surface());
    if (path.isEmpty()) return {std::nullopt, brushMode, keep ? std::move(image) : QImage()};
    const PictureFormat* format = findPictureFormat(options.extension);
    if (!format) return {QStringLiteral("no format %1").arg(options.extension), brushMode, {}};
    const PictureOutput output{image, name, options.layout, options.scale};
    const SaveOutcome saved = saveFile(path, mode, [&](QIODevice& device) { return format->write(device, output); });
    return {saved.problem, brushMode, keep ? std::move(image) : QImage()};
}

bool hasOuterBlanks(const QString& name) {
    return name.startsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(' '));
}

}  // namespace

BatchPlan planNameList(const QList<NameLine>& names, const BatchOptions& options) {
    BatchPlan plan;
    // File names are given to every valid line before the shard filter, so a repeated name gets
    // the same "-2" suffix in every shard.
    PictureFileNames fileNames;  // over the whole list, so every shard names a line alike
    const int shards = std::max(1, options.shardCount);
    for (const NameLine& n : names) {
        const Problem why = n.validUtf8 ? nameRejection(n.name) : Problem(QString::fromLatin1(kNotValidUtf8));
        const QString picture = why ? QString() : fileNames.next(n.name, options.extension);
        const QString file =
            picture.isEmpty() || options.outputDir.isEmpty() ? QString() : QDir(options.outputDir).filePath(picture);
        if (n.line % shards != options.shardIndex) continue;
        BatchEntry entry;
        entry.line = n.line;
        entry.name = n.name;
        entry.file = file;
        if (why) {
            entry.status = BatchEntry::Status::Refused;
            entry.reason = *why;
        } else if (QFileInfo::exists(file) && options.skipExisting && completePicture(file, options)) {
            entry.status = BatchEntry::Status::Kept;
        } else if (QFileInfo::exists(file) && options.noClobber) {
            entry.status = BatchEntry::Status::Refused;
            entry.reason = QStringLiteral("%1 exists already (--no-clobber)").arg(file);
        }
        // Refused lines go to refusals. Only lines that will be painted or kept are warned about
        // their blanks.
        if (entry.status == BatchEntry::Status::Refused)
            plan.refusals << QStringLiteral("line %1: %2").arg(n.line).arg(entry.reason);
        else if (hasOuterBlanks(n.name))
            plan.warnings << QStringLiteral(
                                 "line %1: leading or trailing blanks are part of the name '%2' "
                                 "and change its picture")
                                 .arg(n.line)
                                 .arg(n.name);
        plan.entries.append(std::move(entry));
    }
    return plan;
}

PlanPainting::PlanPainting(BatchPlan plan, const BatchOptions& options, bool keepPictures)
    : plan_(std::move(plan)), options_(options), keepPictures_(keepPictures) {
    // The errors start as the plan's refusals; failures of painting are appended after them.
    result_.errors = plan_.refusals;
    result_.total = static_cast<int>(plan_.entries.size());
    for (qsizetype k = 0; k < plan_.entries.size(); ++k) {
        if (plan_.entries[k].status == BatchEntry::Status::Pending) lines_.push_back(k);
        if (plan_.entries[k].status == BatchEntry::Status::Kept) ++result_.kept;
    }
    // With no pending line, no pool is made. next() then returns nothing without touching pool_,
    // and finish() tests pool_ before stopping it.
    if (lines_.empty()) return;
    const int workers = std::max(1, std::min(options_.workers, pending()));
    // The field is computed ahead only when one worker paints, unless the option says otherwise.
    // Workers are clamped to 1..pending(): 8 workers for 3 lines gives 3.
    fieldAhead_ = options_.fieldAhead.value_or(workers == 1);
    // Lines are handed over in order, so a slow picture holds back the ones
    // after it: many lines ahead when only their outcome waits, a few per
    // worker when each holds its picture.
    ahead_ = static_cast<std::size_t>(workers) * (keepPictures_ ? 2 : 16);
    captionFont(12);  // the font database is set up once, before any worker uses it
    pool_ = std::make_unique<WorkerPool>(workers, WorkerPool::kUnbounded, options_.stop);
}

PlanPainting::~PlanPainting() = default;

std::optional<PlanPainting::Line> PlanPainting::next() {
    // Lines are topped up to ahead_ before each wait. Once the pool is stopped, no new line is
    // submitted.
    while (submitted_ < lines_.size() && inFlight_.size() < ahead_ && !pool_->stopped()) {
        const BatchEntry& e = plan_.entries.at(lines_[submitted_++]);
        // The name and path by value: the list stays on this thread.
        inFlight_.push_back(pool_->submit(
            [name = e.name, file = e.file, options = &options_, fieldAhead = fieldAhead_, keep = keepPictures_] {
                return paintLine(name, file, *options, fieldAhead, keep);
            }));
    }
    if (inFlight_.empty()) return std::nullopt;
    std::future<Done> front = std::move(inFlight_.front());
    inFlight_.pop_front();
    // The oldest future always belongs to lines_[handed_], because futures are queued in the same
    // order submitted_ advanced.
    const qsizetype entry = lines_[handed_++];
    std::optional<Done> done = resultOf(front);
    if (!done) return std::nullopt;  // dropped by a stop; finish() waits for the lines still in hand
    // The picture is moved out before record(), so the entry never holds an image.
    QImage picture = std::move(done->picture);
    record(entry, std::move(*done));
    const BatchEntry& e = plan_.entries.at(entry);
    // Progress gets the count handed over so far and the number of pending lines.
    if (options_.progress) options_.progress(static_cast<int>(handed_), pending(), e);
    return Line{&e, std::move(picture)};
}

void PlanPainting::record(qsizetype entry, Done done) {
    BatchEntry& e = plan_.entries[entry];
    e.brushMode = done.brushMode;
    if (!done.problem) {
        e.status = BatchEntry::Status::Painted;
        return;
    }
    e.status = BatchEntry::Status::Failed;
    e.reason = *done.problem;
    // Each failure becomes "line N: file: reason" in the result's errors.
    result_.errors << QStringLiteral("line %1: %2: %3").arg(e.line).arg(e.file, e.reason);
}

BatchResult PlanPainting::finish(const Problem& gathered) {
    // Lines in hand finish and are written; the rest are not begun.
    if (pool_) pool_->stop();
    for (; !inFlight_.empty(); inFlight_.pop_front()) {
        const qsizetype entry = lines_[handed_++];
        if (std::optional<Done> done = resultOf(inFlight_.front())) record(entry, std::move(*done));
    }
    const bool stopped = options_.stop && options_.stop->load() != 0;
    for (BatchEntry& e : plan_.entries) {
        // Without a stop, a failed gathering output fails every painted line with its reason.
        // After a stop, only lines without a file of their own become NotPainted, since they exist
        // nowhere else.
        if (e.status == BatchEntry::Status::Painted && gathered) {
            if (stopped && e.file.isEmpty()) {
                e.status = BatchEntry::Status::NotPainted;
            } else if (!stopped) {
                e.status = BatchEntry::Status::Failed;
                e.reason = *gathered;
            }
        }
        if (e.status == BatchEntry::Status::Painted) ++result_.painted;
        // Lines never submitted, or dropped by the stop, end as NotPainted and mark the batch
        // interrupted. For example, stopping after 3 of 10 lines leaves 7 NotPainted.
        if (e.status != BatchEntry::Status::Pending) continue;
        e.status = BatchEntry::Status::NotPainted;
        result_.interrupted = true;
    }
    result_.entries = std::move(plan_.entries);
    // result_ and the entries are moved out, so the object holds nothing useful after this call.
    return std::move(result_);
}

BatchResult paintPlan(BatchPlan plan, const BatchOptions& options) {
    PlanPainting painting(std::move(plan), options);
    // Pictures are not kept here, so next() only drives the painting and writing.
    while (painting.next()) {
    }
    return painting.finish();
}

BatchResult paintNameList(const QList<NameLine>& names, const BatchOptions& options) {
    return paintPlan(planNameList(names, options), options);
}

}  // namespace painter
