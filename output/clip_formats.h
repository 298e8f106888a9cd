#pragma once
// The formats a clip of the painting can be written in, in one table beside
// the pictures' (formats.h): the word that names a format (--format, the web's
// format=, a file's extension), the content type it is served with, its frame
// rate, its encoder and how a file of it already there is known to be whole.
// Adding a clip format is adding its encoder and one row to the table in
// clip_formats.cpp.

#include "output/clip_encoder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace painter {

enum class ClipFormat { mp4, webp };

struct ClipFormatRow {
    ClipFormat format;
    QString name;            // lower case, as --format and a file's extension spell it
    QByteArray contentType;  // "video/mp4", "image/webp"
    // Frames a second: a video plays smoothly at 25; an animated picture
    // repeats every frame whole in its file, so it takes fewer.
    int fps;
    MadeEncoder (*makeEncoder)(int fps, int width, int height);
    // Whether the file at `path` is a whole clip of this format.
    bool (*complete)(const QString& path);
};

// Every clip format, in the order messages list them.
const std::vector<ClipFormatRow>& clipFormatTable();
const ClipFormatRow& clipFormatRow(ClipFormat format);

// "mp4", "webp".
QStringList clipFormats();
// The format an extension or --format names (any case), or none.
std::optional<ClipFormat> clipFormatNamed(const QString& name);
inline QString clipExtension(ClipFormat format) { return clipFormatRow(format).name; }
inline QByteArray clipContentType(ClipFormat format) { return clipFormatRow(format).contentType; }
inline int clipFps(ClipFormat format) { return clipFormatRow(format).fps; }

// An encoder of `format` at `fps` frames a second for pictures of
// width x height pixels, or the reason there is none.
MadeEncoder makeClipEncoder(ClipFormat format, int fps, int width, int height);

}  // namespace painter
