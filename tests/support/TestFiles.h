#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace vorunda::test {

// Writes the bytes as the whole file; false when that failed.
bool writeBytes(const QString& path, const QByteArray& bytes);

// Writes the bytes as the file `name` in `folder` and gives its path; stops
// the test program when the file cannot be written, as no case can go on.
QString writeTestFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes);

// The whole file, or nothing when it cannot be read.
QByteArray readBytes(const QString& path);

// Writes the picture as a 24-bit bitmap (bitmapBytes) and dates the file a
// minute back. The reader takes a file changed less than a moment ago for one
// still being written and waits until it has been quiet that long; a test's
// freshly written file then opens at once. False when the file was not written.
bool writeBitmapFile(const QString& path, const QImage& picture);

} // namespace vorunda::test
