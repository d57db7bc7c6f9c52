// Save As with two types: which format the chosen type and a typed extension
// give, the bytes of each, PNG read back, and Save writing the format of the
// last Save As. Also the PNG writer's atomic save.

#include "TestSupport.h"
#include "files/CommonDialog1.h"
#include "files/PngWriter.h"
#include "reader/PictureReader.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace vorunda::test {

namespace {

const QByteArray PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);

enum class Written { Bitmap, Png };

} // namespace

class SaveFormatTest : public QObject {
    Q_OBJECT

private slots:
    void typeAndExtensionChooseTheFormat_data();
    void typeAndExtensionChooseTheFormat();
    void namesOfOtherFormatsAndFoldersAreRefused_data();
    void namesOfOtherFormatsAndFoldersAreRefused();
    void saveWritesTheFormatOfTheLastSaveAs();
    void failedSaveAsKeepsTheFormatSaveWrites();
    void pngReadsBackToTheSamePixels_data();
    void pngReadsBackToTheSamePixels();
    void pngSaveInterruptedLeavesTheFileAsItWas();
};

void SaveFormatTest::typeAndExtensionChooseTheFormat_data() {
    QTest::addColumn<int>("type"); // 0 bitmap, 1 PNG; -1 left as shown
    QTest::addColumn<QString>("name");
    QTest::addColumn<Written>("written");
    QTest::newRow("as shown, no extension") << -1 << "title1" << Written::Bitmap;
    QTest::newRow("bitmap type, no extension") << 0 << "out" << Written::Bitmap;
    QTest::newRow("PNG type, no extension") << 1 << "out" << Written::Png;
    QTest::newRow("bitmap type, .png typed") << 0 << "out.png" << Written::Png;
    QTest::newRow("bitmap type, .PNG typed") << 0 << "OUT.PNG" << Written::Png;
    QTest::newRow("PNG type, .bmp typed") << 1 << "out.bmp" << Written::Bitmap;
    QTest::newRow("PNG type, .Bmp typed") << 1 << "out.Bmp" << Written::Bitmap;
    QTest::newRow("PNG type, an extension of no picture") << 1 << "out.v2" << Written::Png;
    QTest::newRow("PNG type, .dib typed") << 1 << "out.dib" << Written::Bitmap;
    QTest::newRow("bitmap type, .png inside the name") << 0 << "a.png.txt" << Written::Bitmap;
}

// The name is written exactly as given, in the format the type or the
// extension says; the bitmap is byte for byte the one written before PNG was
// offered.
void SaveFormatTest::typeAndExtensionChooseTheFormat() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(Written, written);
    OpenedWindow window(channelMixedPicture(BOX_W, BOX_H));
    window.form->cmdHidari()->click();
    const QImage shown = window.shown();
    const QString path = window.folder.filePath(name);
    window.prompts->answers.push_back(path);
    if (type >= 0) {
        window.prompts->chosenFilters.push_back(type);
    }

    window.form->mnuSaven()->trigger();

    const FakePrompts::Asked& asked = window.prompts->asked.back();
    QCOMPARE(asked.nameFilters,
             QStringList({QStringLiteral("BMPﾌｧｲﾙ (*.bmp)"), QStringLiteral("PNGﾌｧｲﾙ (*.png)")}));
    QCOMPARE(asked.filterIndex, 0); // the bitmap is the default
    QCOMPARE(window.prompts->warnings, QStringList());
    const QByteArray bytes = readBytes(path);
    if (written == Written::Bitmap) {
        QCOMPARE(bytes, bitmapBytes(shown));
    } else {
        QVERIFY(bytes.startsWith(PNG_SIGNATURE));
        QCOMPARE(QImage::fromData(bytes, "png").convertToFormat(QImage::Format_RGB32), shown);
    }
    QStringList files{name, QStringLiteral("picture.bmp")};
    files.sort();
    QCOMPARE(QDir(window.folder.path()).entryList(QDir::Files), files);
    QCOMPARE(shownTitle(*window.form), path + QStringLiteral("- Vorunda"));
}

void SaveFormatTest::namesOfOtherFormatsAndFoldersAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    const QString formats = QStringLiteral("保存できるのは BMP (*.bmp) と PNG (*.png) だけです");
    QTest::newRow(".jpg") << "photo.jpg" << QStringLiteral("「.jpg」の形式では保存できません");
    QTest::newRow(".JPEG") << "PHOTO.JPEG" << formats;
    QTest::newRow(".gif") << "anim.gif" << formats;
    QTest::newRow(".tif") << "scan.tif" << QStringLiteral("「.tif」の形式では保存できません");
    QTest::newRow(".tiff") << "scan.tiff" << formats;
    QTest::newRow(".webp") << "web.webp" << formats;
    QTest::newRow(".ico") << "icon.ico" << formats;
    QTest::newRow("a folder") << "sub" << QStringLiteral("フォルダーです");
    QTest::newRow("a name ending in a slash") << "sub/" << QStringLiteral("フォルダーです");
    QTest::newRow("a name ending in a dot") << "sub/." << QStringLiteral("フォルダーです");
}

// Bitmap bytes under a name of another format would be taken for that format
// by every other program: such a name is refused with the reason, before
// anything is written, and a file of that name stays as it was. So is a
// name that is a folder's.
void SaveFormatTest::namesOfOtherFormatsAndFoldersAreRefused() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    OpenedWindow window;
    QVERIFY(QDir(window.folder.path()).mkdir(QStringLiteral("sub")));
    const QString path = window.folder.filePath(name);
    if (!name.startsWith(QStringLiteral("sub"))) {
        QVERIFY(writeBytes(path, "the old file"));
    }
    const QStringList filesBefore =
        QDir(window.folder.path()).entryList(QDir::AllEntries | QDir::Hidden);
    const QString titleBefore = shownTitle(*window.form);
    window.prompts->answers.push_back(path);

    window.form->mnuSaven()->trigger();

    QCOMPARE(window.prompts->warnings.size(), 1);
    const QString warning = window.prompts->warnings[0];
    QVERIFY2(warning.contains(QStringLiteral("保存できませんでした")) && warning.contains(reason),
             qPrintable(warning));
    QCOMPARE(QDir(window.folder.path()).entryList(QDir::AllEntries | QDir::Hidden), filesBefore);
    QVERIFY(QDir(window.folder.filePath(QStringLiteral("sub"))).isEmpty());
    if (!name.startsWith(QStringLiteral("sub"))) {
        QCOMPARE(readBytes(path), QByteArray("the old file"));
    }
    QCOMPARE(shownTitle(*window.form), titleBefore);
    QVERIFY(!window.form->mnuSaveu()->isEnabled());
}

void SaveFormatTest::saveWritesTheFormatOfTheLastSaveAs() {
    OpenedWindow window;
    const QString png = window.folder.filePath(QStringLiteral("first"));
    const QString bitmap = window.folder.filePath(QStringLiteral("second.bmp"));
    window.prompts->answers.push_back(png);
    window.prompts->chosenFilters.push_back(1);
    window.form->mnuSaven()->trigger();

    window.form->cmdUe()->click();
    window.form->mnuSaveu()->trigger();
    QVERIFY(readBytes(png).startsWith(PNG_SIGNATURE));
    QCOMPARE(QImage(png, "png").convertToFormat(QImage::Format_RGB32), window.shown());

    // The next Save As shows the bitmap selected again; its name says bitmap.
    window.prompts->answers.push_back(bitmap);
    window.form->mnuSaven()->trigger();
    QCOMPARE(window.prompts->asked.back().filterIndex, 0);
    window.form->cmdUe()->click();
    window.form->mnuSaveu()->trigger();
    QCOMPARE(readBytes(bitmap), bitmapBytes(window.shown()));
}

// A Save As that writes nothing leaves Save writing where and as it wrote.
void SaveFormatTest::failedSaveAsKeepsTheFormatSaveWrites() {
    OpenedWindow window;
    const QString png = window.folder.filePath(QStringLiteral("kept.png"));
    window.prompts->answers.push_back(png);
    window.form->mnuSaven()->trigger();
    window.prompts->answers.push_back(window.folder.filePath(QStringLiteral("none/x.bmp")));
    window.prompts->chosenFilters.push_back(0);
    window.form->mnuSaven()->trigger();
    QCOMPARE(window.prompts->warnings.size(), 1);
    QCOMPARE(window.form->commonDialog1().filterIndex, 1);

    window.form->cmdUe()->click();
    window.form->mnuSaveu()->trigger();

    QVERIFY(readBytes(png).startsWith(PNG_SIGNATURE));
    QCOMPARE(QImage(png, "png").convertToFormat(QImage::Format_RGB32), window.shown());
}

void SaveFormatTest::pngReadsBackToTheSamePixels_data() {
    QTest::addColumn<QImage>("picture");
    QTest::newRow("every channel differs from its neighbours") << channelMixedPicture(BOX_W, BOX_H);
    QTest::newRow("transparent pixels lose their alpha")
        << QImage(filledImage(3, 2, makeColor(1, 2, 3))).convertToFormat(QImage::Format_ARGB32);
}

// Through the reader Open uses, the file gives the very pixels written.
void SaveFormatTest::pngReadsBackToTheSamePixels() {
    QFETCH(QImage, picture);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("round.png"));
    QVERIFY(savePngFile(picture, path).ok());
    QVERIFY(writeBytes(path, readBytes(path))); // any file, however fresh
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith(PNG_SIGNATURE));

    const QImage read = QImage::fromData(bytes, "png");
    QVERIFY(!read.hasAlphaChannel());
    QCOMPARE(read.convertToFormat(QImage::Format_RGB32),
             picture.convertToFormat(QImage::Format_RGB32));
    const PictureRead opened = readPicture(path, QSize(BOX_W, BOX_H));
    QVERIFY2(opened.ok(), qPrintable(opened.failure));
    QCOMPARE(opened.picture.convertToFormat(QImage::Format_RGB32),
             picture.convertToFormat(QImage::Format_RGB32));
}

// A write that fails in the middle of the pixels leaves the old file whole
// and nothing beside it.
void SaveFormatTest::pngSaveInterruptedLeavesTheFileAsItWas() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.png"));
    QVERIFY(writeBytes(path, "the old file"));
    int writes = 0;
    const SaveOutcome outcome =
        savePngFile(channelMixedPicture(300, 300), path, [&](QIODevice& device, QByteArrayView b) {
            return ++writes < 2 && device.write(b.data(), b.size()) == b.size();
        });

    QVERIFY(!outcome.ok());
    QCOMPARE(writes, 2); // the signature went, the first piece of the pixels failed
    QCOMPARE(readBytes(path), QByteArray("the old file"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.png")});
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::SaveFormatTest)
#include "SaveFormatTest.moc"
