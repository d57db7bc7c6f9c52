#include "files/BackgroundRead.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace vorunda::test {

namespace {

PictureRead onePixel(const std::shared_ptr<ReadBuffers>& = nullptr, std::stop_token = {}) {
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

// Presses キャンセル on the progress dialog once it shows, looking every 20 ms.
void cancelOnceShown(QTimer& canceller) {
    QObject::connect(&canceller, &QTimer::timeout, [&canceller] {
        if (QProgressDialog* progress = shownProgress()) {
            canceller.stop();
            pressCancel(*progress);
        }
    });
    canceller.start(20);
}

// A slow read that checks its stop request every `step` and ends only then.
BackgroundJob untilStopped(std::shared_ptr<std::atomic<bool>> stopped,
                           std::chrono::milliseconds step = std::chrono::milliseconds(5)) {
    return [stopped, step](const auto&, std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(step);
        }
        *stopped = true;
        return onePixel();
    };
}

// The threads of this process, as the system counts them, less those of
// Qt's own thread pool: the painter hands parts of its work to them while a
// progress dialog is painted, and they end on their own after a while idle,
// so they come and go whatever the reads do. A thread that ended while it
// was being counted is not counted.
int threadCount() {
    int count = 0;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly)) {
            count += name.readAll().trimmed() == "Thread (pooled)" ? 0 : 1;
        }
    }
    return count;
}

} // namespace

class BackgroundReadTest : public QObject {
    Q_OBJECT

private slots:
    void quickReadGivesItsResultWithoutDialog();
    void slowReadShowsProgressAndCanBeCancelled();
    void slowReadThatFinishesGivesItsResult();
    void readAfterCancelledOneWaitsOnlyForItToStop();
    void cancelledReadsLeaveOneReadingThread();
    void closingStopsACancelledReadInsideADecoder();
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
// dialog; キャンセル gives nothing at once, and the read is asked to stop.
void BackgroundReadTest::slowReadShowsProgressAndCanBeCancelled() {
    auto stopped = std::make_shared<std::atomic<bool>>(false);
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
        readInBackground(worker, nullptr, untilStopped(stopped));

    QVERIFY(!read.has_value());
    QCOMPARE(cancelText, QStringLiteral("キャンセル"));
    QVERIFY(busyPointer);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(shownProgress(), nullptr);
    QTRY_VERIFY(*stopped);
}

void BackgroundReadTest::slowReadThatFinishesGivesItsResult() {
    ReadWorker worker;
    const std::optional<PictureRead> read =
        readInBackground(worker, nullptr, [](const auto&, auto) {
            std::this_thread::sleep_for(QUIET_WAIT * 2);
            return onePixel();
        });

    QVERIFY(read.has_value());
    QCOMPARE(read->picture, onePixel().picture);
    QCOMPARE(shownProgress(), nullptr);
}

// The read after a cancelled one waits only until the cancelled one has
// reached its next check: it then gives its result at once, without any
// dialog, and never runs beside it.
void BackgroundReadTest::readAfterCancelledOneWaitsOnlyForItToStop() {
    ReadWorker worker;
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    QTimer canceller;
    cancelOnceShown(canceller);
    const std::optional<PictureRead> cancelled =
        readInBackground(worker, nullptr, untilStopped(stopped, std::chrono::milliseconds(20)));
    canceller.stop();
    QVERIFY(!cancelled.has_value());

    bool sawDialog = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] { sawDialog |= shownProgress() != nullptr; });
    watcher.start(1);
    bool startedAfterStop = false;
    const std::optional<PictureRead> next =
        readInBackground(worker, nullptr, [&](const auto& buffers, std::stop_token stop) {
            startedAfterStop = *stopped;
            return onePixel(buffers, stop);
        });

    QVERIFY(next.has_value());
    QCOMPARE(next->picture, onePixel().picture);
    QVERIFY(!sawDialog);
    QVERIFY(startedAfterStop);
}

// Open and キャンセル a hundred times in a row: the reads run one after the
// other on the one worker thread, never two at once, and each is stopped.
void BackgroundReadTest::cancelledReadsLeaveOneReadingThread() {
    const int threadsBefore = threadCount();
    ReadWorker worker;
    auto running = std::make_shared<std::atomic<int>>(0);
    auto mostAtOnce = std::make_shared<std::atomic<int>>(0);
    int mostThreads = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        mostThreads = std::max(mostThreads, threadCount());
        if (QProgressDialog* progress = shownProgress()) {
            pressCancel(*progress);
        }
    });
    canceller.start(10);
    constexpr int OPENS = 100;
    int cancelled = 0;
    for (int open = 0; open < OPENS; ++open) {
        const std::optional<PictureRead> read = readInBackground(
            worker, nullptr, [running, mostAtOnce](const auto&, std::stop_token stop) {
                *mostAtOnce = std::max(mostAtOnce->load(), ++*running);
                while (!stop.stop_requested()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                --*running;
                return onePixel();
            });
        cancelled += read.has_value() ? 0 : 1;
    }

    QCOMPARE(cancelled, OPENS);
    QCOMPARE(mostAtOnce->load(), 1);
    // The window's thread, Qt's own and the one worker.
    QVERIFY2(
        mostThreads <= threadsBefore + 1,
        qPrintable(QStringLiteral("%1 threads, %2 before").arg(mostThreads).arg(threadsBefore)));
}

// A progressive JPEG of noise, which Qt's decoder takes a good while over:
// every scan of it passes over the whole picture.
QString slowJpeg(const QTemporaryDir& folder) {
    QImage noise(4000, 4000, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    const QString path = folder.filePath(QStringLiteral("slow.jpg"));
    QImageWriter writer(path, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(95);
    return writer.write(noise) ? path : QString();
}

// Closing the program while a read the user cancelled is still inside Qt's
// decoder: the read stops at the decoder's next read of the file's bytes, and
// the worker's thread is joined, so nothing runs on while the application and
// its plugins go (the sanitizer build reports anything left behind).
void BackgroundReadTest::closingStopsACancelledReadInsideADecoder() {
    QTemporaryDir folder;
    const QString path = slowJpeg(folder);
    QVERIFY(!path.isEmpty());
    const int threadsBefore = threadCount();
    auto worker = std::make_unique<ReadWorker>();
    auto failure = std::make_shared<QString>();
    QTimer canceller;
    cancelOnceShown(canceller);

    const std::optional<PictureRead> read = readInBackground(
        *worker, nullptr, [path, failure](const auto& buffers, std::stop_token stop) {
            PictureRead done = readPicture(path, QSize(BOX_W, BOX_H), buffers, std::move(stop));
            *failure = done.failure;
            return done;
        });
    QVERIFY(!read.has_value());
    worker.reset();

    QCOMPARE(*failure, QStringLiteral("読み込みを取り消しました。"));
    QCOMPARE(threadCount(), threadsBefore);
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
    const QSize box(BOX_W, BOX_H);

    PictureRead held;
    PictureRead whileHeld;
    PictureRead afterRelease;
    const uchar* releasedPixels = nullptr;
    ReadWorker worker;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    // One job, so that every read runs on the worker itself.
    worker.run([&](const std::shared_ptr<ReadBuffers>& buffers, std::stop_token) {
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
