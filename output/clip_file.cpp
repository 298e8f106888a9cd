/*
 * Writes clip bytes to a path through the shared atomic file writer, and tells a whole clip file
 * from anything else by the container's own length fields. The file is whole only when those
 * fields end exactly at the file's end; completeClipFile picks the right check from the format
 * table.
 */
#include "output/clip_file.h"

#include "output/picture_file.h"

#include <QFile>
#include <QtEndian>

namespace painter {

Problem writeClipFile(const QString& path, const QByteArray& bytes) {
    return writeFileAtomically(path, bytesWriter(bytes));
}

bool isWholeWebpFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12);
    // WebP's little-endian size counts everything after the first 8 bytes, so a stored size of
    // 1000 means a file of exactly 1008 bytes.
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP" &&
           static_cast<qint64>(qFromLittleEndian<quint32>(head.constData() + 4)) + 8 == file.size();
}

bool isWholeMp4File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    // Box after box, each with its 32-bit size (1: a 64-bit one follows).
    bool movie = false, first = true;
    // Each box's length steps to the next; the walk must land on the file's end exactly, with ftyp
    // first and a moov somewhere.
    for (qint64 at = 0; at < size;) {
        file.seek(at);
        const QByteArray box = file.read(16);
        if (box.size() < 8) return false;
        qint64 length = qFromBigEndian<quint32>(box.constData());
        const QByteArray type = box.mid(4, 4);
        // A 32-bit size of 1 means the real length is the 64-bit value in bytes 8 to 15.
        if (length == 1) {
            if (box.size() < 16) return false;
            length = static_cast<qint64>(qFromBigEndian<quint32>(box.constData() + 8)) << 32 |
                     qFromBigEndian<quint32>(box.constData() + 12);
        }
        if (length < 8 || (first && type != "ftyp")) return false;
        movie = movie || type == "moov";
        first = false;
        at += length;
        if (at > size) return false;
    }
    return movie;
}

bool completeClipFile(const QString& path, ClipFormat format) { return clipFormatRow(format).complete(path); }

}  // namespace painter
