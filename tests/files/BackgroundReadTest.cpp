#include "files/BackgroundRead.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace vorunda::test {

namespace {

PictureRead onePixel(const std::shared_ptr<ReadBuffers>& = nullptr) {
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return PictureRead{picture, QString()};
}

QProgressDialog* shownProgress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(widget);
            progress != nullptr && progress->isVisible()) {
            return progress;
        }
    }
    return nullptr;
}

// Presses the dialog's only button as a user would; returns its caption.
QString pressCancel(QProgressDialog& progress) {
    const auto buttons = progress.findChildren<QPushButton*>();
    if (buttons.isEmpty()) {
        return QString();
    }
    const QString caption = buttons.first()->text();
    buttons.first()->click();
    return caption;
}

} // namespace

class BackgroundReadTest : public QObject {
    Q_OBJECT

private slots:
    void quickReadGivesItsResultWithoutDialog();
    void slowReadShowsProgressAndCanBeCancelled();
    void slowReadThatFinishesGivesItsResult();
    void readAfterCancelledOneDoesNotWaitForIt();
    void picturesReadOnTheWorkerKeepTheirPixels();
};

void BackgroundReadTest::quickReadGivesItsResultWithoutDialog() {
    bool sawDialog = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] { sawDialog |= shownProgress() != nullptr; });
    watcher.start(1);
    ReadWorker worker;

    const std::optional<PictureRead> read = readInBackground(worker, nullptr, onePixel);

    QVERIFY(read.has_value());
    QCOMPARE(read->picture, onePixel().picture);
    QVERIFY(!sawDialog);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// A read that outlasts the quiet wait shows the busy pointer and a progress
// dialog; キャンセル gives nothing at once, and the read ends on its own.
void BackgroundReadTest::slowReadShowsProgressAndCanBeCancelled() {
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    QString cancelText;
    bool busyPointer = false;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (QProgressDialog* progress = shownProgress()) {
            canceller.stop();
            busyPointer = QApplication::overrideCursor() != nullptr &&
                          QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            cancelText = pressCancel(*progress);
        }
    });
    canceller.start(20);
    ReadWorker worker;

    const std::optional<PictureRead> read =
        readInBackground(worker, nullptr, [release, ended](const auto&) {
            while (!*release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            *ended = true;
            return onePixel();
        });

    QVERIFY(!read.has_value());
    QCOMPARE(cancelText, QStringLiteral("キャンセル"));
    QVERIFY(busyPointer);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(shownProgress(), nullptr);
    *release = true;
    QTRY_VERIFY(*ended);
}

void BackgroundReadTest::slowReadThatFinishesGivesItsResult() {
    ReadWorker worker;
    const std::optional<PictureRead> read = readInBackground(worker, nullptr, [](const auto&) {
        std::this_thread::sleep_for(QUIET_WAIT * 2);
        return onePixel();
    });

    QVERIFY(read.has_value());
    QCOMPARE(read->picture, onePixel().picture);
    QCOMPARE(shownProgress(), nullptr);
}

// The worker is still busy with a cancelled read that never ends by itself:
// the next read must still give its result at once, without any dialog.
void BackgroundReadTest::readAfterCancelledOneDoesNotWaitForIt() {
    ReadWorker worker;
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (QProgressDialog* progress = shownProgress()) {
            canceller.stop();
            pressCancel(*progress);
        }
    });
    canceller.start(20);
    const std::optional<PictureRead> cancelled =
        readInBackground(worker, nullptr, [release, ended](const auto&) {
            while (!*release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            *ended = true;
            return onePixel();
        });
    canceller.stop();
    QVERIFY(!cancelled.has_value());

    bool sawDialog = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] { sawDialog |= shownProgress() != nullptr; });
    watcher.start(1);
    // Should the next read queue behind it, this ends the test instead of hanging.
    QTimer::singleShot(std::chrono::seconds(2), [release] { *release = true; });
    const std::optional<PictureRead> next = readInBackground(worker, nullptr, onePixel);

    QVERIFY(next.has_value());
    QCOMPARE(next->picture, onePixel().picture);
    QVERIFY(!sawDialog);
    QVERIFY(!*ended);
    *release = true;
    QTRY_VERIFY(*ended);
}

// The worker lends each picture it reads pixels it keeps from read to read:
// a picture still held keeps its own, and pixels come back for a later read
// only once their picture is let go.
void BackgroundReadTest::picturesReadOnTheWorkerKeepTheirPixels() {
    QTemporaryDir folder;
    const QImage first = channelMixedPicture(40, 30);
    const QImage second = first.mirrored(true, true);
    const QString firstPath = folder.filePath(QStringLiteral("first.bmp"));
    const QString secondPath = folder.filePath(QStringLiteral("second.bmp"));
    QVERIFY(writeBytes(firstPath, bitmapBytes(first)));
    QVERIFY(writeBytes(secondPath, bitmapBytes(second)));
    const QSize box(213, 221);

    PictureRead held;
    PictureRead whileHeld;
    PictureRead afterRelease;
    const uchar* releasedPixels = nullptr;
    ReadWorker worker;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    // One job, so that every read runs on the worker itself.
    worker.run([&](const std::shared_ptr<ReadBuffers>& buffers) {
        held = readPicture(firstPath, box, buffers);
        whileHeld = readPicture(secondPath, box, buffers);
        PictureRead released = readPicture(secondPath, box, buffers);
        releasedPixels = released.picture.constBits();
        released = PictureRead();
        afterRelease = readPicture(firstPath, box, buffers);
        const std::lock_guard<std::mutex> guard(lock);
        done = true;
        finished.notify_one();
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, [&done] { return done; });
    }

    QCOMPARE(held.picture, first.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(whileHeld.picture, second.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(afterRelease.picture, first.convertToFormat(QImage::Format_RGB32));
    QVERIFY(afterRelease.picture.constBits() == releasedPixels);
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::BackgroundReadTest)
#include "BackgroundReadTest.moc"
