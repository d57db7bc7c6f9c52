/*
 * Checks the 24-bit bitmap encoder byte by byte and the file saver that uses it. The encoder's
 * headers, row padding and bottom-up row order are compared with the expected fields, a whole-file
 * reference and Qt's own BMP reader. The saver must keep the exact name given and leave an
 * existing file whole when a write fails partway. It must also report each unwritable path with
 * its own Japanese message, and leave nothing behind in the folder.
 */
#include "files/BitmapWriter.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace vorunda::test {

class BitmapWriterTest : public QObject {
    Q_OBJECT

private slots:
    void encodesHeadersAndPaddedBottomUpRows_data();
    void encodesHeadersAndPaddedBottomUpRows();
    void savesUnderExactlyTheGivenName();
    void interruptedSaveLeavesExistingFileAsItWas();
    void unwritablePathIsReported_data();
    void unwritablePathIsReported();
};

void BitmapWriterTest::encodesHeadersAndPaddedBottomUpRows_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Row sizes 639 + 1 padding byte, 3 + 1, 12 + 0, 6 + 2, 9 + 3.
    QTest::newRow("213x221") << 213 << 221;
    QTest::newRow("1x1") << 1 << 1;
    QTest::newRow("4x2") << 4 << 2;
    QTest::newRow("2x3") << 2 << 3;
    QTest::newRow("3x5") << 3 << 5;
}

// Each row is padded to a multiple of 4 bytes: width 213 gives 639 bytes, and (639 + 3) / 4 * 4 =
// 640.
void BitmapWriterTest::encodesHeadersAndPaddedBottomUpRows() {
    QFETCH(int, width);
    QFETCH(int, height);
    const QImage picture = channelMixedPicture(width, height);

    const QByteArray bytes = encodeBitmap24(picture);

    // The fields a reader relies on, spelled out, then the whole file.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. Then come offset 2 for the file
    // size, 10 for where the pixels start, 14 for the info header size, 18 and 22 for width and
    // height, 28 for bits per pixel and 30 for compression 0, meaning uncompressed.
    QCOMPARE(bytes.size(), 54 + rowSize * height);
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 10), 54u);
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 14), 40u);
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 18), width);
    // A positive height marks the rows as stored bottom-up, which is why the top row is last in
    // the file.
    QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 22), height);
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), 0u);
    // The top-left pixel is the first pixel of the last row in the file.
    const int topLeft = 54 + rowSize * (height - 1);
    const QRgb expected = picture.pixel(0, 0);
    QCOMPARE(quint8(bytes[topLeft]), quint8(qBlue(expected)));
    QCOMPARE(quint8(bytes[topLeft + 1]), quint8(qGreen(expected)));
    QCOMPARE(quint8(bytes[topLeft + 2]), quint8(qRed(expected)));
    QCOMPARE(bytes, bitmapBytes(picture));

    // Qt's own reader sees the same picture.
    QImage readBack;
    QVERIFY(readBack.loadFromData(bytes, "BMP"));
    QCOMPARE(readBack.convertToFormat(QImage::Format_RGB32), picture);
}

void BitmapWriterTest::savesUnderExactlyTheGivenName() {
    QTemporaryDir folder;
    // The name has no .bmp ending, and the listing below shows that none is added.
    const QString path = folder.filePath(QStringLiteral("title1"));

    const SaveOutcome outcome = saveBitmapFile(channelMixedPicture(7, 5), path);

    QVERIFY2(outcome.ok(), qPrintable(outcome.failure));
    QCOMPARE(readBytes(path), bitmapBytes(channelMixedPicture(7, 5)));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("title1")});
}

void BitmapWriterTest::interruptedSaveLeavesExistingFileAsItWas() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.bmp"));
    const QByteArray existing = bitmapBytes(channelMixedPicture(20, 10));
    QVERIFY(writeBytes(path, existing));

    // The headers and two rows reach the disk, then the write fails.
    int chunksWritten = 0;
    // The first three chunks are written through, and the fourth is refused without touching the
    // device.
    const ChunkWriter failOnFourthChunk = [&](QIODevice& device, QByteArrayView chunk) {
        if (chunksWritten == 3) {
            return false;
        }
        ++chunksWritten;
        // A chunk counts as written only if the device took every byte of it.
        return device.write(chunk.data(), chunk.size()) == chunk.size();
    };
    const SaveOutcome outcome =
        saveBitmapFile(channelMixedPicture(BOX_W, BOX_H), path, failOnFourthChunk);

    QVERIFY(!outcome.ok());
    // Exactly three means the saver stopped calling the writer once a chunk failed.
    QCOMPARE(chunksWritten, 3);
    // The old bytes survive, so the new file cannot have been written over this path while the
    // save was still going.
    QCOMPARE(readBytes(path), existing);
    // No half-written file is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("picture.bmp")});
}

void BitmapWriterTest::unwritablePathIsReported_data() {
    // All fail for root as well; each is told in Japanese, naming the cause.
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");
    QTest::newRow("parent is a regular file")
        << QStringLiteral("plain.txt/picture.bmp")
        << QStringLiteral("保存先のパスの途中に、フォルダーではないファイルがあります。");
    QTest::newRow("missing folder") << QStringLiteral("no such folder/picture.bmp")
                                    << QStringLiteral("保存先のフォルダーが見つかりません。");
    // 300 single-byte characters exceed the usual 255-byte limit on one name.
    QTest::newRow("name too long")
        << QString(300, QLatin1Char('a')) << QStringLiteral("ファイルの名前かパスが長すぎます。");
    QTest::newRow("japanese name too long") << QString(90, QChar(0x7D75)) // 270 bytes
                                            << QStringLiteral("ファイルの名前かパスが長すぎます。");
    // Each part of 200 characters stays under the name limit, but the whole path runs to 25 * 201
    // + 1 = 5026 bytes.
    QTest::newRow("path too long")
        << (QString(200, QLatin1Char('d')) + QLatin1Char('/')).repeated(25) + QStringLiteral("p")
        << QStringLiteral("ファイルの名前かパスが長すぎます。");
    QTest::newRow("a folder of that name")
        << QStringLiteral("folder")
        << QStringLiteral("同じ名前のフォルダーがあるため、保存できません。");
}

void BitmapWriterTest::unwritablePathIsReported() {
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    // This file and the folder below are what the first and last rows aim their paths at.
    QVERIFY(writeBytes(folder.filePath(QStringLiteral("plain.txt")), "not a folder"));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));

    const SaveOutcome outcome =
        saveBitmapFile(channelMixedPicture(3, 3), folder.filePath(relativePath));

    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.failure, reason);
    // Only the two entries made above may remain, so a failed save leaves no new or hidden file
    // behind in any case.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QStringLiteral("folder"), QStringLiteral("plain.txt")}));
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::BitmapWriterTest)
#include "BitmapWriterTest.moc"
