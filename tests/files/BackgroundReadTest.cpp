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
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// A read stuck in the system, as on a share that stopped answering: each
// job reads a named pipe that a writer, this object, holds open without
// writing, and looks at its stop request only once the read returns.
class StuckPipe {
public:
    explicit StuckPipe(const QTemporaryDir& folder)
        : path_(QFile::encodeName(folder.filePath(QStringLiteral("share")))) {
        if (mkfifo(path_.constData(), 0600) == 0) {
            writer_ = ::open(path_.constData(), O_RDWR | O_CLOEXEC);
        }
    }
    ~StuckPipe() { release(); }
    StuckPipe(const StuckPipe&) = delete;
    StuckPipe& operator=(const StuckPipe&) = delete;

    bool ready() const { return writer_ >= 0; }

    BackgroundJob job() {
        return [path = path_, ended = ended_](const auto&, std::stop_token) {
            const int pipe = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            char byte = 0;
            while (pipe >= 0 && ::read(pipe, &byte, 1) > 0) {
            }
            ::close(pipe);
            ++*ended;
            return onePixel();
        };
    }

    // The writer goes: every stuck read returns.
    void release() {
        if (writer_ >= 0) {
            ::close(writer_);
            writer_ = -1;
        }
    }
    int ended() const { return *ended_; }

private:
    QByteArray path_;
    int writer_ = -1;
    std::shared_ptr<std::atomic<int>> ended_ = std::make_shared<std::atomic<int>>(0);
};

// Starts a read of the stuck pipe and presses キャンセル once its dialog shows.
bool cancelStuckRead(ReadWorker& worker, StuckPipe& pipe) {
    QTimer canceller;
    cancelOnceShown(canceller);
    return !readInBackground(worker, nullptr, pipe.job()).has_value();
}

std::chrono::milliseconds elapsedSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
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
    void stuckReadIsLeftAndTheNextReadRunsAtOnce();
    void pastTheReadsLeftTheNextWaitsAndSaysWhy();
    void workerGoesAtOnceFromAStuckRead();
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

// キャンセル on a read stuck in the system, then another read: it runs on a
// fresh thread within a second, and the stuck one, let go, ends on its own.
void BackgroundReadTest::stuckReadIsLeftAndTheNextReadRunsAtOnce() {
    QTemporaryDir folder;
    StuckPipe pipe(folder);
    QVERIFY(pipe.ready());
    ReadWorker worker;
    QVERIFY(cancelStuckRead(worker, pipe));

    const auto start = std::chrono::steady_clock::now();
    const std::optional<PictureRead> next = readInBackground(worker, nullptr, onePixel);
    const std::chrono::milliseconds took = elapsedSince(start);

    QVERIFY(next.has_value());
    QCOMPARE(next->picture, onePixel().picture);
    QVERIFY2(took < std::chrono::seconds(1), qPrintable(QString::number(took.count())));
    QCOMPARE(worker.leftRunning()->load(), 1);
    pipe.release();
    QTRY_COMPARE(worker.leftRunning()->load(), 0);
    QCOMPARE(pipe.ended(), 1);
}

// With as many stuck reads let go as may be, and one more stuck, a read
// waits behind it and its dialog says why; it runs once the stuck ones end.
void BackgroundReadTest::pastTheReadsLeftTheNextWaitsAndSaysWhy() {
    QTemporaryDir folder;
    StuckPipe pipe(folder);
    QVERIFY(pipe.ready());
    ReadWorker worker;
    for (int stuck = 0; stuck <= ReadWorker::MOST_LEFT; ++stuck) {
        QVERIFY(cancelStuckRead(worker, pipe));
    }
    QCOMPARE(worker.leftRunning()->load(), ReadWorker::MOST_LEFT);

    QString told;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (QProgressDialog* progress = shownProgress()) {
            watcher.stop();
            told = progress->labelText();
            pipe.release();
        }
    });
    watcher.start(20);
    const std::optional<PictureRead> next = readInBackground(worker, nullptr, onePixel);

    QVERIFY(next.has_value());
    QCOMPARE(next->picture, onePixel().picture);
    QVERIFY2(told.startsWith(QStringLiteral("前に取り消した読み込みが終わっていないため")),
             qPrintable(told));
    QTRY_COMPARE(worker.leftRunning()->load(), 0);
    QCOMPARE(pipe.ended(), ReadWorker::MOST_LEFT + 1);
}

// The program's end while a cancelled read is stuck: the worker goes within a
// second, its thread let go, and nothing waits for the read to return.
void BackgroundReadTest::workerGoesAtOnceFromAStuckRead() {
    QTemporaryDir folder;
    StuckPipe pipe(folder);
    QVERIFY(pipe.ready());
    auto worker = std::make_unique<ReadWorker>();
    const std::shared_ptr<const std::atomic<int>> left = worker->leftRunning();
    QVERIFY(cancelStuckRead(*worker, pipe));

    const auto start = std::chrono::steady_clock::now();
    worker.reset();
    const std::chrono::milliseconds took = elapsedSince(start);

    QVERIFY2(took < std::chrono::seconds(1), qPrintable(QString::number(took.count())));
    QCOMPARE(left->load(), 1);
    pipe.release();
    QTRY_COMPARE(left->load(), 0);
}

} // namespace vorunda::test

QTEST_MAIN(vorunda::test::BackgroundReadTest)
#include "BackgroundReadTest.moc"
