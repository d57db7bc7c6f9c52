// What the window keeps between runs. The copy of a changed picture follows
// each moment the picture changes, is kept or is let go; a copy left by an
// ended program is offered back at the next start through the real question
// and restored as a changed, unsaved picture. Settings files of every bad
// kind neither hold the start nor the preview toggle.

#include "keep/Settings.h"
#include "reader/PictureReader.h"
#include "selection/SelectionProtocol.h"
#include "tests/keep/HostileNodes.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace vorunda::test {

namespace {

// The window as the program makes it, keeping its copies in `folder`, with
// stand-in prompts.
struct KeepingWindow {
    explicit KeepingWindow(const QString& folder) : form(std::make_unique<Form1>(nullptr, folder)) {
        auto answering = std::make_unique<FakePrompts>();
        prompts = answering.get();
        form->commonDialog1().setPrompts(std::move(answering));
        form->show();
    }
    void open(const QString& path) const {
        QVERIFY(form->openFile(path));
        QCoreApplication::processEvents();
    }
    void squeeze() const {
        form->mnuStart()->trigger();
        for (const QPoint at : {QPoint(70, 100), QPoint(140, 100), QPoint(105, 110)}) {
            clickPicOne(*form, at);
        }
        QCoreApplication::processEvents();
    }
    QImage shown() const { return form->picOne()->image(); }

    std::unique_ptr<Form1> form;
    FakePrompts* prompts = nullptr;
};

// The pictures of the copies in `folder`, as the next start would read them.
QList<QImage> copiesIn(const QString& folder) {
    QList<QImage> pictures;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("copy-*.png")}, QDir::Files, QDir::Name)) {
        pictures.push_back(readPicture(folder + u'/' + name, QSize(BOX_W, BOX_H)).picture);
    }
    return pictures;
}

bool copiesAre(const QString& folder, const QList<QImage>& expected) {
    const QList<QImage> copies = copiesIn(folder);
    if (copies.size() != expected.size()) {
        return false;
    }
    for (qsizetype index = 0; index < copies.size(); ++index) {
        if (copies[index].isNull() || differingPixels(copies[index], expected[index]) != 0) {
            return false;
        }
    }
    return true;
}

// Answers the question at the start, once it shows, with the button whose
// text is `answer`; an empty answer closes it unanswered. Keeps the question.
void answerOffer(const QString& answer, QString* question, QStringList* buttons) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            answerOffer(answer, question, buttons);
            return;
        }
        *question = box->text();
        for (QAbstractButton* button : box->buttons()) {
            *buttons << button->text() + (button == box->defaultButton() ? "*" : "");
            if (button->text() == answer) {
                button->click();
            }
        }
        if (answer.isEmpty()) {
            box->reject();
        }
    });
}

} // namespace

class KeepBetweenRunsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(root_.isValid());
        folder_ = root_.filePath(QStringLiteral("state/unsaved"));
        QDir(folder_).removeRecursively();
        picture_ = root_.filePath(QStringLiteral("picture.bmp"));
        other_ = root_.filePath(QStringLiteral("other.bmp"));
        QVERIFY(writeBitmapFile(picture_, distinctPicture()));
        QVERIFY(writeBitmapFile(other_, channelMixedPicture(BOX_W, BOX_H)));
    }

    // Each moment the picture changes or is kept, the copy follows: there
    // while the picture differs (without the dots of a selection), gone once
    // it is saved, let go at the question, or back to the opened picture.
    void theCopyFollowsEachMoment() {
        KeepingWindow window(folder_);
        window.open(picture_);
        const QImage opened = window.shown();
        QVERIFY(copiesAre(folder_, {}));

        window.form->cmdUe()->click();
        QTRY_VERIFY(copiesAre(folder_, {window.shown()}));
        const QImage panned = window.shown();
        window.form->mnuStart()->trigger(); // the guide's dots are no change
        QCoreApplication::processEvents();
        QVERIFY(differingPixels(window.shown(), panned) > 0);
        QTRY_VERIFY(copiesAre(folder_, {panned}));
        window.form->mnuYarinaosi()->trigger(); // the picture of the Start
        window.form->cmdSita()->click();        // back to the opened picture
        QCOMPARE(differingPixels(window.shown(), opened), 0);
        QTRY_VERIFY(copiesAre(folder_, {}));

        window.squeeze();
        QTRY_VERIFY(copiesAre(folder_, {window.shown()}));
        QTest::keyClick(window.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(differingPixels(window.shown(), opened), 0);
        QTRY_VERIFY(copiesAre(folder_, {}));

        window.squeeze();
        QTRY_VERIFY(!copiesIn(folder_).isEmpty());
        window.prompts->answers.push_back(root_.filePath(QStringLiteral("saved.bmp")));
        window.form->mnuSaven()->trigger();
        QTRY_VERIFY(copiesAre(folder_, {}));

        window.form->cmdHidari()->click();
        QTRY_VERIFY(!copiesIn(folder_).isEmpty());
        window.prompts->saveChangesAnswers.push_back(SaveChangesAnswer::DontSave);
        window.open(other_);
        QTRY_VERIFY(copiesAre(folder_, {}));

        window.form->cmdHidari()->click();
        const QImage left = window.shown();
        QTRY_VERIFY(copiesAre(folder_, {left}));
        window.form.reset(); // an end that asks nothing: the copy stays
        QVERIFY(copiesAre(folder_, {left}));
    }

    // 復元する gives back the picture as it was, under its file's name, changed
    // and unsaved; the left copy goes once this program's own is on disk.
    void offeredBackAndRestored() {
        QImage changed;
        {
            KeepingWindow ended(folder_);
            ended.open(picture_);
            ended.squeeze();
            changed = ended.shown();
        }
        KeepingWindow next(folder_);
        QString question;
        QStringList buttons;
        answerOffer(QStringLiteral("復元する"), &question, &buttons);
        next.form->offerLeftPicture();
        QCOMPARE(question, QStringLiteral("前回保存されなかった画像があります。復元しますか？"));
        QCOMPARE(buttons, QStringList({"復元する*", "破棄する"}));
        QCOMPARE(differingPixels(next.shown(), changed), 0);
        QCOMPARE(shownTitle(*next.form), picture_ + QStringLiteral("*- Vorunda"));
        QVERIFY(next.form->pictureChanged());
        QVERIFY(!next.form->mnuSaveu()->isEnabled());
        QVERIFY(next.form->mnuStart()->isEnabled());
        QTRY_VERIFY(copiesAre(folder_, {changed}));

        // The question before it is lost.
        next.prompts->saveChangesAnswers.push_back(SaveChangesAnswer::Cancel);
        next.form->openFile(other_);
        QCOMPARE(next.prompts->saveChangesQuestions.size(), 1);
        QCOMPARE(differingPixels(next.shown(), changed), 0);
    }

    // 破棄する lets the picture go for good; a question left unanswered (the
    // program ending meanwhile) leaves it for the next start.
    void discardedOrLeftForLater() {
        {
            KeepingWindow ended(folder_);
            ended.open(picture_);
            ended.form->cmdUe()->click();
            QCoreApplication::processEvents();
        }
        QCOMPARE(copiesIn(folder_).size(), 1);
        QString question;
        QStringList buttons;
        {
            KeepingWindow unanswered(folder_);
            answerOffer(QString(), &question, &buttons);
            unanswered.form->offerLeftPicture();
            QCOMPARE(shownTitle(*unanswered.form), QStringLiteral("Vorunda"));
        }
        QCOMPARE(copiesIn(folder_).size(), 1);
        KeepingWindow next(folder_);
        const QImage blank = next.shown();
        answerOffer(QStringLiteral("破棄する"), &question, &buttons);
        next.form->offerLeftPicture();
        QCOMPARE(copiesIn(folder_).size(), 0);
        QCOMPARE(differingPixels(next.shown(), blank), 0);
        QVERIFY(!next.form->pictureChanged());
    }

    // Whatever lies in the settings file's place, the window is up within a
    // second with the preview on, and the toggle works for the session.
    void startsWhateverTheSettingsFileIs_data() {
        QTest::addColumn<std::function<bool(const QString&, const QString&)>>("make");
        using Make = std::function<bool(const QString&, const QString&)>;
        QTest::newRow("fifo") << Make(
            [](const QString&, const QString& file) { return makeFifo(file); });
        QTest::newRow("folder") << Make(
            [](const QString&, const QString& file) { return makeFolder(file); });
        QTest::newRow("hugeSparse") << Make(
            [](const QString&, const QString& file) { return makeSparse(file, qint64(1) << 34); });
        QTest::newRow("danglingLink") << Make([](const QString& folder, const QString& file) {
            return makeLink(file, folder + QStringLiteral("/nowhere"));
        });
        QTest::newRow("linkToFifo") << Make([](const QString& folder, const QString& file) {
            return makeFifo(folder + QStringLiteral("/fifo")) &&
                   makeLink(file, folder + QStringLiteral("/fifo"));
        });
        QTest::newRow("linkToDevice") << Make([](const QString& folder, const QString& file) {
            return makeDevice(folder + QStringLiteral("/device")) &&
                   makeLink(file, folder + QStringLiteral("/device"));
        });
        QTest::newRow("lockIsFolder") << Make([](const QString&, const QString& file) {
            return makeFolder(file + QStringLiteral(".lock"));
        });
        QTest::newRow("lockIsFifo") << Make([](const QString&, const QString& file) {
            return makeFifo(file + QStringLiteral(".lock"));
        });
        QTest::newRow("lockOfOtherHost") << Make([](const QString&, const QString& file) {
            return writeBytes(file + QStringLiteral(".lock"), "4242\nvorunda\nother-host\n");
        });
    }

    void startsWhateverTheSettingsFileIs() {
        QFETCH(std::function<bool(const QString&, const QString&)>, make);
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString file = Settings::standardFile();
        const QString folder = QFileInfo(file).path();
        QVERIFY(QDir().mkpath(folder));
        if (!make(folder, file)) {
            QSKIP("cannot make this node here (a device needs root)");
        }
        const mode_t kindBefore = nodeKind(file);
        const mode_t lockBefore = nodeKind(file + QStringLiteral(".lock"));

        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<Form1> form = shownForm();
        QVERIFY(form->mnuPreview()->isChecked());
        QVERIFY(form->protocol().preview().on());
        form->mnuPreview()->trigger();
        QVERIFY(!form->mnuPreview()->isChecked());
        QVERIFY(!form->protocol().preview().on());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // A file, or nothing, becomes a file; anything else stays as it was.
        QCOMPARE(nodeKind(file),
                 kindBefore == S_IFREG || kindBefore == 0 ? mode_t(S_IFREG) : kindBefore);
        QCOMPARE(nodeKind(file + QStringLiteral(".lock")), lockBefore);
    }

private:
    QTemporaryDir root_;
    QString folder_;
    QString picture_;
    QString other_;
};

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::KeepBetweenRunsTest)
#include "KeepBetweenRunsTest.moc"
