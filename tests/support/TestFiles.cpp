/*
 * Writes and reads whole test files through QFile, stopping the program where a test cannot go on
 * without its file.
 */
#include "tests/support/TestFiles.h"

#include "tests/support/TestBitmaps.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>

namespace vorunda::test {

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString writeTestFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    if (!writeBytes(path, bytes)) {
        qFatal("cannot write the test file %s", qPrintable(path));
    }
    return path;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBitmapFile(const QString& path, const QImage& picture) {
    const QByteArray bytes = bitmapBytes(picture);
    QFile file(path);
    // Flushed before the date is set, so no buffered bytes reach the file afterwards and date it
    // anew.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        return false;
    }
    // By now the bytes are written, so the result tells whether the date could be set.
    return file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime);
}

} // namespace vorunda::test
