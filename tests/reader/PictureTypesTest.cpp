// The picture types that the desktop entry offers the program for ("Open
// with", file managers): each one must really open. For every listed type the
// test makes a file of that type, checks that the desktop's type database
// sees it as that type, and reads it with the program's own reader. A type
// listed with no way to make a file of it fails, so nothing is listed
// unchecked.

#include "reader/PictureReader.h"
#include "tests/files/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

namespace vorunda::test {

namespace {

// A file of one picture type: its name, and its bytes from a picture.
struct TypeSample {
    const char* fileName;
    std::function<QByteArray()> bytes;
};

QByteArray writtenByQt(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format)) {
        qFatal("Qt cannot write %s", format);
    }
    return bytes;
}

const std::map<QString, TypeSample>& samples() {
    static const std::map<QString, TypeSample> byType = {
        {"image/bmp", {"picture.bmp", [] { return bitmapBytes(channelMixedPicture(230, 200)); }}},
        {"image/png",
         {"picture.png", [] { return writtenByQt(channelMixedPicture(230, 200), "png"); }}},
        {"image/jpeg",
         {"picture.jpg", [] { return writtenByQt(channelMixedPicture(230, 200), "jpeg"); }}},
        {"image/gif", {"picture.gif", [] { return gifBytes(palettePicture(230, 200)); }}},
        {"image/vnd.microsoft.icon",
         {"picture.ico", [] { return writtenByQt(channelMixedPicture(64, 64), "ico"); }}},
        {"image/x-portable-bitmap",
         {"picture.pbm", [] { return writtenByQt(channelMixedPicture(230, 200), "pbm"); }}},
        {"image/x-portable-graymap",
         {"picture.pgm", [] { return writtenByQt(channelMixedPicture(230, 200), "pgm"); }}},
        {"image/x-portable-pixmap",
         {"picture.ppm", [] { return writtenByQt(channelMixedPicture(230, 200), "ppm"); }}},
        {"image/x-portable-anymap",
         {"picture.pnm", [] { return writtenByQt(channelMixedPicture(230, 200), "ppm"); }}},
        {"image/x-xbitmap",
         {"picture.xbm", [] { return writtenByQt(channelMixedPicture(230, 200), "xbm"); }}},
        {"image/x-xpixmap",
         {"picture.xpm", [] { return writtenByQt(palettePicture(50, 40), "xpm"); }}},
    };
    return byType;
}

QStringList typesOfDesktopEntry() {
    QFile entry(QStringLiteral(DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", DESKTOP_ENTRY);
    }
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("MimeType=")) {
            return QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        }
    }
    return {};
}

} // namespace

class PictureTypesTest : public QObject {
    Q_OBJECT

private slots:
    void listedTypeOpens_data() {
        QTest::addColumn<QString>("type");
        const QStringList types = typesOfDesktopEntry();
        QVERIFY2(types.contains(QStringLiteral("image/bmp")), "the entry offers no bitmaps");
        for (const QString& type : types) {
            QTest::newRow(qPrintable(type)) << type;
        }
    }

    void listedTypeOpens() {
        QFETCH(QString, type);
        const auto sample = samples().find(type);
        QVERIFY2(sample != samples().end(), "listed, but no sample file of this type is made");
        QTemporaryDir folder;
        const QString path = folder.filePath(QString::fromLatin1(sample->second.fileName));
        QVERIFY(writeBytes(path, sample->second.bytes()));

        const QMimeType detected = QMimeDatabase().mimeTypeForFile(path);
        QVERIFY2(detected.name() == type || detected.inherits(type), qPrintable(detected.name()));

        const QSize box(BOX_W, BOX_H);
        const PictureRead read = readPicture(path, box);
        QVERIFY2(read.ok(), qPrintable(read.failure));
        // What Qt's decoder makes of the whole file, cut to the box.
        const QImage whole = QImage(path).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!whole.isNull());
        const QImage expected = whole.copy(QRect(QPoint(0, 0), box).intersected(whole.rect()));
        QCOMPARE(read.picture.convertToFormat(QImage::Format_RGB32), expected);
    }

    // The Open dialog lists pictures by the extensions of exactly the types
    // offered to the desktop, each of which opens (above): none is missing,
    // none opens nothing.
    void openPatternsAreTheListedTypesExtensions() {
        const QMimeDatabase database;
        QStringList globs;
        for (const QString& type : typesOfDesktopEntry()) {
            globs << database.mimeTypeForName(type).globPatterns();
        }
        globs.removeDuplicates();
        globs.sort();
        QStringList patterns = READABLE_PICTURE_PATTERNS;
        patterns.sort();
        QCOMPARE(patterns, globs);
    }

    // What Qt's decoders may allocate is the program's setting from the
    // moment its application object exists; no read sets it again, so two
    // reads on two threads never race on it.
    void decoderLimitIsSetOnceAtStartUp() {
        QCOMPARE(QImageReader::allocationLimit(), PICTURE_ALLOCATION_LIMIT_MB);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("picture.png"));
        QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(path, "PNG"));
        QImageReader::setAllocationLimit(7);

        QVERIFY(readPicture(path, QSize(BOX_W, BOX_H)).ok());

        QCOMPARE(QImageReader::allocationLimit(), 7);
        QImageReader::setAllocationLimit(PICTURE_ALLOCATION_LIMIT_MB);
    }
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::PictureTypesTest)
#include "PictureTypesTest.moc"
