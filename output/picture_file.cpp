/*
 * Turns surfaces into 24-bit images and writes images, or any writer's bytes, through saveFile's
 * Replace mode.
 */
#include "output/picture_file.h"

#include "output/picture_save.h"
#include "raster/surface_image.h"

#include <QFileInfo>

namespace painter {

QImage surfaceImage(const Surface& surface) {
    return wrapSurfacePixels(surface).convertToFormat(QImage::Format_RGB888);
}

Problem writeImageFile(const QImage& image, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The lower-cased extension picks the encoder; an unknown one is refused before any file is
    // touched.
    if (!imageFormats().contains(suffix))
        return QStringLiteral("unknown picture format '%1' (use .%2)").arg(suffix, imageFormats().join(" or ."));
    return writeFileAtomically(path, [&](QIODevice& file) {
        return writeImage(file, image.convertToFormat(QImage::Format_RGB888), suffix.toLatin1());
    });
}

FileWriter bytesWriter(const QByteArray& bytes) {
    // Captures `bytes` by reference, so they must still exist whenever the writer runs.
    return [&bytes](QIODevice& device) -> Problem {
        if (device.write(bytes) != bytes.size()) return device.errorString();
        return std::nullopt;
    };
}

Problem writeFileAtomically(const QString& path, const FileWriter& write) {
    return saveFile(path, SaveMode::Replace, write).problem;
}

}  // namespace painter
