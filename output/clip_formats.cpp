/*
 * Keeps one table of clip formats and answers every lookup from it: a row by enumerator, a format
 * by name in any case, the list of names, and an encoder made by the row's own function.
 */
#include "output/clip_formats.h"

#include "output/clip_file.h"

namespace painter {

const std::vector<ClipFormatRow>& clipFormatTable() {
    // A function-local static is built on first use, so the table already exists when code in
    // another file first asks for it.
    static const std::vector<ClipFormatRow> table = {
        {ClipFormat::mp4, QStringLiteral("mp4"), QByteArrayLiteral("video/mp4"), 25, makeMp4ClipEncoder,
         isWholeMp4File},
        {ClipFormat::webp, QStringLiteral("webp"), QByteArrayLiteral("image/webp"), 10, makeWebpClipEncoder,
         isWholeWebpFile},
    };
    return table;
}

const ClipFormatRow& clipFormatRow(ClipFormat format) {
    for (const ClipFormatRow& row : clipFormatTable())
        if (row.format == format) return row;
    return clipFormatTable().front();  // every enumerator has its row
}

QStringList clipFormats() {
    QStringList names;
    for (const ClipFormatRow& row : clipFormatTable()) names << row.name;
    return names;
}

std::optional<ClipFormat> clipFormatNamed(const QString& name) {
    for (const ClipFormatRow& row : clipFormatTable())
        if (name.compare(row.name, Qt::CaseInsensitive) == 0) return row.format;
    return std::nullopt;
}

MadeEncoder makeClipEncoder(ClipFormat format, int fps, int width, int height) {
    return clipFormatRow(format).makeEncoder(fps, width, height);
}

}  // namespace painter
