#include "TestSupport.h"
#include "files/CommonDialog1.h"
#include "files/FileCommands.h"
#include "files/FilePrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace vorunda::test {

namespace {

// Runs `act` on the next modal window of type T once it is shown, from within
// its own event loop. A window that `act` leaves open (a failed check returns
// early) is closed after a few seconds, so a test fails rather than hangs.
template <typename T> void whenShown(std::function<void(T*)> act) {
    auto* poll = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, [poll, act, started] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
            window && window->isVisible()) {
            poll->deleteLater();
            poll->stop();
            QPointer<QDialog> dialog(window);
            act(window);
            QTimer::singleShot(3000, [dialog] {
                if (dialog && dialog->isVisible()) {
                    dialog->reject();
                }
            });
        } else if (started->elapsed() > 5000) {
            poll->deleteLater();
            poll->stop();
        }
    });
    poll->start(10);
}

// What a user does to take the name shown in the dialog's file name field.
void pressEnterInNameField(QFileDialog* dialog) {
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameField);
    QTest::keyClick(nameField, Qt::Key_Return);
}

// Ends the whole test program when the code between construction and
// destruction has not returned within `limit`: a window that stops answering
// never returns, so no check after it could fail.
class Watchdog {
public:
    Watchdog(const char* what, std::chrono::seconds limit)
        : thread_([this, what, limit] {
              std::unique_lock lock(mutex_);
              if (!finished_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "FAIL: %s did not return within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  std::_Exit(EXIT_FAILURE);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace

// The real dialogs and message box, driven offscreen.
class QtFilePromptsTest : public QObject {
    Q_OBJECT

private slots:
    void filterInQtForm_data();
    void filterInQtForm();
    void cancelledOpenGivesNothing();
    void openProposesCurrentFile();
    void cancelledSaveAsGivesNothing();
    void saveAsAddsTheSelectedTypesExtension_data();
    void saveAsAddsTheSelectedTypesExtension();
    void addedExtensionIsAskedAboutBeforeReplacing();
    void openListsEveryPicture();
    void overwriteQuestionDefaultsToGoingBack();
    void saveChangesQuestionAnswers_data();
    void saveChangesQuestionAnswers();
    void saveAsAsksBeforeReplacing_data();
    void saveAsAsksBeforeReplacing();
    void warningIsAMessageBox();
    void listingAFolderOpensNoEntry_data();
    void listingAFolderOpensNoEntry();
};

void QtFilePromptsTest::filterInQtForm_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");
    QTest::newRow("bitmaps") << QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp")
                             << QStringList{QStringLiteral("BMPﾌｧｲﾙ (*.bmp)")};
    QTest::newRow("description without patterns")
        << QStringLiteral("Pictures|*.bmp;*.png|All|*.*")
        << QStringList{QStringLiteral("Pictures (*.bmp *.png)"), QStringLiteral("All (*.*)")};
    QTest::newRow("empty") << QString() << QStringList();
}

void QtFilePromptsTest::filterInQtForm() {
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(CommonDialog1::nameFiltersOf(filter), nameFilters);
}

void QtFilePromptsTest::cancelledOpenGivesNothing() {
    CommonDialog1 dialog;
    dialog.fileName = QStringLiteral("kept.bmp");
    dialog.filter = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp");
    bool seen = false;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        seen = true;
        QVERIFY(shown->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(shown->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(shown->nameFilters(), QStringList{QStringLiteral("BMPﾌｧｲﾙ (*.bmp)")});
        shown->reject();
    });

    QVERIFY(!dialog.showOpen(nullptr));
    QVERIFY(seen);
    QCOMPARE(dialog.fileName, QStringLiteral("kept.bmp"));
}

void QtFilePromptsTest::openProposesCurrentFile() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("face.bmp"));
    QVERIFY(writeBytes(path, bitmapBytes(channelMixedPicture(2, 2))));
    CommonDialog1 dialog;
    dialog.fileName = path;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        QCOMPARE(shown->directory().absolutePath(), QDir(folder.path()).absolutePath());
        QCOMPARE(shown->selectedFiles(), QStringList{path});
        pressEnterInNameField(shown);
    });

    QVERIFY(dialog.showOpen(nullptr));
    QCOMPARE(dialog.fileName, path);
}

void QtFilePromptsTest::cancelledSaveAsGivesNothing() {
    CommonDialog1 dialog;
    dialog.fileName = QStringLiteral("title1");
    bool seen = false;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        seen = true;
        QCOMPARE(shown->acceptMode(), QFileDialog::AcceptSave);
        shown->reject();
    });

    QVERIFY(!dialog.showSave(nullptr));
    QVERIFY(seen);
    QCOMPARE(dialog.fileName, QStringLiteral("title1"));
}

void QtFilePromptsTest::saveAsAddsTheSelectedTypesExtension_data() {
    QTest::addColumn<int>("shownType");    // 1 the first
    QTest::addColumn<int>("keysDown");     // presses of Down on the list of types
    QTest::addColumn<QString>("typed");    // empty: the proposal as it is
    QTest::addColumn<QString>("returned"); // relative to the folder shown
    QTest::newRow("proposal, bitmap") << 1 << 0 << QString() << "title1.bmp";
    QTest::newRow("proposal, PNG shown") << 2 << 0 << QString() << "title1.png";
    QTest::newRow("proposal, PNG chosen in the dialog") << 1 << 1 << QString() << "title1.png";
    QTest::newRow("typed with its own extension") << 1 << 0 << "a.png"
                                                  << "a.png";
    QTest::newRow("typed with another extension") << 2 << 0 << "a.PNG"
                                                  << "a.PNG";
}

// The proposal "title1" shows in the folder of the last picture; a name
// without an extension comes back with the selected type's, as desktop
// dialogs do, and the type may change in the dialog.
void QtFilePromptsTest::saveAsAddsTheSelectedTypesExtension() {
    QFETCH(int, shownType);
    QFETCH(int, keysDown);
    QFETCH(QString, typed);
    QFETCH(QString, returned);
    QTemporaryDir folder;
    CommonDialog1 dialog;
    dialog.fileName = QStringLiteral("title1");
    dialog.filter = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp|PNGﾌｧｲﾙ (*.png)|*.png");
    dialog.filterIndex = shownType;
    dialog.options = CommonDialog1::OVERWRITE_PROMPT;
    dialog.initialFolder = folder.path();
    QString proposed;
    QDir shownFolder;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        auto* nameField = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = shown->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(nameField && types);
        proposed = nameField->text();
        shownFolder = shown->directory();
        for (int i = 0; i < keysDown; ++i) {
            QTest::keyClick(types, Qt::Key_Down);
        }
        if (!typed.isEmpty()) {
            nameField->setText(typed);
        }
        pressEnterInNameField(shown);
    });

    QVERIFY(dialog.showSave(nullptr));

    QCOMPARE(proposed, QStringLiteral("title1"));
    QCOMPARE(shownFolder.absolutePath(), QDir(folder.path()).absolutePath());
    QCOMPARE(dialog.fileName, shownFolder.absoluteFilePath(returned));
}

// The name with its added extension is the one the dialog asks about before
// it is replaced.
void QtFilePromptsTest::addedExtensionIsAskedAboutBeforeReplacing() {
    QTemporaryDir folder;
    QVERIFY(writeBytes(folder.filePath(QStringLiteral("title1.bmp")), "old"));
    CommonDialog1 dialog;
    dialog.fileName = QStringLiteral("title1");
    dialog.filter = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp");
    dialog.options = CommonDialog1::OVERWRITE_PROMPT;
    dialog.initialFolder = folder.path();
    QString question;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        whenShown<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        pressEnterInNameField(shown);
    });

    QVERIFY(dialog.showSave(nullptr));

    QVERIFY2(question.contains(QStringLiteral("title1.bmp")), qPrintable(question));
    QCOMPARE(dialog.fileName, QDir(folder.path()).absoluteFilePath(QStringLiteral("title1.bmp")));
}

// Open shows bitmaps first; its second type lists every picture the reader
// opens, whatever the case of the extension, and nothing else.
void QtFilePromptsTest::openListsEveryPicture() {
    QTemporaryDir folder;
    const QStringList pictures{QStringLiteral("a.bmp"),        QStringLiteral("b.png"),
                               QStringLiteral("IMG_0001.JPG"), QStringLiteral("d.jpeg"),
                               QStringLiteral("e.gif"),        QStringLiteral("f.ico"),
                               QStringLiteral("g.ppm"),        QStringLiteral("h.xpm")};
    for (const QString& name : pictures + QStringList{QStringLiteral("notes.txt")}) {
        QVERIFY(writeBytes(folder.filePath(name), "x"));
    }
    CommonDialog1 dialog;
    dialog.fileName = folder.filePath(QStringLiteral("a.bmp"));
    dialog.filter = openFilter();
    QString firstSelected;
    QStringList listed;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        firstSelected = shown->selectedNameFilter();
        auto* model = shown->findChild<QFileSystemModel*>();
        QVERIFY(model);
        shown->selectNameFilter(shown->nameFilters().at(1));
        const QModelIndex parent = model->index(folder.path());
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(parent) >= pictures.size(), 10000);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex entry = model->index(row, 0, parent);
            // Entries the filter leaves out are hidden or shown disabled.
            if (model->flags(entry).testFlag(Qt::ItemIsEnabled)) {
                listed << entry.data().toString();
            }
        }
        shown->reject();
    });

    QVERIFY(!dialog.showOpen(nullptr));

    QCOMPARE(firstSelected, QStringLiteral("BMPﾌｧｲﾙ (*.bmp)"));
    listed.sort();
    QStringList expected = pictures;
    expected.sort();
    QCOMPARE(listed, expected);
}

// Before a picture is cut, Enter and Escape both go back: only a click on
// 上書きする overwrites.
void QtFilePromptsTest::overwriteQuestionDefaultsToGoingBack() {
    CommonDialog1 dialog;
    QString defaultButton;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!dialog.askOverwrite(nullptr, QStringLiteral("上書きしますか？")));
    QCOMPARE(defaultButton, QStringLiteral("キャンセル"));

    whenShown<QMessageBox>([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("上書きする(&O)")) {
                button->click();
            }
        }
    });
    QVERIFY(dialog.askOverwrite(nullptr, QStringLiteral("上書きしますか？")));
}

// Before changes are lost: Enter saves, Escape and the close box go back, and
// only a click on 保存しない lets them go.
void QtFilePromptsTest::saveChangesQuestionAnswers_data() {
    QTest::addColumn<QString>("act");
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter") << "enter" << int(SaveChangesAnswer::Save);
    QTest::newRow("Escape") << "escape" << int(SaveChangesAnswer::Cancel);
    QTest::newRow("close box") << "close" << int(SaveChangesAnswer::Cancel);
    QTest::newRow("保存しない") << "保存しない(&N)" << int(SaveChangesAnswer::DontSave);
    QTest::newRow("キャンセル") << "キャンセル" << int(SaveChangesAnswer::Cancel);
}

void QtFilePromptsTest::saveChangesQuestionAnswers() {
    QFETCH(QString, act);
    QFETCH(int, answer);
    CommonDialog1 dialog;
    whenShown<QMessageBox>([act](QMessageBox* box) {
        if (act == QStringLiteral("enter")) {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (act == QStringLiteral("escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (act == QStringLiteral("close")) {
            box->close();
        } else {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == act) {
                    button->click();
                }
            }
        }
    });
    QCOMPARE(int(dialog.askSaveChanges(nullptr, QStringLiteral("保存しますか？"))), answer);
}

void QtFilePromptsTest::saveAsAsksBeforeReplacing_data() {
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("expectQuestion");
    QTest::newRow("prompt, replace") << CommonDialog1::OVERWRITE_PROMPT << true << true;
    QTest::newRow("prompt, keep") << CommonDialog1::OVERWRITE_PROMPT << false << true;
    QTest::newRow("no prompt") << 0 << true << false;
}

void QtFilePromptsTest::saveAsAsksBeforeReplacing() {
    QFETCH(int, options);
    QFETCH(bool, replace);
    QFETCH(bool, expectQuestion);
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("old.bmp"));
    QVERIFY(writeBytes(existing, "old"));
    CommonDialog1 dialog;
    dialog.fileName = existing;
    dialog.options = options;
    bool asked = false;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        QPointer<QFileDialog> fileDialog(shown);
        if (expectQuestion) {
            whenShown<QMessageBox>([&, fileDialog](QMessageBox* question) {
                asked = true;
                question->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                // Kept from replacing, the dialog stays open; close it.
                if (!replace && fileDialog) {
                    QTimer::singleShot(0, fileDialog, [fileDialog] { fileDialog->reject(); });
                }
            });
        }
        pressEnterInNameField(shown);
    });

    const bool chosen = dialog.showSave(nullptr);

    QCOMPARE(asked, expectQuestion);
    QCOMPARE(chosen, replace);
    QCOMPARE(dialog.fileName, existing);
    QCOMPARE(readBytes(existing), QByteArray("old"));
}

void QtFilePromptsTest::warningIsAMessageBox() {
    CommonDialog1 dialog;
    QString shownText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        shownText = box->text();
        icon = box->icon();
        box->accept();
    });

    dialog.warn(nullptr, QStringLiteral("ファイル「a.bmp」を開けませんでした。"));

    QCOMPARE(shownText, QStringLiteral("ファイル「a.bmp」を開けませんでした。"));
    QCOMPARE(icon, QMessageBox::Warning);
}

void QtFilePromptsTest::listingAFolderOpensNoEntry_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("folder"); // empty: a scratch folder with a pipe
    // Reading /proc/kmsg waits for the next kernel message, for good.
    QTest::newRow("Open, /proc") << false << QStringLiteral("/proc");
    QTest::newRow("Save As, /proc") << true << QStringLiteral("/proc");
    QTest::newRow("Open, a pipe and a file without extension") << false << QString();
}

// The user types a folder into the file name field: the dialog lists it and
// closes again, without opening any entry to guess its type.
void QtFilePromptsTest::listingAFolderOpensNoEntry() {
    QFETCH(bool, save);
    QFETCH(QString, folder);
    QTemporaryDir scratch;
    // A file whose name tells nothing: only its content could give a type.
    const QString unnamed = scratch.filePath(QStringLiteral("photo"));
    if (folder.isEmpty()) {
        folder = scratch.path();
        // Opening a pipe for reading waits for a writer.
        const QByteArray pipe = QFile::encodeName(scratch.filePath(QStringLiteral("picture.bmp")));
        QVERIFY(mkfifo(pipe.constData(), 0600) == 0);
        QVERIFY(writeBytes(unnamed, gifBytes(palettePicture(2, 2))));
    }
    // The dialog starts elsewhere, so that the listing it is watched for is the
    // one the typed path asks for.
    QTemporaryDir start;
    CommonDialog1 dialog;
    dialog.fileName = start.filePath(QStringLiteral("start.bmp"));
    bool listed = false;
    QString unnamedType;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        auto* model = shown->findChild<QFileSystemModel*>();
        auto* nameField = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(model && nameField);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, shown,
                         [&](const QString& path) { listed = listed || path == folder; });
        nameField->clear();
        QTest::keyClicks(nameField, folder + QLatin1Char('/'));
        QTest::keyClick(nameField, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(listed, 10000);
        const QModelIndex entry = model->index(unnamed);
        unnamedType = entry.siblingAtColumn(2).data().toString();
        shown->reject();
    });

    {
        Watchdog watchdog("the file dialog listing a folder", std::chrono::seconds(30));
        QVERIFY(!(save ? dialog.showSave(nullptr) : dialog.showOpen(nullptr)));
    }
    QVERIFY(listed);
    if (folder == scratch.path()) {
        const QMimeDatabase types;
        const QString byName =
            types.mimeTypeForFile(unnamed, QMimeDatabase::MatchExtension).comment();
        const QString byContent =
            types.mimeTypeForFile(unnamed, QMimeDatabase::MatchContent).comment();
        if (byName == byContent) {
            QSKIP("the type database does not know a GIF by its content");
        }
        QCOMPARE(unnamedType, byName);
    }
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::QtFilePromptsTest)
#include "QtFilePromptsTest.moc"
