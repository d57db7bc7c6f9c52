#include "files/FileCommands.h"

#include "TestSupport.h"
#include "files/CommonDialog1.h"
#include "files/OutsideFile.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace vorunda::test {

namespace {

const QString BITMAP_NAME_FILTER = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)");
const QString BITMAP_FILTER = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp");
// Save As offers PNG after the bitmap.
const QStringList SAVE_NAME_FILTERS = {BITMAP_NAME_FILTER, QStringLiteral("PNGﾌｧｲﾙ (*.png)")};
const QString SAVE_FILTER = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp|PNGﾌｧｲﾙ (*.png)|*.png");

// Everything a failed or cancelled command must leave as it was.
struct WindowSnapshot {
    QImage picture;
    PixelGrid origGrid;
    PixelGrid workGrid;
    MarkGrid markGrid;
    QString title;
    QStringList readouts; // labX1, labY1, labX2, labY2, labMes
    QList<bool> enabled;  // Save, Save As, Start, Redo, the four pan buttons
    ClickStage clickStage;
    std::int16_t stretchAmount;
    QString fileName;
    QString filter;
    int options;
};

WindowSnapshot snapshot(Form1& form) {
    const EngineState& engine = form.state().engine;
    return WindowSnapshot{
        form.picOne()->image(),
        engine.origGrid,
        engine.workGrid,
        engine.markGrid,
        form.windowTitle(),
        {form.labX1()->text(), form.labY1()->text(), form.labX2()->text(), form.labY2()->text(),
         form.labMes()->text()},
        {form.mnuSaveu()->isEnabled(), form.mnuSaven()->isEnabled(), form.mnuStart()->isEnabled(),
         form.mnuYarinaosi()->isEnabled(), form.cmdUe()->isEnabled(), form.cmdSita()->isEnabled(),
         form.cmdHidari()->isEnabled(), form.cmdMigi()->isEnabled()},
        form.state().selection.clickStage,
        engine.stretchAmount,
        form.commonDialog1().fileName,
        form.commonDialog1().filter,
        form.commonDialog1().options,
    };
}

// Compares field by field so that a failure names what changed.
void compareSnapshots(const WindowSnapshot& after, const WindowSnapshot& before) {
    QCOMPARE(after.picture, before.picture);
    QVERIFY2(after.origGrid == before.origGrid, "origGrid changed");
    QVERIFY2(after.workGrid == before.workGrid, "workGrid changed");
    QVERIFY2(after.markGrid == before.markGrid, "markGrid changed");
    QCOMPARE(after.title, before.title);
    QCOMPARE(after.readouts, before.readouts);
    QCOMPARE(after.enabled, before.enabled);
    QVERIFY2(after.clickStage == before.clickStage, "clickStage changed");
    QCOMPARE(after.stretchAmount, before.stretchAmount);
    QCOMPARE(after.fileName, before.fileName);
    QCOMPARE(after.filter, before.filter);
    QCOMPARE(after.options, before.options);
}

// The grids after a capture of `shown`: the picture, and NO_COLOR in column W
// and row H.
void verifyCaptured(const PixelGrid& grid, const QImage& shown) {
    for (int x = 0; x <= shown.width(); ++x) {
        for (int y = 0; y <= shown.height(); ++y) {
            const bool inside = x < shown.width() && y < shown.height();
            const Color expected = inside ? colorAt(shown, x, y) : NO_COLOR;
            if (grid.at(x, y) != expected) {
                QFAIL(qPrintable(QStringLiteral("cell (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(grid.at(x, y))
                                     .arg(expected)));
            }
        }
    }
}

// A drag of the given local files.
std::unique_ptr<QMimeData> urlsOf(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data->setUrls(urls);
    return data;
}

QImage backgroundImage(int width, int height) {
    return filledImage(width, height, PictureBox::BACKGROUND);
}

} // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openShowsTopLeftOfLargerPictureDuringSelection();
    void openSmallerPictureLeavesBackground();
    void openDuringSelectionLeavesNoTraceOfOldPicture_data();
    void openDuringSelectionLeavesNoTraceOfOldPicture();
    void openReadsOtherPictureFormats_data();
    void openReadsOtherPictureFormats();
    void unreadableFileIsReportedAndChangesNothing_data();
    void unreadableFileIsReportedAndChangesNothing();
    void cancelledOpenChangesNothing();
    void emptyFileNameCapturesWhatIsShown();
    void emptyFileNameStaysTheDialogsName();
    void saveAsWritesTheInnerAreaByteForByte();
    void saveAsAddsNoExtension();
    void cancelledSaveAsRestoresNameAndFilter();
    void failedSaveAsIsReportedAndRestoresName_data();
    void failedSaveAsIsReportedAndRestoresName();
    void failedSaveIsReportedAndChangesNothing_data();
    void failedSaveIsReportedAndChangesNothing();
    void saveInterruptedMidwayLeavesFileAsItWas();
    void saveOverwritesWithoutAsking();
    void availabilityFollowsOpenAndSaveAs();
    void japanesePathWithSpaces();
    void fileFromCommandLine_data();
    void fileFromCommandLine();
    void commandLineFileOpensAfterStartUp_data();
    void commandLineFileOpensAfterStartUp();
    void dropOpensOneLocalFileOnly_data();
    void dropOpensOneLocalFileOnly();
    void dropWhileADialogIsOpenIsRefused();
    void dropDuringASlowReadOpensAfterIt();
    void argumentsAfterDoubleDashAreFiles_data();
    void argumentsAfterDoubleDashAreFiles();

private:
    QString makeFile(const QString& name, const QByteArray& bytes);
    void open(const std::optional<QString>& answer);
    void saveAs(const std::optional<QString>& answer);
    QImage openMixedPicture(int width, int height, const QString& name = "picture.bmp");
    // Drags `data` onto the middle of picOne, offering a copy or a move as a
    // file manager does, and drops it there; runs what the drop left queued.
    // Whether the window took the drag and the drop.
    bool drop(const QMimeData& data);

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Form1> form_;
    FakePrompts* prompts_ = nullptr;
};

void FileCommandsTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    form_ = std::make_unique<Form1>();
    auto prompts = std::make_unique<FakePrompts>();
    prompts_ = prompts.get();
    form_->commonDialog1().setPrompts(std::move(prompts));
}

void FileCommandsTest::cleanup() {
    form_.reset();
    folder_.reset();
}

QString FileCommandsTest::makeFile(const QString& name, const QByteArray& bytes) {
    const QString path = folder_->filePath(name);
    if (!writeBytes(path, bytes)) {
        qFatal("cannot write the test file %s", qPrintable(path));
    }
    return path;
}

void FileCommandsTest::open(const std::optional<QString>& answer) {
    prompts_->answers.push_back(answer);
    form_->mnuLoad()->trigger();
}

void FileCommandsTest::saveAs(const std::optional<QString>& answer) {
    prompts_->answers.push_back(answer);
    form_->mnuSaven()->trigger();
}

QImage FileCommandsTest::openMixedPicture(int width, int height, const QString& name) {
    const QImage picture = channelMixedPicture(width, height);
    open(makeFile(name, bitmapBytes(picture)));
    return picture;
}

bool FileCommandsTest::drop(const QMimeData& data) {
    PictureBox* target = form_->picOne();
    const QPoint at = target->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    QCoreApplication::processEvents();
    // A move would let the source delete the file it dragged.
    return enter.isAccepted() && dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
}

void FileCommandsTest::openShowsTopLeftOfLargerPictureDuringSelection() {
    Form1& form = *form_;
    // Mid-selection: Start has run and two points are marked.
    form.mnuStart()->setEnabled(false);
    form.mnuYarinaosi()->setEnabled(true);
    for (QPushButton* pan : {form.cmdUe(), form.cmdSita(), form.cmdHidari(), form.cmdMigi()}) {
        pan->setEnabled(false);
    }
    form.state().selection.clickStage = ClickStage::WaitingHalf;
    form.state().engine.markGrid.at(5, 5) = 1;
    form.state().engine.stretchAmount = 11;
    for (QLabel* label : {form.labX1(), form.labY1(), form.labX2(), form.labY2(), form.labMes()}) {
        label->setText(QStringLiteral("12"));
    }

    const QImage picture = channelMixedPicture(400, 300);
    const QString path = makeFile(QStringLiteral("large.bmp"), bitmapBytes(picture));
    open(path);

    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(prompts_->asked.size(), size_t(1));
    QVERIFY(!prompts_->asked[0].save);
    QCOMPARE(prompts_->asked[0].proposedName, QString());
    QCOMPARE(prompts_->asked[0].nameFilters, QStringList{BITMAP_NAME_FILTER});
    QCOMPARE(form.commonDialog1().fileName, path);
    QCOMPARE(form.commonDialog1().filter, BITMAP_FILTER);

    QCOMPARE(form.picOne()->W(), double(BOX_W));
    QCOMPARE(form.picOne()->H(), double(BOX_H));
    const QImage shown = picture.copy(0, 0, BOX_W, BOX_H);
    QCOMPARE(form.picOne()->image(), shown);
    verifyCaptured(form.state().engine.origGrid, shown);
    verifyCaptured(form.state().engine.workGrid, shown);

    QCOMPARE(shownTitle(form), path + QStringLiteral("- Vorunda"));
    for (QLabel* label : {form.labX1(), form.labY1(), form.labX2(), form.labY2()}) {
        QCOMPARE(label->text(), QString());
    }
    QVERIFY(!form.mnuSaveu()->isEnabled());
    QVERIFY(form.mnuSaven()->isEnabled());
    QVERIFY(form.mnuStart()->isEnabled());
    // The selection still waits for its third click: the pans stay off.
    QVERIFY(!form.cmdUe()->isEnabled() && !form.cmdSita()->isEnabled() &&
            !form.cmdHidari()->isEnabled() && !form.cmdMigi()->isEnabled());

    // What Open leaves alone.
    QVERIFY(form.mnuYarinaosi()->isEnabled());
    QVERIFY(form.state().selection.clickStage == ClickStage::WaitingHalf);
    QCOMPARE(form.labMes()->text(), QStringLiteral("12"));
    QCOMPARE(form.state().engine.markGrid.at(5, 5), std::uint8_t(1));
    QCOMPARE(form.state().engine.stretchAmount, std::int16_t(11));
}

// The dots of a selection go with the old picture when another one is opened,
// by the menu or by a drop, at any stage of the selection: the remaining clicks
// must then clear them to the new picture's own colors. The pans stay off until
// the selection ends, since a pan would shift the picture under the dots while
// the grids keep it unshifted. So the result is exactly what the same
// selection gives on the new picture alone, whatever pan was tried meanwhile.
void FileCommandsTest::openDuringSelectionLeavesNoTraceOfOldPicture_data() {
    QTest::addColumn<int>("clicksBeforeOpen");
    QTest::addColumn<bool>("byDrop");
    for (const bool byDrop : {false, true}) {
        const char* way = byDrop ? "drop" : "menu";
        QTest::addRow("%s, waiting for the first end", way) << 0 << byDrop;
        QTest::addRow("%s, waiting for the second end", way) << 1 << byDrop;
        QTest::addRow("%s, waiting for the half", way) << 2 << byDrop;
    }
}

void FileCommandsTest::openDuringSelectionLeavesNoTraceOfOldPicture() {
    QFETCH(int, clicksBeforeOpen);
    QFETCH(bool, byDrop);
    const QList<QPoint> clicks = {{60, 70}, {140, 100}, {100, 110}};

    QImage inverted = channelMixedPicture(BOX_W, BOX_H);
    inverted.invertPixels();
    const QString newPicture = makeFile(QStringLiteral("new.bmp"), bitmapBytes(inverted));

    openMixedPicture(BOX_W, BOX_H, QStringLiteral("old.bmp"));
    Form1& form = *form_;
    form.mnuStart()->trigger();
    for (int i = 0; i < clicksBeforeOpen; ++i) {
        clickPicOne(form, clicks[i]);
    }
    if (byDrop) {
        QVERIFY(drop(*urlsOf({newPicture})));
    } else {
        open(newPicture);
    }
    QCOMPARE(shownTitle(form), newPicture + QStringLiteral("- Vorunda"));
    QCOMPARE(static_cast<int>(form.state().selection.clickStage), clicksBeforeOpen + 1);
    for (QPushButton* pan : {form.cmdUe(), form.cmdSita(), form.cmdHidari(), form.cmdMigi()}) {
        QVERIFY2(!pan->isEnabled(), qPrintable(pan->objectName()));
    }
    // Opposite pans would undo each other: try one up and one to the right.
    form.cmdUe()->click();
    form.cmdMigi()->click();
    for (int i = clicksBeforeOpen; i < clicks.size(); ++i) {
        clickPicOne(form, clicks[i]);
    }
    QVERIFY(form.state().selection.clickStage == ClickStage::Done);
    for (QPushButton* pan : {form.cmdUe(), form.cmdSita(), form.cmdHidari(), form.cmdMigi()}) {
        QVERIFY2(pan->isEnabled(), qPrintable(pan->objectName()));
    }

    Form1 reference;
    auto prompts = std::make_unique<FakePrompts>();
    prompts->answers.push_back(newPicture);
    reference.commonDialog1().setPrompts(std::move(prompts));
    reference.mnuLoad()->trigger();
    reference.mnuStart()->trigger();
    for (const QPoint& at : clicks) {
        clickPicOne(reference, at);
    }

    QCOMPARE(form.picOne()->image(), reference.picOne()->image());
}

void FileCommandsTest::openSmallerPictureLeavesBackground() {
    openMixedPicture(300, 300, QStringLiteral("first.bmp"));
    form_->picOne()->writePixel(100, 100, MARKER_BLUE);
    const QString firstPath = form_->commonDialog1().fileName;

    const QImage picture = channelMixedPicture(50, 40);
    open(makeFile(QStringLiteral("small.bmp"), bitmapBytes(picture)));

    QCOMPARE(prompts_->asked.back().proposedName, firstPath);
    const QImage shown = drawnOver(backgroundImage(BOX_W, BOX_H), picture);
    QCOMPARE(form_->picOne()->image(), shown);
    verifyCaptured(form_->state().engine.origGrid, shown);
    verifyCaptured(form_->state().engine.workGrid, shown);
}

void FileCommandsTest::openReadsOtherPictureFormats_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format"); // empty: a top-down bitmap written by the test
    QTest::addColumn<bool>("lossless");
    QTest::newRow("top-down bitmap") << QStringLiteral("topdown.bmp") << QByteArray() << true;
    QTest::newRow("png") << QStringLiteral("picture.png") << QByteArray("png") << true;
    QTest::newRow("png named .bmp")
        << QStringLiteral("really-png.bmp") << QByteArray("png") << true;
    QTest::newRow("gif") << QStringLiteral("picture.gif") << QByteArray("gif") << true;
    QTest::newRow("jpeg") << QStringLiteral("picture.jpg") << QByteArray("jpeg") << false;
}

void FileCommandsTest::openReadsOtherPictureFormats() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QFETCH(bool, lossless);
    const QImage picture = format == "gif"
                               ? palettePicture(230, 200).convertToFormat(QImage::Format_RGB32)
                               : channelMixedPicture(230, 200);
    const QString path = folder_->filePath(fileName);
    if (format.isEmpty()) {
        QVERIFY(writeBytes(path, bitmapBytes(picture, true)));
    } else if (format == "gif") {
        QVERIFY(writeBytes(path, gifBytes(palettePicture(230, 200))));
    } else {
        QVERIFY(picture.save(path, format.constData()));
    }

    open(path);

    QCOMPARE(prompts_->warnings, QStringList());
    // Lossy formats are compared with what the decoder itself gives.
    const QImage decoded = lossless ? picture : QImage(path).convertToFormat(QImage::Format_RGB32);
    const QImage shown = decoded.copy(0, 0, BOX_W, 200);
    QCOMPARE(form_->picOne()->image(), drawnOver(backgroundImage(BOX_W, BOX_H), shown));
    QCOMPARE(shownTitle(*form_), path + QStringLiteral("- Vorunda"));
}

enum class BadFileKind { File, Folder, Missing };

} // namespace vorunda::test

Q_DECLARE_METATYPE(vorunda::test::BadFileKind)

namespace vorunda::test {

void FileCommandsTest::unreadableFileIsReportedAndChangesNothing_data() {
    QTest::addColumn<BadFileKind>("kind");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    const QByteArray valid = bitmapBytes(channelMixedPicture(40, 30));
    const QString notAPicture = QStringLiteral("画像ファイルとして読み取れません");
    QTest::newRow("zero-byte file") << BadFileKind::File << QByteArray() << notAPicture;
    QTest::newRow("text file named .bmp")
        << BadFileKind::File << QStringLiteral("これは絵ではありません。\n").toUtf8()
        << notAPicture;
    QTest::newRow("header cut short")
        << BadFileKind::File << valid.left(20) << QStringLiteral("画像の大きさを読み取れません");
    QTest::newRow("rows cut short") << BadFileKind::File << valid.left(valid.size() / 2)
                                    << QStringLiteral("途中で切れています");
    const QString tooLarge = QStringLiteral("大きすぎます");
    QTest::newRow("bitmap declares 100000 x 100000")
        << BadFileKind::File << bitmapHeaderClaiming(100000, 100000) << tooLarge;
    QTest::newRow("png declares 100000 x 100000")
        << BadFileKind::File << pngClaiming(100000, 100000) << tooLarge;
    QTest::newRow("png declares 30001 x 1")
        << BadFileKind::File << pngClaiming(30001, 1) << tooLarge;
    QTest::newRow("png declares 8000 x 8000")
        << BadFileKind::File << pngClaiming(8000, 8000) << tooLarge;
    QTest::newRow("folder") << BadFileKind::Folder << QByteArray() << QStringLiteral("フォルダー");
    QTest::newRow("missing file") << BadFileKind::Missing << QByteArray()
                                  << QStringLiteral("見つかりません");
}

void FileCommandsTest::unreadableFileIsReportedAndChangesNothing() {
    QFETCH(BadFileKind, kind);
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    // A picture opened, saved (so Save writes under that name) and drawn on.
    openMixedPicture(100, 100);
    const QString savedPath = folder_->filePath(QStringLiteral("saved.bmp"));
    saveAs(savedPath);
    form_->picOne()->writePixel(10, 10, MARKER_BLUE);
    QCOMPARE(prompts_->warnings, QStringList());
    const WindowSnapshot before = snapshot(*form_);

    const QString badPath = folder_->filePath(QStringLiteral("bad 画像.bmp"));
    if (kind == BadFileKind::File) {
        QVERIFY(writeBytes(badPath, contents));
    } else if (kind == BadFileKind::Folder) {
        QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("bad 画像.bmp")));
    }
    open(badPath);

    QCOMPARE(prompts_->warnings.size(), 1);
    const QString message = prompts_->warnings[0];
    QVERIFY2(message.contains(QDir::toNativeSeparators(badPath)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("開けませんでした")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    compareSnapshots(snapshot(*form_), before);
    if (QTest::currentTestFailed()) {
        return;
    }

    // Save still writes to the saved file, never to the one that failed.
    form_->mnuSaveu()->trigger();
    QCOMPARE(readBytes(savedPath), bitmapBytes(form_->picOne()->image()));
    if (kind == BadFileKind::File) {
        QCOMPARE(readBytes(badPath), contents);
    }
}

void FileCommandsTest::cancelledOpenChangesNothing() {
    openMixedPicture(100, 100);
    const WindowSnapshot before = snapshot(*form_);

    open(std::nullopt);

    QCOMPARE(prompts_->warnings, QStringList());
    compareSnapshots(snapshot(*form_), before);
}

void FileCommandsTest::emptyFileNameCapturesWhatIsShown() {
    form_->picOne()->writePixel(3, 4, MARKER_BLUE);

    open(QString());

    QCOMPARE(form_->picOne()->readPixel(3, 4), MARKER_BLUE);
    QCOMPARE(form_->state().engine.origGrid.at(3, 4), MARKER_BLUE);
    QCOMPARE(form_->state().engine.workGrid.at(3, 4), MARKER_BLUE);
    QCOMPARE(form_->state().engine.origGrid.at(BOX_W, 4), NO_COLOR);
    QCOMPARE(shownTitle(*form_), QStringLiteral("Vorunda"));
    QVERIFY(form_->mnuStart()->isEnabled());
    QVERIFY(form_->cmdUe()->isEnabled());
    QVERIFY(!form_->mnuSaveu()->isEnabled());
    QVERIFY(!form_->mnuSaven()->isEnabled());
}

void FileCommandsTest::emptyFileNameStaysTheDialogsName() {
    openMixedPicture(40, 30);

    open(QString());

    QCOMPARE(form_->commonDialog1().fileName, QString());
}

void FileCommandsTest::saveAsWritesTheInnerAreaByteForByte() {
    const QImage picture = openMixedPicture(400, 300);
    form_->picOne()->writePixel(10, 20, MARKER_BLUE);
    form_->picOne()->writePixel(212, 220, MARKER_BLUE);
    const QString path = folder_->filePath(QStringLiteral("out.bmp"));

    saveAs(path);

    QCOMPARE(prompts_->warnings, QStringList());
    const FakePrompts::Asked& asked = prompts_->asked.back();
    QVERIFY(asked.save);
    QCOMPARE(asked.proposedName, QStringLiteral("title1"));
    QCOMPARE(asked.nameFilters, SAVE_NAME_FILTERS);
    QCOMPARE(asked.filterIndex, 0);
    QVERIFY(asked.confirmOverwrite);
    QCOMPARE(form_->commonDialog1().options, CommonDialog1::OVERWRITE_PROMPT);

    QImage expected = picture.copy(0, 0, BOX_W, BOX_H);
    expected.setPixel(10, 20, qRgb(0, 0, 255));
    expected.setPixel(212, 220, qRgb(0, 0, 255));
    QCOMPARE(readBytes(path), bitmapBytes(expected));

    QCOMPARE(form_->commonDialog1().fileName, path);
    QCOMPARE(shownTitle(*form_), path + QStringLiteral("- Vorunda"));
    QVERIFY(form_->mnuSaveu()->isEnabled());
}

void FileCommandsTest::saveAsAddsNoExtension() {
    openMixedPicture(10, 10);
    saveAs(folder_->filePath(QStringLiteral("title1")));

    QVERIFY(QFileInfo(folder_->filePath(QStringLiteral("title1"))).isFile());
    QVERIFY(!QFileInfo::exists(folder_->filePath(QStringLiteral("title1.bmp"))));
    QCOMPARE(shownTitle(*form_), folder_->filePath(QStringLiteral("title1- Vorunda")));
}

void FileCommandsTest::cancelledSaveAsRestoresNameAndFilter() {
    const QString opened =
        makeFile(QStringLiteral("opened.bmp"), bitmapBytes(channelMixedPicture(9, 9)));
    open(opened);
    form_->commonDialog1().filter = QStringLiteral("Other (*.x)|*.x");
    form_->setWindowTitle(QStringLiteral("something else"));
    const QStringList filesBefore = QDir(folder_->path()).entryList(QDir::Files);

    saveAs(std::nullopt);

    QCOMPARE(form_->commonDialog1().fileName, opened);
    QCOMPARE(form_->commonDialog1().filter, QStringLiteral("Other (*.x)|*.x"));
    QCOMPARE(form_->commonDialog1().options, CommonDialog1::OVERWRITE_PROMPT);
    QCOMPARE(shownTitle(*form_), opened + QStringLiteral("- Vorunda"));
    QVERIFY(!form_->mnuSaveu()->isEnabled());
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), filesBefore);
    QCOMPARE(prompts_->warnings, QStringList());
}

void FileCommandsTest::failedSaveAsIsReportedAndRestoresName_data() {
    // Paths that cannot be written even by root.
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("parent is a regular file") << QStringLiteral("plain.txt/out.bmp");
    QTest::newRow("missing folder") << QStringLiteral("no such folder/out.bmp");
}

void FileCommandsTest::failedSaveAsIsReportedAndRestoresName() {
    QFETCH(QString, relativePath);
    makeFile(QStringLiteral("plain.txt"), "plain text");
    openMixedPicture(50, 50);
    const QString savedPath = folder_->filePath(QStringLiteral("saved.bmp"));
    saveAs(savedPath);
    const QString badPath = folder_->filePath(relativePath);

    saveAs(badPath);

    QCOMPARE(prompts_->warnings.size(), 1);
    QVERIFY2(prompts_->warnings[0].contains(QDir::toNativeSeparators(badPath)),
             qPrintable(prompts_->warnings[0]));
    QVERIFY2(prompts_->warnings[0].contains(QStringLiteral("保存できませんでした")),
             qPrintable(prompts_->warnings[0]));
    QCOMPARE(form_->commonDialog1().fileName, savedPath);
    QCOMPARE(form_->commonDialog1().filter, SAVE_FILTER);
    QCOMPARE(shownTitle(*form_), savedPath + QStringLiteral("- Vorunda"));
    QVERIFY(form_->mnuSaveu()->isEnabled());
    QVERIFY(!QFileInfo::exists(badPath));

    // Save goes on writing where the last successful Save As wrote.
    form_->picOne()->writePixel(1, 1, MARKER_BLUE);
    form_->mnuSaveu()->trigger();
    QCOMPARE(readBytes(savedPath), bitmapBytes(form_->picOne()->image()));
}

void FileCommandsTest::failedSaveIsReportedAndChangesNothing_data() {
    QTest::addColumn<bool>("folderBecomesFile");
    QTest::newRow("parent is a regular file") << true;
    QTest::newRow("missing folder") << false;
}

void FileCommandsTest::failedSaveIsReportedAndChangesNothing() {
    QFETCH(bool, folderBecomesFile);
    openMixedPicture(50, 50);
    QDir(folder_->path()).mkdir(QStringLiteral("sub"));
    const QString path = folder_->filePath(QStringLiteral("sub/out.bmp"));
    saveAs(path);
    QVERIFY(QFileInfo(path).isFile());
    // The folder goes away after Save As chose it.
    QVERIFY(QDir(folder_->filePath(QStringLiteral("sub"))).removeRecursively());
    if (folderBecomesFile) {
        makeFile(QStringLiteral("sub"), "plain text");
    }
    form_->picOne()->writePixel(1, 1, MARKER_BLUE);
    const WindowSnapshot before = snapshot(*form_);
    const size_t askedBefore = prompts_->asked.size();

    form_->mnuSaveu()->trigger();

    QCOMPARE(prompts_->asked.size(), askedBefore);
    QCOMPARE(prompts_->warnings.size(), 1);
    QVERIFY2(prompts_->warnings[0].contains(QDir::toNativeSeparators(path)),
             qPrintable(prompts_->warnings[0]));
    compareSnapshots(snapshot(*form_), before);
}

void FileCommandsTest::saveInterruptedMidwayLeavesFileAsItWas() {
    openMixedPicture(300, 300);
    const QString path = folder_->filePath(QStringLiteral("out.bmp"));
    saveAs(path);
    const QByteArray saved = readBytes(path);
    QVERIFY(saved.size() > 100'000);
    form_->picOne()->writePixel(5, 5, MARKER_BLUE);

    // The disk fills up after 16 KB: every write past it fails, as for root.
    rlimit previous{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 16 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    form_->mnuSaveu()->trigger();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(prompts_->warnings.size(), 1);
    QCOMPARE(readBytes(path), saved);
    QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("out.bmp"), QStringLiteral("picture.bmp")}));
}

void FileCommandsTest::saveOverwritesWithoutAsking() {
    openMixedPicture(50, 50);
    const QString path = folder_->filePath(QStringLiteral("out.bmp"));
    saveAs(path);
    const size_t askedBefore = prompts_->asked.size();
    form_->picOne()->writePixel(7, 7, MARKER_BLUE);
    const QString titleBefore = shownTitle(*form_);

    form_->mnuSaveu()->trigger();

    QCOMPARE(prompts_->asked.size(), askedBefore);
    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(readBytes(path), bitmapBytes(form_->picOne()->image()));
    QCOMPARE(form_->picOne()->image().pixel(7, 7), qRgb(0, 0, 255));
    QCOMPARE(shownTitle(*form_), titleBefore);
}

void FileCommandsTest::availabilityFollowsOpenAndSaveAs() {
    Form1& form = *form_;
    const auto availability = [&form] {
        return QList<bool>{form.mnuSaveu()->isEnabled(), form.mnuSaven()->isEnabled(),
                           form.mnuStart()->isEnabled()};
    };
    //                       Save   SaveAs Start
    QCOMPARE(availability(), (QList<bool>{false, false, false}));
    open(std::nullopt);
    QCOMPARE(availability(), (QList<bool>{false, false, false}));
    openMixedPicture(20, 20);
    QCOMPARE(availability(), (QList<bool>{false, true, true}));
    saveAs(std::nullopt);
    QCOMPARE(availability(), (QList<bool>{false, true, true}));
    saveAs(folder_->filePath(QStringLiteral("a.bmp")));
    QCOMPARE(availability(), (QList<bool>{true, true, true}));
    saveAs(std::nullopt);
    QCOMPARE(availability(), (QList<bool>{true, true, true}));
    open(std::nullopt);
    QCOMPARE(availability(), (QList<bool>{true, true, true}));
    openMixedPicture(20, 20, QStringLiteral("second.bmp"));
    QCOMPARE(availability(), (QList<bool>{false, true, true}));
}

void FileCommandsTest::japanesePathWithSpaces() {
    QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("写真 フォルダ/保存 先")));
    const QImage picture = channelMixedPicture(120, 90);
    const QString opened =
        makeFile(QStringLiteral("写真 フォルダ/顔 の 絵.bmp"), bitmapBytes(picture));
    open(opened);
    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(shownTitle(*form_), opened + QStringLiteral("- Vorunda"));

    const QString saved = folder_->filePath(QStringLiteral("写真 フォルダ/保存 先/新しい 絵"));
    saveAs(saved);

    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(readBytes(saved), bitmapBytes(drawnOver(backgroundImage(BOX_W, BOX_H), picture)));
    QCOMPARE(shownTitle(*form_), saved + QStringLiteral("- Vorunda"));
}

void FileCommandsTest::fileFromCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file"); // empty: none
    const QString program = QStringLiteral("vorunda");
    QTest::newRow("no file") << QStringList{program} << QString();
    QTest::newRow("relative") << QStringList{program, "picture.bmp"}
                              << QStringLiteral("/home/user/picture.bmp");
    QTest::newRow("absolute, first of two")
        << QStringList{program, "/tmp/a.bmp", "/tmp/b.bmp"} << QStringLiteral("/tmp/a.bmp");
    QTest::newRow("dots cleaned") << QStringList{program, "../pictures/./a.bmp"}
                                  << QStringLiteral("/home/pictures/a.bmp");
    QTest::newRow("unknown option skipped")
        << QStringList{program, "--verbose", "a.bmp"} << QStringLiteral("/home/user/a.bmp");
    QTest::newRow("name after --")
        << QStringList{program, "--", "-a.bmp"} << QStringLiteral("/home/user/-a.bmp");
    QTest::newRow("only --") << QStringList{program, "--"} << QString();
    QTest::newRow("empty argument names nothing")
        << QStringList{program, "", "a.bmp"} << QStringLiteral("/home/user/a.bmp");
    QTest::newRow("japanese with spaces")
        << QStringList{program, "写真 フォルダ/顔 の 絵.bmp"}
        << QStringLiteral("/home/user/写真 フォルダ/顔 の 絵.bmp");
}

void FileCommandsTest::fileFromCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    const std::optional<QString> named =
        vorunda::fileFromCommandLine(arguments, QStringLiteral("/home/user"));
    QCOMPARE(named.value_or(QString()), file);
    QCOMPARE(named.has_value(), !file.isEmpty());
}

// `vorunda FILE` right after the start-up: a file that opens is shown with its
// full path in the title; one that does not is told and leaves the window as
// the start-up made it.
void FileCommandsTest::commandLineFileOpensAfterStartUp_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("opens");
    QTest::newRow("picture") << bitmapBytes(channelMixedPicture(300, 250)) << true;
    QTest::newRow("no picture") << QByteArray("no picture") << false;
}

void FileCommandsTest::commandLineFileOpensAfterStartUp() {
    QFETCH(QByteArray, contents);
    QFETCH(bool, opens);
    makeFile(QStringLiteral("given.bmp"), contents);
    const WindowSnapshot startedUp = snapshot(*form_);
    const std::optional<QString> file = vorunda::fileFromCommandLine(
        {QStringLiteral("vorunda"), QStringLiteral("given.bmp")}, folder_->path());
    QVERIFY(file.has_value());

    QCOMPARE(form_->openFile(*file), opens);

    const QString path = folder_->filePath(QStringLiteral("given.bmp"));
    if (opens) {
        QCOMPARE(prompts_->warnings, QStringList());
        QCOMPARE(shownTitle(*form_), path + QStringLiteral("- Vorunda"));
        QCOMPARE(form_->picOne()->image(), channelMixedPicture(300, 250).copy(0, 0, BOX_W, BOX_H));
        verifyCaptured(form_->state().engine.origGrid, form_->picOne()->image());
        QVERIFY(form_->mnuStart()->isEnabled() && form_->mnuSaven()->isEnabled());
    } else {
        QCOMPARE(prompts_->warnings.size(), 1);
        QVERIFY2(prompts_->warnings[0].contains(path), qPrintable(prompts_->warnings[0]));
        compareSnapshots(snapshot(*form_), startedUp);
    }
}

enum class DropOutcome { Opens, Warns, Refused };

} // namespace vorunda::test

Q_DECLARE_METATYPE(vorunda::test::DropOutcome)

namespace vorunda::test {

// Only one local file is taken. "%1" stands for the test's folder, in which
// picture.bmp and second.bmp are pictures, unreadable.bmp is text and
// folder.bmp a folder.
void FileCommandsTest::dropOpensOneLocalFileOnly_data() {
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<DropOutcome>("outcome");
    QTest::newRow("one file") << QStringList{"file://%1/picture.bmp"} << QString()
                              << DropOutcome::Opens;
    QTest::newRow("one file on localhost")
        << QStringList{"file://localhost%1/picture.bmp"} << QString() << DropOutcome::Opens;
    QTest::newRow("unreadable file")
        << QStringList{"file://%1/unreadable.bmp"} << QString() << DropOutcome::Warns;
    QTest::newRow("missing file") << QStringList{"file://%1/missing.bmp"} << QString()
                                  << DropOutcome::Warns;
    QTest::newRow("two files") << QStringList{"file://%1/picture.bmp", "file://%1/second.bmp"}
                               << QString() << DropOutcome::Refused;
    QTest::newRow("web address") << QStringList{"https://example.org/picture.bmp"} << QString()
                                 << DropOutcome::Refused;
    QTest::newRow("file on another host")
        << QStringList{"file://otherhost%1/picture.bmp"} << QString() << DropOutcome::Refused;
    QTest::newRow("folder") << QStringList{"file://%1/folder.bmp"} << QString()
                            << DropOutcome::Refused;
    QTest::newRow("text naming a file")
        << QStringList{} << QStringLiteral("%1/picture.bmp") << DropOutcome::Refused;
}

void FileCommandsTest::dropOpensOneLocalFileOnly() {
    QFETCH(QStringList, urls);
    QFETCH(QString, text);
    QFETCH(DropOutcome, outcome);
    const QImage picture = channelMixedPicture(60, 50);
    const QString picturePath = makeFile(QStringLiteral("picture.bmp"), bitmapBytes(picture));
    makeFile(QStringLiteral("second.bmp"), bitmapBytes(channelMixedPicture(20, 20)));
    makeFile(QStringLiteral("unreadable.bmp"), "no picture");
    QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("folder.bmp")));
    openMixedPicture(100, 100, QStringLiteral("first.bmp"));
    const WindowSnapshot before = snapshot(*form_);

    QMimeData data;
    QList<QUrl> dragged;
    for (const QString& url : urls) {
        // A web address names no folder of ours.
        dragged << QUrl(url.contains(QLatin1String("%1")) ? url.arg(folder_->path()) : url);
    }
    if (!dragged.isEmpty()) {
        data.setUrls(dragged);
    }
    if (!text.isEmpty()) {
        data.setText(text.arg(folder_->path()));
    }
    const bool taken = drop(data);

    QCOMPARE(taken, outcome != DropOutcome::Refused);
    QCOMPARE(prompts_->warnings.size(), outcome == DropOutcome::Warns ? 1 : 0);
    QCOMPARE(prompts_->asked.size(), size_t(1)); // only the first Open asked
    if (outcome == DropOutcome::Opens) {
        QCOMPARE(shownTitle(*form_), picturePath + QStringLiteral("- Vorunda"));
        QCOMPARE(form_->commonDialog1().fileName, picturePath);
        QCOMPARE(form_->picOne()->image(), drawnOver(backgroundImage(BOX_W, BOX_H), picture));
        verifyCaptured(form_->state().engine.workGrid, form_->picOne()->image());
    } else {
        if (outcome == DropOutcome::Warns) {
            QVERIFY2(prompts_->warnings[0].contains(QStringLiteral("開けませんでした")),
                     qPrintable(prompts_->warnings[0]));
        }
        compareSnapshots(snapshot(*form_), before);
    }
}

// A dialog of the program takes all input until it closes; a file dropped on
// the main window meanwhile would open under it, in the middle of its command.
void FileCommandsTest::dropWhileADialogIsOpenIsRefused() {
    const QString path =
        makeFile(QStringLiteral("picture.bmp"), bitmapBytes(channelMixedPicture(9, 9)));
    form_->show();
    QDialog dialog(form_.get());
    dialog.setModal(true);
    dialog.show();
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
    const WindowSnapshot before = snapshot(*form_);

    QVERIFY(!drop(*urlsOf({path})));

    compareSnapshots(snapshot(*form_), before);
    dialog.close();
    QVERIFY(drop(*urlsOf({path})));
    QCOMPARE(shownTitle(*form_), path + QStringLiteral("- Vorunda"));
}

// A file just written is read only once it has been quiet for a moment; the
// window meanwhile delivers posted events, a drop's queued Open among them.
// That Open must wait for the one under way: run inside it, its picture would
// be painted over by the first one's when that one ends.
void FileCommandsTest::dropDuringASlowReadOpensAfterIt() {
    const QImage firstPicture = channelMixedPicture(30, 20);
    const QImage droppedPicture = firstPicture.mirrored(true, false);
    const QString first = makeFile(QStringLiteral("first.bmp"), bitmapBytes(firstPicture));
    const QString dropped = makeFile(QStringLiteral("dropped.bmp"), bitmapBytes(droppedPicture));
    QStringList titles;
    connect(form_.get(), &QWidget::windowTitleChanged, [&titles](const QString& title) {
        titles << QString(title).remove(QStringLiteral("[*]"));
    });
    bool droppedDuringRead = false;
    QTimer::singleShot(50, form_.get(), [&] { droppedDuringRead = drop(*urlsOf({dropped})); });

    QVERIFY(form_->openFile(first));
    QVERIFY(droppedDuringRead);
    QCOMPARE(titles, QStringList{first + QStringLiteral("- Vorunda")});

    const QString droppedTitle = dropped + QStringLiteral("- Vorunda");
    QTRY_COMPARE(shownTitle(*form_), droppedTitle);
    QCOMPARE(titles, QStringList({first + QStringLiteral("- Vorunda"), droppedTitle}));
    QCOMPARE(form_->picOne()->image().copy(0, 0, 30, 20),
             droppedPicture.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(prompts_->warnings, QStringList());
}

// Qt takes its own options wherever they stand among the arguments it sees:
// it sees none after "--", and those name files, whatever they look like.
void FileCommandsTest::argumentsAfterDoubleDashAreFiles_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("forQt");
    QTest::addColumn<QString>("file"); // empty: none
    QTest::newRow("no --") << QStringList{"vorunda", "a.bmp"} << 2
                           << QStringLiteral("/home/user/a.bmp");
    QTest::newRow("Qt option after --") << QStringList{"vorunda", "--", "-display", "f.bmp"} << 1
                                        << QStringLiteral("/home/user/-display");
    QTest::newRow("Qt option before --") << QStringList{"vorunda", "-reverse", "--", "-reverse"}
                                         << 2 << QStringLiteral("/home/user/-reverse");
    QTest::newRow("second -- is a name")
        << QStringList{"vorunda", "--", "--"} << 1 << QStringLiteral("/home/user/--");
    QTest::newRow("only --") << QStringList{"vorunda", "--"} << 1 << QString();
}

void FileCommandsTest::argumentsAfterDoubleDashAreFiles() {
    QFETCH(QStringList, arguments);
    QFETCH(int, forQt);
    QFETCH(QString, file);
    std::vector<QByteArray> bytes;
    std::vector<const char*> argv;
    for (const QString& argument : arguments) {
        bytes.push_back(argument.toLocal8Bit());
    }
    for (const QByteArray& argument : bytes) {
        argv.push_back(argument.constData());
    }
    const int argc = int(argv.size());

    QCOMPARE(vorunda::argumentsForQt(argc, argv.data()), forQt);
    // As main() puts them together: what Qt left of its share (here all of
    // it, as the rows give Qt no option it takes), then the rest.
    const QStringList given =
        arguments.mid(0, forQt) + vorunda::argumentsAfterQt(argc, argv.data());
    const std::optional<QString> named =
        vorunda::fileFromCommandLine(given, QStringLiteral("/home/user"));
    QCOMPARE(named.value_or(QString()), file);
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::FileCommandsTest)
#include "FileCommandsTest.moc"
