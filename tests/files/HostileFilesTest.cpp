#include "HostileFiles.h"

#include "TestSupport.h"
#include "files/CommonDialog1.h"
#include "reader/PictureReader.h"
#include "tests/support/ShownWindow.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vorunda::test {

namespace {

const QSize BOX(BOX_W, BOX_H);

bool isJapanese(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x3040 && c.unicode() <= 0x9FFF) {
            return true;
        }
    }
    return false;
}

QStringList filesIn(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::System, QDir::Name)) {
        paths << dir.filePath(name);
    }
    return paths;
}

// What the reader makes of `path`, as a sentence for a failure message; empty
// when the outcome is one of the two allowed.
QString badOutcome(const QString& path) {
    const PictureRead first = readPicture(path, BOX);
    if (!first.ok()) {
        return isJapanese(first.failure) && first.picture.isNull()
                   ? QString()
                   : QStringLiteral("%1: refused without a Japanese reason: %2")
                         .arg(path, first.failure);
    }
    const QImage& picture = first.picture;
    if (picture.format() != QImage::Format_RGB32 &&
        picture.format() != QImage::Format_ARGB32_Premultiplied) {
        return QStringLiteral("%1: picture of format %2").arg(path).arg(picture.format());
    }
    if (picture.width() > BOX.width() || picture.height() > BOX.height() || picture.isNull()) {
        return QStringLiteral("%1: picture of %2 x %3")
            .arg(path)
            .arg(picture.width())
            .arg(picture.height());
    }
    const PictureRead second = readPicture(path, BOX);
    if (!second.ok() || second.picture != picture) {
        return QStringLiteral("%1: a second read gives another picture").arg(path);
    }
    return QString();
}

// The hashes of what the reader makes of `paths`, in a process whose fresh
// memory is filled with `fill`: by glibc's allocator (without its per-thread
// cache, which hands freed blocks back as they were), or by
// AddressSanitizer's when the tool is built with it (which ignores glibc's
// setting).
// What Qt's decoder makes of `picture` written in `format`.
QImage encodedPicture(const QImage& picture, const char* format) {
    return QImage::fromData(encoded(picture, format), format);
}

QByteArray hashesUnder(const QStringList& paths, int fill) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MALLOC_PERTURB_"), QString::number(fill));
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       QStringLiteral("glibc.malloc.tcache_count=0"));
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(
        QStringLiteral("ASAN_OPTIONS"),
        asan + (asan.isEmpty() ? "" : ":") +
            QStringLiteral("malloc_fill_byte=%1:max_malloc_fill_size=%2").arg(fill).arg(1 << 30));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(PICTURE_HASH), paths);
    if (!tool.waitForFinished(300'000) || tool.exitCode() != 0) {
        return QByteArray("the hash tool failed: ") + tool.readAllStandardError();
    }
    return tool.readAllStandardOutput();
}

} // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFileIsRefusedOrGivesOnePicture();
    void samePictureWhateverMemoryHeld();
    void chunkBombsTakeLittleMemory();
    void knownFilesGiveTheirOutcome_data();
    void knownFilesGiveTheirOutcome();
    void iconHoldingPngGivesThatPicture();
    void unwrittenAndUnknownPixelsHaveTheirColours();
    void pathsTellTheRealReason_data();
    void pathsTellTheRealReason();
    void folderThatMayNotBeEnteredIsNamed();
    void corpusReplaysThroughOpen();
    void cleanupTestCase();

private:
    QString generated(const QString& name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
    QStringList all_; // every hostile file: kept, generated and found by the fuzzer
};

void HostileFilesTest::initTestCase() {
    QVERIFY(folder_.isValid());
    // Qt's decoders say what they think of every broken file.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Dated long ago: the reader looks again at a file changed a moment ago.
    const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    for (const HostileFile& file : generatedHostileFiles()) {
        QVERIFY(writeBytes(generated(file.name), file.bytes));
        QCOMPARE(
            utimensat(AT_FDCWD, QFile::encodeName(generated(file.name)).constData(), longAgo, 0),
            0);
    }
    // A named pipe that nobody writes: opening it for reading would block.
    QCOMPARE(mkfifo(QFile::encodeName(generated(QStringLiteral("pipe.bmp"))).constData(), 0600), 0);
    all_ = filesIn(QStringLiteral(HOSTILE_DIR)) + filesIn(folder_.path()) +
           filesIn(QStringLiteral(FUZZ_CORPUS_DIR));
    QVERIFY(all_.size() > 1000);
}

void HostileFilesTest::everyFileIsRefusedOrGivesOnePicture() {
    QStringList bad;
    for (const QString& path : all_) {
        const QString outcome = badOutcome(path);
        if (!outcome.isEmpty()) {
            bad << outcome;
        }
    }
    QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 20).join('\n')));
}

// The allocator fills fresh allocations with the given byte: a pixel that no
// decoder wrote shows as a different picture under two different bytes.
void HostileFilesTest::samePictureWhateverMemoryHeld() {
    const QStringList& paths = all_;
    const QByteArray seventeen = hashesUnder(paths, 17);
    const QByteArray other = hashesUnder(paths, 238);
    QVERIFY2(seventeen.count('\n') == paths.size(), seventeen.left(300).constData());
    const QList<QByteArray> first = seventeen.split('\n');
    const QList<QByteArray> second = other.split('\n');
    QCOMPARE(first.size(), second.size());
    QStringList differ;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first[i] != second[i]) {
            differ << QString::fromUtf8(first[i] + " / " + second[i]);
        }
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.mid(0, 10).join('\n')));
}

// PNG chunks that claim or inflate to gigabytes: the read's peak memory,
// taken in a process of its own, stays within a few megabytes of a read of a
// small picture (before, 2.1 GB for a text chunk claiming 2 GB).
void HostileFilesTest::chunkBombsTakeLittleMemory() {
    const auto peakOf = [](const QString& path) -> long {
        QProcess tool;
        tool.start(QStringLiteral(PICTURE_HASH), {QStringLiteral("--peak"), path});
        if (!tool.waitForFinished(60'000) || tool.exitCode() != 0) {
            return -1;
        }
        const QList<QByteArray> lines = tool.readAllStandardOutput().trimmed().split('\n');
        return lines.back().startsWith("peak ") ? lines.back().mid(5).toLong() : -1;
    };
    const long small = peakOf(generated(QStringLiteral("cut-png-50")));
    QVERIFY(small > 0);
    constexpr long ALLOWED_KB = 40 * 1024; // the file and its narrowed copy, 7 MB each
    for (const char* name :
         {"png-text-claims-2gb.png", "png-itxt-claims-2gb.png", "png-ztxt-claims-4gb.png",
          "png-ztxt-inflates-1gb.png", "png-iccp-inflates-1gb.png", "png-itxt-inflates-1gb.png"}) {
        const long peak = peakOf(generated(QString::fromLatin1(name)));
        QVERIFY2(peak > 0 && peak <= small + ALLOWED_KB,
                 qPrintable(QStringLiteral("%1: peak %2 kB, a small picture %3 kB")
                                .arg(QString::fromLatin1(name))
                                .arg(peak)
                                .arg(small)));
    }
}

void HostileFilesTest::knownFilesGiveTheirOutcome_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason"); // empty: opens as a picture
    const QString kept = QStringLiteral(HOSTILE_DIR "/");
    const QString tooLarge = QStringLiteral("画像が大きすぎます（7071 × 7071 ピクセル）");
    QTest::newRow("short colour table") << kept + "bpp8-short-palette.bmp" << QString();
    QTest::newRow("rle8 without end mark") << kept + "rle8-no-eob.bmp" << QString();
    QTest::newRow("rle8 ending at once") << kept + "rle8-eob-first.bmp" << QString();
    QTest::newRow("rle4 delta past the end") << kept + "rle4-delta-far.bmp" << QString();
    QTest::newRow("core header, rows cut")
        << kept + "core-header-trunc-rows.bmp" << QStringLiteral("途中で切れています");
    QTest::newRow("27 bytes") << kept + "short-27-bytes.bmp"
                              << QStringLiteral("ヘッダーの大きさ 14 バイト");
    QTest::newRow("int max at 65535 bits")
        << kept + "size-intmax-bpp65535.bmp"
        << QStringLiteral("大きすぎます（2147483647 × 2147483647 ピクセル）");
    QTest::newRow("named pipe") << generated("pipe.bmp")
                                << QStringLiteral("通常のファイルではない");
    QTest::newRow("jpeg of 10000 scans")
        << generated("jpeg-7071-10000-scans.jpg") << QStringLiteral("スキャンが多すぎます");
    QTest::newRow("jpeg without subsampling")
        << generated("jpeg-7071-no-subsampling.jpg") << tooLarge;
    QTest::newRow("png of 16-bit rgba") << generated("png-7071-rgba16.png") << tooLarge;
    QTest::newRow("colour table of 300")
        << generated("table-of-300.bmp") << QStringLiteral("対応していません");
    QTest::newRow("bit field of all 32 bits")
        << generated("bitfields-full-mask.bmp") << QStringLiteral("対応していません");
    // Each refusal names the field that is wrong.
    QTest::newRow("bit field named") << generated("bitfields-full-mask.bmp")
                                     << QStringLiteral("ビットフィールドのマスク 0xFFFFFFFF");
    QTest::newRow("colours used named")
        << generated("colors-used-ffffffff.bmp") << QStringLiteral("使用色数 4294967295、上限 256");
    QTest::newRow("planes named") << generated("planes-3.bmp") << QStringLiteral("プレーン数 3");
    QTest::newRow("icon of 4 bits, colours used 0xFFFFFFFF")
        << generated("ico-4-bits-colors-ffffffff.ico")
        << QStringLiteral("アイコンには対応していません（4 ビット、使用色数 4294967295");
    QTest::newRow("icon of 2 bits") << generated("ico-2-bits.ico")
                                    << QStringLiteral("アイコンには対応していません（2 ビット）");
    // Stray bytes where a marker is due hide nothing from the limits.
    QTest::newRow("jpeg of 1000 scans behind stray bytes")
        << generated("jpeg-stray-1000-scans.jpg")
        << QStringLiteral("スキャンが多すぎます（1000 回");
    QTest::newRow("jpeg without subsampling behind a stray byte")
        << generated("jpeg-stray-7071-no-subsampling.jpg") << tooLarge;
    // A chunk claiming more than the file holds is the file cut short.
    for (const char* name :
         {"png-text-claims-2gb.png", "png-itxt-claims-2gb.png", "png-ztxt-claims-4gb.png"}) {
        QTest::newRow(name) << generated(QString::fromLatin1(name))
                            << QStringLiteral("ファイルが途中で切れています");
    }
    for (const char* name :
         {"png-ztxt-inflates-1gb.png", "png-iccp-inflates-1gb.png", "png-itxt-inflates-1gb.png"}) {
        QTest::newRow(name) << generated(QString::fromLatin1(name)) << QString();
    }
    QTest::newRow("icon holding a png claiming 2 GB")
        << generated("ico-png-text-claims-2gb.ico")
        << QStringLiteral("ファイルが途中で切れています");
}

// An icon whose image is a PNG gives that PNG's picture, its text dropped.
void HostileFilesTest::iconHoldingPngGivesThatPicture() {
    const PictureRead read = readPicture(generated("ico-png-with-text.ico"), BOX);
    QVERIFY2(read.ok(), qPrintable(read.failure));
    const QImage expected = encodedPicture(channelMixedPicture(9, 7), "png");
    QCOMPARE(read.picture.convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
}

void HostileFilesTest::knownFilesGiveTheirOutcome() {
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const PictureRead read = readPicture(path, BOX);
    if (reason.isEmpty()) {
        QVERIFY2(read.ok(), qPrintable(read.failure));
    } else {
        QVERIFY2(read.failure.contains(reason), qPrintable(read.failure));
    }
}

// Run-length data that stops early leaves the colour table's first colour;
// an index past the table is black.
void HostileFilesTest::unwrittenAndUnknownPixelsHaveTheirColours() {
    const QImage endsAtOnce =
        readPicture(QStringLiteral(HOSTILE_DIR "/rle8-eob-first.bmp"), BOX).picture;
    QVERIFY(!endsAtOnce.isNull());
    QCOMPARE(endsAtOnce.size(), QSize(40, 30));
    const QRgb first = endsAtOnce.pixel(0, 0);
    for (int y = 0; y < endsAtOnce.height(); ++y) {
        for (int x = 0; x < endsAtOnce.width(); ++x) {
            QCOMPARE(endsAtOnce.pixel(x, y), first);
        }
    }

    // 16 x 8, colours 0 to 3: the top row is index 200 then 255, each 16 wide.
    const QImage pastTable = readPicture(generated("rle8-index-past-table.bmp"), BOX).picture;
    QVERIFY(!pastTable.isNull());
    QCOMPARE(pastTable.pixel(0, 7), qRgb(0, 0, 0));
    QCOMPARE(pastTable.pixel(15, 6), qRgb(0, 0, 0));
    // Runs past the row's end are cut there; the next run on the same row
    // is not shown at all. Colours alternate from each run's own start.
    const QImage pastRow = readPicture(generated("rle8-run-past-row.bmp"), BOX).picture;
    QCOMPARE(pastRow.pixel(0, 7), pastRow.pixel(15, 7));
    QVERIFY(pastRow.pixel(0, 7) != pastRow.pixel(0, 6));
    QCOMPARE(pastRow.pixel(0, 6), pastRow.pixel(15, 0));
    const QImage pastRow4 = readPicture(generated("rle4-runs-past-row.bmp"), BOX).picture;
    QCOMPARE(pastRow4.pixel(0, 7), pastRow4.pixel(2, 7));  // colour 1
    QCOMPARE(pastRow4.pixel(1, 7), pastRow4.pixel(3, 7));  // colour 2
    QCOMPARE(pastRow4.pixel(4, 7), pastRow4.pixel(14, 7)); // colour 1
    QVERIFY(pastRow4.pixel(4, 7) != pastRow4.pixel(15, 7));
    QCOMPARE(pastRow4.pixel(0, 6), pastRow4.pixel(15, 0)); // colour 0: never reached
    const QImage stopped = readPicture(generated("rle8-one-run.bmp"), BOX).picture;
    QCOMPARE(stopped.pixel(0, 0), stopped.pixel(15, 0)); // never written: first colour
    QVERIFY(stopped.pixel(0, 7) != stopped.pixel(5, 7)); // five pixels of colour 1
}

void HostileFilesTest::pathsTellTheRealReason_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    const QString longName = QString(300, QLatin1Char('a')) + QStringLiteral(".bmp");
    QTest::newRow("name too long") << generated(longName) << QStringLiteral("パスが長すぎます");
    QString deepPath = folder_.path();
    while (deepPath.size() < 5000) {
        deepPath += QStringLiteral("/folder");
    }
    QTest::newRow("path too long") << deepPath + "/x.bmp" << QStringLiteral("パスが長すぎます");

    // A name on disk that is not UTF-8 comes back from the dialog with a
    // replacement character.
    const QByteArray latin1Name = QFile::encodeName(folder_.path()) + "/caf\xE9.bmp";
    const int descriptor = ::open(latin1Name.constData(), O_WRONLY | O_CREAT, 0600);
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    QTest::newRow("name not utf-8")
        << QFile::decodeName(latin1Name) << QStringLiteral("UTF-8 ではない名前");
    QTest::newRow("folder") << folder_.path() << QStringLiteral("フォルダーは画像として開けません");
    QTest::newRow("device") << QStringLiteral("/dev/zero")
                            << QStringLiteral("通常のファイルではない");
    QTest::newRow("missing") << generated("missing.bmp") << QStringLiteral("見つかりません");
    QTest::newRow("inside a file") << QStringLiteral(HOSTILE_DIR "/short-27-bytes.bmp/x.bmp")
                                   << QStringLiteral("見つかりません");
}

void HostileFilesTest::pathsTellTheRealReason() {
    QFETCH(QString, path);
    QFETCH(QString, reason);
    const PictureRead read = readPicture(path, BOX);
    QVERIFY2(read.failure.contains(reason), qPrintable(read.failure));
}

// Root enters every folder, so this runs only for other users.
void HostileFilesTest::folderThatMayNotBeEnteredIsNamed() {
    if (geteuid() == 0) {
        QSKIP("root may enter every folder");
    }
    QVERIFY(QDir(folder_.path()).mkdir(QStringLiteral("closed")));
    const QString picture = generated(QStringLiteral("closed/picture.bmp"));
    QVERIFY(writeBytes(picture, bitmapBytes(channelMixedPicture(4, 4))));
    QVERIFY(QFile::setPermissions(generated(QStringLiteral("closed")), QFileDevice::Permissions()));
    const PictureRead read = readPicture(picture, BOX);
    QFile::setPermissions(generated(QStringLiteral("closed")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(read.failure.contains(QStringLiteral("フォルダーに入る権限がありません")),
             qPrintable(read.failure));
}

// Every file of the corpus through the real Open: each one is either shown
// or refused with one message, and the window goes on working.
void HostileFilesTest::corpusReplaysThroughOpen() {
    Form1 form;
    auto prompts = std::make_unique<FakePrompts>();
    FakePrompts& asked = *prompts;
    form.commonDialog1().setPrompts(std::move(prompts));
    for (const QString& path : all_) {
        const qsizetype warningsBefore = asked.warnings.size();
        asked.answers.push_back(path);
        form.mnuLoad()->trigger();
        const qsizetype told = asked.warnings.size() - warningsBefore;
        if (told == 0) {
            QCOMPARE(shownTitle(form), path + QStringLiteral("- Vorunda"));
        } else {
            QCOMPARE(told, qsizetype(1));
            QVERIFY2(asked.warnings.back().contains(QStringLiteral("開けませんでした")),
                     qPrintable(asked.warnings.back()));
        }
    }
    QCOMPARE(form.picOne()->image().size(), BOX);
}

// The folder cannot remove a name that is not valid UTF-8 by itself.
void HostileFilesTest::cleanupTestCase() {
    ::unlink((QFile::encodeName(folder_.path()) + "/caf\xE9.bmp").constData());
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::HostileFilesTest)
#include "HostileFilesTest.moc"
