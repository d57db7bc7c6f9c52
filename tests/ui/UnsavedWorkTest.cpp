// Nothing lost on close: which actions ask before a changed picture goes, and
// what each answer to the question does, with the files on disk after it.

#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace vorunda::test {

namespace {

using Answer = SaveChangesAnswer;

// The actions that would replace or close the picture. Each says whether it
// went ahead.
enum class Action { Exit, Close, Open, Drop, Paste };

// What is done to the opened picture before the action.
enum class Edit { None, Pan, PanAndBack, PansRound, StartAndFirstEnd, SqueezeAndRedo, Squeeze };

void edit(OpenedWindow& window, Edit what) {
    Form1& form = *window.form;
    switch (what) {
    case Edit::None:
        break;
    case Edit::Pan:
        form.cmdUe()->click();
        break;
    case Edit::PanAndBack:
        form.cmdUe()->click();
        form.cmdSita()->click();
        break;
    case Edit::PansRound:
        form.cmdUe()->click();
        form.cmdHidari()->click();
        form.cmdSita()->click();
        form.cmdMigi()->click();
        break;
    case Edit::StartAndFirstEnd:
        window.start();
        window.click(100, 110);
        break;
    case Edit::Squeeze:
    case Edit::SqueezeAndRedo:
        window.start();
        window.click(70, 100);
        window.click(140, 100);
        window.click(105, 110);
        if (what == Edit::SqueezeAndRedo) {
            window.redo();
        }
        break;
    }
    // The title's mark follows once the handlers returned to the event loop.
    QCoreApplication::processEvents();
}

QImage otherPicture() {
    return filledImage(BOX_W, BOX_H, makeColor(10, 200, 30));
}

// Runs the action; true when it went ahead: the window closed, or the other
// picture is shown.
bool act(OpenedWindow& window, Action action, const QString& otherFile) {
    Form1& form = *window.form;
    switch (action) {
    case Action::Exit:
        form.mnuEnd()->trigger();
        return !form.isVisible();
    case Action::Close:
        return form.close();
    case Action::Open:
        window.prompts->answers.push_back(otherFile);
        form.mnuLoad()->trigger();
        break;
    case Action::Drop: {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(otherFile)});
        // Onto the picture, as a file manager drops it.
        const QPoint at = form.picOne()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.picOne(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.picOne(), &drop);
        QCoreApplication::processEvents(); // the drop opens once it returned
        break;
    }
    case Action::Paste:
        QApplication::clipboard()->setImage(otherPicture());
        form.mnuPaste()->trigger();
        break;
    }
    return form.picOne()->image() == otherPicture().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class UnsavedWorkTest : public QObject {
    Q_OBJECT

private slots:
    void changedComparesPixels_data();
    void changedComparesPixels();
    void whichActionsAsk_data();
    void whichActionsAsk();
    void whatEachAnswerDoes_data();
    void whatEachAnswerDoes();
    void answerFollowsEveryWrite();
    void savedPictureIsUnchangedAgain_data();
    void savedPictureIsUnchangedAgain();
    void exitAsksOnceThoughTheWindowThenCloses();
};

// Pixels decide, not a record of commands: what comes back to the opened
// picture is unchanged, and the guides of a selection are no change.
void UnsavedWorkTest::changedComparesPixels_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("changed");
    QTest::newRow("opened") << Edit::None << false;
    QTest::newRow("pan") << Edit::Pan << true;
    QTest::newRow("pan and its opposite") << Edit::PanAndBack << false;
    QTest::newRow("pans round both ways") << Edit::PansRound << false;
    QTest::newRow("Start and a first end") << Edit::StartAndFirstEnd << false;
    QTest::newRow("squeeze") << Edit::Squeeze << true;
    QTest::newRow("squeeze, then Redo") << Edit::SqueezeAndRedo << false;
}

void UnsavedWorkTest::changedComparesPixels() {
    QFETCH(Edit, edit);
    QFETCH(bool, changed);
    OpenedWindow window;
    const QString name = window.folder.filePath(QStringLiteral("picture.bmp"));

    test::edit(window, edit);

    QCOMPARE(window.form->pictureChanged(), changed);
    QCOMPARE(window.form->isWindowModified(), changed);
    QCOMPARE(shownTitle(*window.form),
             name + (changed ? QStringLiteral("*- Vorunda") : QStringLiteral("- Vorunda")));
}

void UnsavedWorkTest::whichActionsAsk_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("asks");
    const std::pair<const char*, Action> actions[] = {{"Exit", Action::Exit},
                                                      {"close box", Action::Close},
                                                      {"Open", Action::Open},
                                                      {"drop", Action::Drop},
                                                      {"Paste", Action::Paste}};
    for (const auto& [name, action] : actions) {
        QTest::addRow("%s, changed", name) << action << Edit::Squeeze << true;
        QTest::addRow("%s, unchanged", name) << action << Edit::None << false;
        QTest::addRow("%s, panned and back", name) << action << Edit::PanAndBack << false;
    }
}

// A changed picture asks, and cancelling keeps everything; an unchanged one
// goes without a word.
void UnsavedWorkTest::whichActionsAsk() {
    QFETCH(Action, action);
    QFETCH(Edit, edit);
    QFETCH(bool, asks);
    OpenedWindow window;
    const QString other = window.folder.filePath(QStringLiteral("other.bmp"));
    QVERIFY(writeBitmapFile(other, otherPicture()));
    test::edit(window, edit);
    const QImage before = window.shown();
    const auto dialogsBefore = window.prompts->asked.size();
    window.prompts->saveChangesAnswers = {Answer::Cancel};

    const bool wentAhead = act(window, action, other);

    QCOMPARE(window.prompts->saveChangesQuestions.size(), asks ? 1 : 0);
    QCOMPARE(wentAhead, !asks);
    if (asks) {
        QCOMPARE(window.prompts->saveChangesQuestions[0],
                 QStringLiteral("画像が変更されています。変更を保存しますか？"));
        QVERIFY(window.form->isVisible());
        QCOMPARE(window.shown(), before);
        // Cancelled before Open's dialog: it never showed.
        QCOMPARE(window.prompts->asked.size(), dialogsBefore);
    }
    QCOMPARE(window.prompts->warnings, QStringList());
}

// Each answer for a picture that has a name to save under (after a Save As)
// and for one that has none yet (just opened: Save As asks for one).
void UnsavedWorkTest::whatEachAnswerDoes_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QList<std::optional<QString>>>("saveAsAnswers"); // file names
    QTest::addColumn<bool>("breakSavedFile"); // the named file cannot be replaced
    QTest::addColumn<bool>("wentAhead");
    QTest::addColumn<QString>("written"); // the file that then holds the change
    QTest::addColumn<int>("warnings");

    using Names = QList<std::optional<QString>>;
    for (const auto& [name, action] :
         {std::pair{"close box", Action::Close}, std::pair{"Open", Action::Open}}) {
        QTest::addRow("%s: save succeeds (Save)", name)
            << action << true << QList{Answer::Save} << Names{} << false << true
            << QStringLiteral("saved.bmp") << 0;
        QTest::addRow("%s: save succeeds (Save As)", name)
            << action << false << QList{Answer::Save} << Names{QStringLiteral("new.png")} << false
            << true << QStringLiteral("new.png") << 0;
        QTest::addRow("%s: save fails (Save)", name)
            << action << true << QList{Answer::Save} << Names{} << true << false << QString() << 1;
        QTest::addRow("%s: save fails (Save As)", name)
            << action << false << QList{Answer::Save} << Names{QStringLiteral("plain.txt/new.bmp")}
            << false << false << QString() << 1;
        QTest::addRow("%s: save cancelled", name)
            << action << false << QList{Answer::Save} << Names{std::nullopt} << false << false
            << QString() << 0;
        QTest::addRow("%s: don't save", name) << action << true << QList{Answer::DontSave}
                                              << Names{} << false << true << QString() << 0;
        QTest::addRow("%s: cancel", name) << action << true << QList{Answer::Cancel} << Names{}
                                          << false << false << QString() << 0;
    }
}

void UnsavedWorkTest::whatEachAnswerDoes() {
    QFETCH(Action, action);
    QFETCH(bool, named);
    QFETCH(QList<Answer>, answers);
    QFETCH(QList<std::optional<QString>>, saveAsAnswers);
    QFETCH(bool, breakSavedFile);
    QFETCH(bool, wentAhead);
    QFETCH(QString, written);
    QFETCH(int, warnings);

    OpenedWindow window;
    QTemporaryDir& folder = window.folder;
    const QString opened = folder.filePath(QStringLiteral("picture.bmp"));
    const QByteArray openedBytes = readBytes(opened);
    const QString other = folder.filePath(QStringLiteral("other.bmp"));
    QVERIFY(writeBitmapFile(other, otherPicture()));
    QVERIFY(writeBytes(folder.filePath(QStringLiteral("plain.txt")), "text"));
    const QString saved = folder.filePath(QStringLiteral("saved.bmp"));
    if (named) {
        window.prompts->answers.push_back(saved);
        window.form->mnuSaven()->trigger();
        QVERIFY(window.form->mnuSaveu()->isEnabled());
    }
    const QByteArray savedBytes = readBytes(saved);
    if (breakSavedFile) {
        // A folder in its place: the finished file cannot be put there.
        QVERIFY(QFile::remove(saved));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("saved.bmp")));
    }
    edit(window, Edit::Squeeze);
    const QImage changedPicture = window.shown();
    QVERIFY(window.form->pictureChanged());
    window.prompts->saveChangesAnswers = {answers.begin(), answers.end()};
    for (const std::optional<QString>& name : saveAsAnswers) {
        window.prompts->answers.push_back(name ? std::optional(folder.filePath(*name)) : name);
    }

    QCOMPARE(act(window, action, other), wentAhead);

    QCOMPARE(window.prompts->saveChangesQuestions.size(), 1);
    QCOMPARE(window.prompts->warnings.size(), warnings);
    // The opened file is never written; the change is in the saved file
    // only where the save succeeded, and nowhere else.
    QCOMPARE(readBytes(opened), openedBytes);
    if (written == QStringLiteral("saved.bmp")) {
        QCOMPARE(readBytes(saved), bitmapBytes(changedPicture));
    } else if (named && !breakSavedFile) {
        QCOMPARE(readBytes(saved), savedBytes);
    }
    if (written == QStringLiteral("new.png")) {
        QCOMPARE(QImage(folder.filePath(written)).convertToFormat(QImage::Format_RGB32),
                 changedPicture);
    }
    const QStringList files =
        QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList expectedFiles = {QStringLiteral("other.bmp"), QStringLiteral("picture.bmp"),
                                 QStringLiteral("plain.txt")};
    if (named) {
        expectedFiles << QStringLiteral("saved.bmp");
    }
    if (written == QStringLiteral("new.png")) {
        expectedFiles << written;
    }
    expectedFiles.sort();
    QCOMPARE(files, expectedFiles);
    if (!wentAhead) {
        QCOMPARE(window.shown(), changedPicture);
        QVERIFY(window.form->isVisible());
    }
}

// The answer is found again after every write, also when asked before the
// window heard of the write: an answer kept from before it would be stale.
void UnsavedWorkTest::answerFollowsEveryWrite() {
    OpenedWindow window;
    Form1& form = *window.form;
    QVERIFY(!form.pictureChanged());

    form.cmdUe()->click();
    QVERIFY(form.pictureChanged());
    form.cmdSita()->click();
    QVERIFY(!form.pictureChanged());
    const Color first = form.picOne()->readPixel(0, 0);
    const Color other = first == makeColor(1, 2, 3) ? makeColor(4, 5, 6) : makeColor(1, 2, 3);
    form.picOne()->writePixel(0, 0, other);
    QVERIFY(form.pictureChanged());
    form.picOne()->writePixel(0, 0, first);
    QVERIFY(!form.pictureChanged());

    // A pan, a write, and the opposite pan: not the picture that was opened.
    form.cmdUe()->click();
    form.picOne()->writePixel(0, 0, other);
    form.cmdSita()->click();
    QVERIFY(form.pictureChanged());
}

void UnsavedWorkTest::savedPictureIsUnchangedAgain_data() {
    QTest::addColumn<bool>("duringSelection");
    QTest::newRow("after a pan") << false;
    // Saved with the selection's dots, as the picture shows them: the file
    // holds what is shown, so nothing is left to save while they stay.
    QTest::newRow("after a pan, during a selection") << true;
}

// Once saved, the picture is unchanged: the question is not asked again and
// the title loses its mark.
void UnsavedWorkTest::savedPictureIsUnchangedAgain() {
    QFETCH(bool, duringSelection);
    OpenedWindow window;
    edit(window, Edit::Pan);
    if (duringSelection) {
        edit(window, Edit::StartAndFirstEnd);
    }
    QVERIFY(window.form->isWindowModified());
    const QString saved = window.folder.filePath(QStringLiteral("saved.png"));
    window.prompts->answers.push_back(saved);
    window.form->mnuSaven()->trigger();

    QVERIFY(!window.form->isWindowModified());
    QCOMPARE(shownTitle(*window.form), saved + QStringLiteral("- Vorunda"));
    QVERIFY(window.form->close());
    QCOMPARE(window.prompts->saveChangesQuestions.size(), 0);
}

// Exit asks, then closes every window: the main window's own close does not
// ask a second time.
void UnsavedWorkTest::exitAsksOnceThoughTheWindowThenCloses() {
    OpenedWindow window;
    edit(window, Edit::Pan);
    window.prompts->saveChangesAnswers = {Answer::DontSave, Answer::Cancel};

    window.form->mnuEnd()->trigger();

    QCOMPARE(window.prompts->saveChangesQuestions.size(), 1);
    QVERIFY(!window.form->isVisible());
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::UnsavedWorkTest)
#include "UnsavedWorkTest.moc"
