/*
 * Turns what a web request asks for into encoded picture bytes. The format name is looked up
 * before anything is painted, then the name is painted once and encoded at the requested scale.
 * The encoder's bytes, content type and problem are passed back as they came.
 */
#include "web/picture_formats.h"

#include "output/formats.h"
#include "output/picture_file.h"
#include "session/first_picture.h"

namespace painter {

Problem webFormatProblem(const QString& format) {
    if (findPictureFormat(format)) return std::nullopt;
    return QStringLiteral("format is %1").arg(formatNames());
}

EncodedPicture paintForWeb(const PictureAsked& asked) {
    const PictureFormat* format = findPictureFormat(asked.format);
    // An unknown format gives empty bytes with a problem and nothing is painted.
    if (!format) return {{}, {}, QStringLiteral("no format %1").arg(asked.format)};
    // The painting threads keep every core busy: no second thread per picture.
    FirstPicture picture(asked.name, {.year = asked.year, .fieldAhead = false});
    EncodedBytes encoded =
        encodePictureAs(*format, {surfaceImage(picture.surface()), asked.name, CardLayout{}, asked.scale});
    return {std::move(encoded.bytes), std::move(encoded.contentType), std::move(encoded.problem)};
}

}  // namespace painter
