#include "TestSupport.h"
#include "files/CommonDialog1.h"
#include "files/FilePrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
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
    void saveAsProposesTitle1AndAddsNoExtension();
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

void QtFilePromptsTest::saveAsProposesTitle1AndAddsNoExtension() {
    CommonDialog1 dialog;
    dialog.fileName = QStringLiteral("title1");
    dialog.filter = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp");
    dialog.options = CommonDialog1::OVERWRITE_PROMPT;
    QString proposed;
    QString defaultSuffix = QStringLiteral("not read");
    QDir shownFolder;
    whenShown<QFileDialog>([&](QFileDialog* shown) {
        auto* nameField = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        proposed = nameField ? nameField->text() : QString();
        defaultSuffix = shown->defaultSuffix();
        shownFolder = shown->directory();
        pressEnterInNameField(shown);
    });

    QVERIFY(dialog.showSave(nullptr));

    QCOMPARE(proposed, QStringLiteral("title1"));
    QCOMPARE(defaultSuffix, QString());
    // The name lands in the folder the dialog showed, exactly as typed.
    QCOMPARE(dialog.fileName, shownFolder.absoluteFilePath(QStringLiteral("title1")));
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
