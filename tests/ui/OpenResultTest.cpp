// What the main window makes of what Open, Save and Save As return: the
// picture shown and captured into both grids, the title, the readouts, the
// availability of the commands, an Open queued behind another, and the file
// named on the command line or dropped on the window. The commands' own rules
// (dialogs, messages, the current file name, the bytes written) are tested
// without the window (tests/files/FileCommandsTest.cpp).

#include "files/CommonDialog1.h"
#include "files/OutsideFile.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestFiles.h"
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
#include <memory>

namespace vorunda::test {

namespace {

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

class OpenResultTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openShowsTopLeftOfLargerPictureDuringSelection();
    void openSmallerPictureLeavesBackground();
    void openDuringSelectionLeavesNoTraceOfOldPicture_data();
    void openDuringSelectionLeavesNoTraceOfOldPicture();
    void unreadableFileChangesNothing();
    void cancelledOpenChangesNothing();
    void emptyFileNameCapturesWhatIsShown();
    void saveAsWritesWhatPicOneShows();
    void saveAsThatWroteNothingShowsTheLastNameAgain_data();
    void saveAsThatWroteNothingShowsTheLastNameAgain();
    void saveWritesWhatPicOneShows();
    void failedSaveChangesNothing();
    void availabilityFollowsOpenAndSaveAs();
    void commandLineFileOpensAfterStartUp_data();
    void commandLineFileOpensAfterStartUp();
    void dropOpensOneLocalFileOnly_data();
    void dropOpensOneLocalFileOnly();
    void dropWhileADialogIsOpenIsRefused();
    void dropDuringASlowReadOpensAfterIt();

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

void OpenResultTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    form_ = std::make_unique<Form1>();
    auto prompts = std::make_unique<FakePrompts>();
    prompts_ = prompts.get();
    form_->commonDialog1().setPrompts(std::move(prompts));
}

void OpenResultTest::cleanup() {
    form_.reset();
    folder_.reset();
}

QString OpenResultTest::makeFile(const QString& name, const QByteArray& bytes) {
    return writeTestFile(*folder_, name, bytes);
}

void OpenResultTest::open(const std::optional<QString>& answer) {
    prompts_->answers.push_back(answer);
    form_->mnuLoad()->trigger();
}

void OpenResultTest::saveAs(const std::optional<QString>& answer) {
    prompts_->answers.push_back(answer);
    form_->mnuSaven()->trigger();
}

QImage OpenResultTest::openMixedPicture(int width, int height, const QString& name) {
    const QImage picture = channelMixedPicture(width, height);
    open(makeFile(name, bitmapBytes(picture)));
    return picture;
}

bool OpenResultTest::drop(const QMimeData& data) {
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

// The file lies in a folder with spaces and Japanese in its name: the title
// shows the path as it is.
void OpenResultTest::openShowsTopLeftOfLargerPictureDuringSelection() {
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

    QVERIFY(QDir(folder_->path()).mkpath(QStringLiteral("写真 フォルダ")));
    const QImage picture = channelMixedPicture(400, 300);
    const QString path =
        makeFile(QStringLiteral("写真 フォルダ/大きな 絵.bmp"), bitmapBytes(picture));
    open(path);

    QCOMPARE(prompts_->warnings, QStringList());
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
void OpenResultTest::openDuringSelectionLeavesNoTraceOfOldPicture_data() {
    QTest::addColumn<int>("clicksBeforeOpen");
    QTest::addColumn<bool>("byDrop");
    for (const bool byDrop : {false, true}) {
        const char* way = byDrop ? "drop" : "menu";
        QTest::addRow("%s, waiting for the first end", way) << 0 << byDrop;
        QTest::addRow("%s, waiting for the second end", way) << 1 << byDrop;
        QTest::addRow("%s, waiting for the half", way) << 2 << byDrop;
    }
}

void OpenResultTest::openDuringSelectionLeavesNoTraceOfOldPicture() {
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

void OpenResultTest::openSmallerPictureLeavesBackground() {
    openMixedPicture(300, 300, QStringLiteral("first.bmp"));
    form_->picOne()->writePixel(100, 100, MARKER_BLUE);

    const QImage picture = channelMixedPicture(50, 40);
    open(makeFile(QStringLiteral("small.bmp"), bitmapBytes(picture)));

    const QImage shown = drawnOver(backgroundImage(BOX_W, BOX_H), picture);
    QCOMPARE(form_->picOne()->image(), shown);
    verifyCaptured(form_->state().engine.origGrid, shown);
    verifyCaptured(form_->state().engine.workGrid, shown);
}

// A file that cannot be read leaves the window as it was; the messages, one a
// reason, are the file commands' (FileCommandsTest).
void OpenResultTest::unreadableFileChangesNothing() {
    openMixedPicture(100, 100);
    saveAs(folder_->filePath(QStringLiteral("saved.bmp")));
    form_->picOne()->writePixel(10, 10, MARKER_BLUE);
    const WindowSnapshot before = snapshot(*form_);

    open(makeFile(QStringLiteral("bad 画像.bmp"), "これは絵ではありません。"));

    QCOMPARE(prompts_->warnings.size(), 1);
    compareSnapshots(snapshot(*form_), before);
}

void OpenResultTest::cancelledOpenChangesNothing() {
    openMixedPicture(100, 100);
    const WindowSnapshot before = snapshot(*form_);

    open(std::nullopt);

    QCOMPARE(prompts_->warnings, QStringList());
    compareSnapshots(snapshot(*form_), before);
}

void OpenResultTest::emptyFileNameCapturesWhatIsShown() {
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

// Save As writes the box's whole inner area as it shows it, dots included.
void OpenResultTest::saveAsWritesWhatPicOneShows() {
    const QImage picture = openMixedPicture(400, 300);
    form_->picOne()->writePixel(10, 20, MARKER_BLUE);
    form_->picOne()->writePixel(BOX_W - 1, BOX_H - 1, MARKER_BLUE);
    const QString path = folder_->filePath(QStringLiteral("out.bmp"));

    saveAs(path);

    QCOMPARE(prompts_->warnings, QStringList());
    QImage expected = picture.copy(0, 0, BOX_W, BOX_H);
    expected.setPixel(10, 20, qRgb(0, 0, 255));
    expected.setPixel(BOX_W - 1, BOX_H - 1, qRgb(0, 0, 255));
    QCOMPARE(readBytes(path), bitmapBytes(expected));
    QCOMPARE(shownTitle(*form_), path + QStringLiteral("- Vorunda"));
    QVERIFY(form_->mnuSaveu()->isEnabled());
}

// A Save As that wrote nothing, cancelled or failed, shows the name of the
// file last opened or saved again and leaves Save as it was.
void OpenResultTest::saveAsThatWroteNothingShowsTheLastNameAgain_data() {
    QTest::addColumn<bool>("failed");
    QTest::newRow("cancelled") << false;
    QTest::newRow("failed") << true;
}

void OpenResultTest::saveAsThatWroteNothingShowsTheLastNameAgain() {
    QFETCH(bool, failed);
    QString last = makeFile(QStringLiteral("opened.bmp"), bitmapBytes(channelMixedPicture(9, 9)));
    open(last);
    if (failed) {
        last = folder_->filePath(QStringLiteral("saved.bmp"));
        saveAs(last);
    }
    const bool saveWasOn = form_->mnuSaveu()->isEnabled();
    form_->setWindowTitle(QStringLiteral("something else"));

    saveAs(failed ? std::optional(folder_->filePath(QStringLiteral("no such folder/out.bmp")))
                  : std::nullopt);

    QCOMPARE(prompts_->warnings.size(), failed ? 1 : 0);
    QCOMPARE(shownTitle(*form_), last + QStringLiteral("- Vorunda"));
    QCOMPARE(form_->mnuSaveu()->isEnabled(), saveWasOn);
}

// Save writes what picOne shows under the current name and leaves the title.
void OpenResultTest::saveWritesWhatPicOneShows() {
    openMixedPicture(50, 50);
    const QString path = folder_->filePath(QStringLiteral("out.bmp"));
    saveAs(path);
    form_->picOne()->writePixel(7, 7, MARKER_BLUE);
    const QString titleBefore = shownTitle(*form_);

    form_->mnuSaveu()->trigger();

    QCOMPARE(prompts_->warnings, QStringList());
    QCOMPARE(readBytes(path), bitmapBytes(form_->picOne()->image()));
    QCOMPARE(form_->picOne()->image().pixel(7, 7), qRgb(0, 0, 255));
    QCOMPARE(shownTitle(*form_), titleBefore);
}

void OpenResultTest::failedSaveChangesNothing() {
    openMixedPicture(50, 50);
    QDir(folder_->path()).mkdir(QStringLiteral("sub"));
    const QString path = folder_->filePath(QStringLiteral("sub/out.bmp"));
    saveAs(path);
    QVERIFY(QFileInfo(path).isFile());
    // The folder goes away after Save As chose it.
    QVERIFY(QDir(folder_->filePath(QStringLiteral("sub"))).removeRecursively());
    form_->picOne()->writePixel(1, 1, MARKER_BLUE);
    const WindowSnapshot before = snapshot(*form_);

    form_->mnuSaveu()->trigger();

    QCOMPARE(prompts_->warnings.size(), 1);
    compareSnapshots(snapshot(*form_), before);
}

void OpenResultTest::availabilityFollowsOpenAndSaveAs() {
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

// `vorunda FILE` right after the start-up: a file that opens is shown with its
// full path in the title; one that does not is told and leaves the window as
// the start-up made it.
void OpenResultTest::commandLineFileOpensAfterStartUp_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("opens");
    QTest::newRow("picture") << bitmapBytes(channelMixedPicture(300, 250)) << true;
    QTest::newRow("no picture") << QByteArray("no picture") << false;
}

void OpenResultTest::commandLineFileOpensAfterStartUp() {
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

// A drag that names one local file opens it as Open would; any other drag is
// refused and changes nothing. Which drags name a file is droppedFile's rule
// (OutsideFileTest). picture.bmp and second.bmp are pictures, unreadable.bmp
// is text.
void OpenResultTest::dropOpensOneLocalFileOnly_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<DropOutcome>("outcome");
    QTest::newRow("one file") << QStringList{"picture.bmp"} << DropOutcome::Opens;
    QTest::newRow("unreadable file") << QStringList{"unreadable.bmp"} << DropOutcome::Warns;
    QTest::newRow("two files") << QStringList{"picture.bmp", "second.bmp"} << DropOutcome::Refused;
}

void OpenResultTest::dropOpensOneLocalFileOnly() {
    QFETCH(QStringList, files);
    QFETCH(DropOutcome, outcome);
    const QImage picture = channelMixedPicture(60, 50);
    const QString picturePath = makeFile(QStringLiteral("picture.bmp"), bitmapBytes(picture));
    makeFile(QStringLiteral("second.bmp"), bitmapBytes(channelMixedPicture(20, 20)));
    makeFile(QStringLiteral("unreadable.bmp"), "no picture");
    openMixedPicture(100, 100, QStringLiteral("first.bmp"));
    const WindowSnapshot before = snapshot(*form_);
    QStringList paths;
    for (const QString& file : files) {
        paths << folder_->filePath(file);
    }

    const bool taken = drop(*urlsOf(paths));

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
void OpenResultTest::dropWhileADialogIsOpenIsRefused() {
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
void OpenResultTest::dropDuringASlowReadOpensAfterIt() {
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

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::OpenResultTest)
#include "OpenResultTest.moc"
