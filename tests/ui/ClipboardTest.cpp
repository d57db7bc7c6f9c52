// Copy and Paste of the Edit menu, offscreen: the clipboard of this process
// stands in for the desktop's, and data put there as another program offers
// it (file bytes under a picture type) takes the road such data takes.

#include "engine/PixelGrid.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageWriter>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace vorunda::test {

namespace {

QImage clipboardImage() {
    return QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
}

QImage rgb32(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// The bytes of `picture` in Qt's `format`, as another program offers them.
QByteArray fileBytes(const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(picture);
    return bytes;
}

void offer(const QString& type, const QByteArray& bytes) {
    auto* data = new QMimeData;
    data->setData(type, bytes);
    QApplication::clipboard()->setMimeData(data);
}

// `picture` drawn from the top-left corner of a blank box.
QImage inBox(const QImage& picture) {
    return drawnOver(filledImage(BOX_W, BOX_H, PictureBox::BACKGROUND), picture);
}

} // namespace

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void editMenuFollowsFile();
    void copyNeedsAPicture();
    void copyLeavesOutTheDotsOfASelection_data();
    void copyLeavesOutTheDotsOfASelection();
    void pasteTakesAnotherProgramsPicture_data();
    void pasteTakesAnotherProgramsPicture();
    void pasteDuringASelectionIsAnOpenDuringOne();
    void copyThenPasteKeepsEveryPixel();
    void pasteOfNoPictureSaysSo_data();
    void pasteOfNoPictureSaysSo();
    void pasteRefusesWhatOpenRefuses_data();
    void pasteRefusesWhatOpenRefuses();
};

void ClipboardTest::editMenuFollowsFile() {
    auto form = shownForm();
    const QList<QAction*> bar = form->menuBar()->actions();
    QCOMPARE(bar[0]->text(), QStringLiteral("ファイル(&F)"));
    QCOMPARE(bar[1]->menu(), form->mnuEdit());
    QCOMPARE(form->mnuEdit()->title(), QStringLiteral("編集(&E)"));
    // Between taking steps back and again and the preview's setting.
    QList<QAction*> commands;
    for (QAction* action : form->mnuEdit()->actions()) {
        if (!action->isSeparator()) {
            commands << action;
        }
    }
    QCOMPARE(commands, QList<QAction*>({form->mnuUndo(), form->mnuReapply(), form->mnuCopy(),
                                        form->mnuPaste(), form->mnuPreview()}));
    QCOMPARE(form->mnuCopy()->text(), QStringLiteral("コピー(&C)"));
    QCOMPARE(form->mnuCopy()->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(form->mnuPaste()->text(), QStringLiteral("貼り付け(&P)"));
    QCOMPARE(form->mnuPaste()->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
}

// コピー is there only once a picture is: the empty box at start is no
// picture to hand over, and the clipboard keeps what it held.
void ClipboardTest::copyNeedsAPicture() {
    auto form = shownForm();
    QApplication::clipboard()->setText(QStringLiteral("そのまま"));
    QVERIFY(!form->mnuCopy()->isEnabled());
    form->mnuCopy()->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("そのまま"));

    OpenedWindow window;
    QVERIFY(window.form->mnuCopy()->isEnabled());
    window.form->mnuCopy()->trigger();
    QCOMPARE(clipboardImage(), window.shown());
}

void ClipboardTest::copyLeavesOutTheDotsOfASelection_data() {
    QTest::addColumn<QList<QPoint>>("clicks"); // after Start
    QTest::newRow("waiting for the first end") << QList<QPoint>{};
    QTest::newRow("waiting for the second end") << QList<QPoint>{{100, 110}};
    QTest::newRow("second end too near") << QList<QPoint>{{100, 110}, {104, 110}};
    QTest::newRow("waiting for the half") << QList<QPoint>{{70, 100}, {140, 100}};
}

// The guides, the first end's dot and the circle's dots are shown, yet the
// clipboard gets the picture under them; the box keeps showing them.
void ClipboardTest::copyLeavesOutTheDotsOfASelection() {
    QFETCH(QList<QPoint>, clicks);
    OpenedWindow window;
    const QImage opened = window.shown();
    window.start();
    for (const QPoint& at : clicks) {
        window.click(at.x(), at.y());
    }
    const QImage shown = window.shown();
    QVERIFY(shown != opened);

    window.form->mnuCopy()->trigger();

    QCOMPARE(clipboardImage(), opened);
    QCOMPARE(window.shown(), shown);
}

void ClipboardTest::pasteTakesAnotherProgramsPicture_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected"); // as the box shows it
    const QImage large = channelMixedPicture(300, 250);
    const QImage small = channelMixedPicture(40, 30);
    QTest::newRow("PNG, larger than the box")
        << QStringLiteral("image/png") << fileBytes(large, "png") << inBox(large);
    QTest::newRow("bitmap, smaller than the box")
        << QStringLiteral("image/bmp") << bitmapBytes(small) << inBox(small);
    QTest::newRow("portable pixmap, any type Qt reads")
        << QStringLiteral("image/x-portable-pixmap") << fileBytes(small, "ppm") << inBox(small);
}

// Taken as Open takes a file: from the top-left, captured into both grids,
// the commands as after an Open with a name, the title naming it pasted, and
// no name to save under, so that the next save asks for one.
void ClipboardTest::pasteTakesAnotherProgramsPicture() {
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    OpenedWindow window;
    const QString saved = window.folder.filePath(QStringLiteral("saved.bmp"));
    window.prompts->answers.push_back(saved);
    window.form->mnuSaven()->trigger();
    QVERIFY(window.form->mnuSaveu()->isEnabled());
    window.form->labX1()->setText(QStringLiteral("12"));
    offer(type, bytes);

    window.form->mnuPaste()->trigger();

    QCOMPARE(window.prompts->warnings, QStringList());
    QCOMPARE(window.shown(), rgb32(expected));
    for (const PixelGrid* grid : {&window.engine().origGrid, &window.engine().workGrid}) {
        QCOMPARE(grid->at(5, 7), colorAt(expected, 5, 7));
        QCOMPARE(grid->at(BOX_W - 1, BOX_H - 1), colorAt(expected, BOX_W - 1, BOX_H - 1));
        QCOMPARE(grid->at(BOX_W, 0), NO_COLOR);
    }
    QCOMPARE(shownTitle(*window.form), QStringLiteral("（貼り付けた画像）- Vorunda"));
    QCOMPARE(window.form->labX1()->text(), QString());
    QVERIFY(!window.form->mnuSaveu()->isEnabled());
    QVERIFY(window.form->mnuSaven()->isEnabled());
    QVERIFY(window.form->mnuStart()->isEnabled());
    QVERIFY(window.form->cmdUe()->isEnabled());
    QVERIFY(!window.form->pictureChanged());

    // A change, then the close box: the save asks for a name, proposing
    // "title1", and the saved file's name replaces the pasted one.
    window.form->cmdUe()->click();
    const QString named = window.folder.filePath(QStringLiteral("pasted.bmp"));
    window.prompts->saveChangesAnswers = {SaveChangesAnswer::Save};
    window.prompts->answers.push_back(named);
    QVERIFY(window.form->close());
    QCOMPARE(window.prompts->asked.back().proposedName, QStringLiteral("title1"));
    QVERIFY(window.prompts->asked.back().save);
    QCOMPARE(bitmapBytes(window.shown()), readBytes(named));
    QCOMPARE(shownTitle(*window.form), named + QStringLiteral("- Vorunda"));
}

// As an Open in the middle of a selection: the stage stays, the pans stay
// off, and the dots' later clearing writes the new picture's own colors.
void ClipboardTest::pasteDuringASelectionIsAnOpenDuringOne() {
    OpenedWindow window;
    window.start();
    window.click(100, 110);
    const QImage pasted = channelMixedPicture(BOX_W, BOX_H);
    offer(QStringLiteral("image/png"), fileBytes(pasted, "png"));

    window.form->mnuPaste()->trigger();

    QCOMPARE(window.shown(), rgb32(pasted));
    QVERIFY(window.selection().clickStage == ClickStage::WaitingSecondEnd);
    QVERIFY(!window.form->cmdUe()->isEnabled());
    QVERIFY(window.form->mnuYarinaosi()->isEnabled());
    window.form->mnuCopy()->trigger();
    QCOMPARE(clipboardImage(), rgb32(pasted));
}

// Copy puts the picture on this process's clipboard as an image, with no
// file bytes: Paste takes it back exactly.
void ClipboardTest::copyThenPasteKeepsEveryPixel() {
    OpenedWindow window;
    window.form->cmdMigi()->click();
    const QImage panned = window.shown();
    window.form->mnuCopy()->trigger();
    window.form->cmdUe()->click();
    window.prompts->saveChangesAnswers = {SaveChangesAnswer::DontSave};

    window.form->mnuPaste()->trigger();

    QCOMPARE(window.prompts->saveChangesQuestions.size(), 1);
    QCOMPARE(window.shown(), panned);
}

void ClipboardTest::pasteOfNoPictureSaysSo_data() {
    QTest::addColumn<bool>("text");
    QTest::newRow("text") << true;
    QTest::newRow("empty") << false;
}

// Said in the window's words, before any question; nothing changes.
void ClipboardTest::pasteOfNoPictureSaysSo() {
    QFETCH(bool, text);
    OpenedWindow window;
    window.form->cmdUe()->click();
    const QImage before = window.shown();
    const QString title = shownTitle(*window.form);
    if (text) {
        QApplication::clipboard()->setText(QStringLiteral("画像ではありません"));
    } else {
        QApplication::clipboard()->clear();
    }

    window.form->mnuPaste()->trigger();

    QCOMPARE(window.shown(), before);
    QCOMPARE(shownTitle(*window.form), title);
    QCOMPARE(window.prompts->warnings,
             QStringList{QStringLiteral("クリップボードに画像がありません。")});
    QCOMPARE(window.prompts->saveChangesQuestions, QStringList());
}

void ClipboardTest::pasteRefusesWhatOpenRefuses_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("bitmap of absurd size")
        << QStringLiteral("image/bmp") << bitmapHeaderClaiming(100000, 100000)
        << QStringLiteral("画像が大きすぎます");
    QTest::newRow("no picture under a picture type")
        << QStringLiteral("image/png") << QByteArray("not a picture at all")
        << QStringLiteral("画像ファイルとして読み取れません");
    QByteArray cut = fileBytes(channelMixedPicture(50, 50), "png");
    cut.truncate(cut.size() / 2);
    QTest::newRow("PNG cut short")
        << QStringLiteral("image/png") << cut << QStringLiteral("ファイルが途中で切れています");
}

// Refused with the reason Open gives, before any question; nothing changes.
void ClipboardTest::pasteRefusesWhatOpenRefuses() {
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    OpenedWindow window;
    window.form->cmdUe()->click();
    const QImage before = window.shown();
    const QString title = shownTitle(*window.form);
    offer(type, bytes);

    window.form->mnuPaste()->trigger();

    QCOMPARE(window.prompts->warnings.size(), 1);
    const QString message = window.prompts->warnings[0];
    QVERIFY2(message.contains(QStringLiteral("貼り付けられませんでした")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(window.prompts->saveChangesQuestions, QStringList());
    QCOMPARE(window.shown(), before);
    QCOMPARE(shownTitle(*window.form), title);
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::ClipboardTest)
#include "ClipboardTest.moc"
