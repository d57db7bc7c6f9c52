#include "files/BackgroundRead.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace vorunda {

namespace {

// How long the window may simply block on a read before it shows that it is
// busy: short enough that nobody notices, long enough for a usual picture.
constexpr std::chrono::milliseconds BLOCKING_WAIT{30};

const QString READING = QStringLiteral("画像を読み込んでいます…");
// Shown while the read waits behind reads that were cancelled but are stuck
// in the system, with as many of them let go as may be.
const QString WAITING_FOR_STUCK_READ =
    QStringLiteral("前に取り消した読み込みが終わっていないため、待っています…\n"
                   "ファイルのある場所が応答していない可能性があります。");

// What the worker and the waiting window share. The read outlives the wait
// when the user cancels, until it reaches its next check, so it holds its
// own reference and reaches the window only through `receiver`, which the
// window withdraws before leaving.
struct SharedRead {
    std::mutex lock;
    std::condition_variable finished;
    std::optional<PictureRead> result; // guarded by `lock`
    QObject* receiver = nullptr;       // guarded by `lock`
};

// Ends the wait when the worker's event arrives.
class Quitter : public QObject {
public:
    explicit Quitter(QEventLoop& loop) : loop_(loop) {}
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            loop_.quit();
            return true;
        }
        return QObject::event(event);
    }

private:
    QEventLoop& loop_;
};

} // namespace

std::optional<PictureRead> readInBackground(ReadWorker& worker, QWidget* window,
                                            BackgroundJob read) {
    auto shared = std::make_shared<SharedRead>();
    QEventLoop loop;
    Quitter quitter(loop);
    shared->receiver = &quitter;

    std::stop_source stop =
        worker.run([shared, read = std::move(read)](const std::shared_ptr<ReadBuffers>& buffers,
                                                    std::stop_token stopToken) {
            PictureRead done;
            try {
                done = read(buffers, stopToken);
            } catch (...) {
                done = refusalForException(std::current_exception());
            }
            {
                const std::lock_guard<std::mutex> guard(shared->lock);
                shared->result = std::move(done);
                shared->finished.notify_all();
                if (shared->receiver != nullptr) {
                    // Delivered on the window's thread; dropped if the receiver is gone.
                    QCoreApplication::postEvent(shared->receiver, new QEvent(QEvent::User));
                }
            }
        });

    const auto finished = [&shared] {
        const std::lock_guard<std::mutex> guard(shared->lock);
        return shared->result.has_value();
    };
    // Most reads end within a few milliseconds: the window simply waits for
    // those, with no pointer change and no event loop of its own.
    {
        std::unique_lock<std::mutex> guard(shared->lock);
        if (shared->finished.wait_for(guard, BLOCKING_WAIT,
                                      [&shared] { return shared->result.has_value(); })) {
            shared->receiver = nullptr;
            return std::move(shared->result);
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!finished()) {
        QTimer::singleShot(QUIET_WAIT, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished()) {
        QProgressDialog progress(worker.waitsForStuckRead() ? WAITING_FOR_STUCK_READ : READING,
                                 QStringLiteral("キャンセル"), 0, 0, window);
        progress.setWindowTitle(QStringLiteral("Vorunda"));
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(0);
        QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        progress.show();
        // A loop left because the program is ending (exit() asks every loop
        // to return, and any loop begun after that returns at once) counts
        // as キャンセル: nothing may hold the program's end.
        while (!finished() && !progress.wasCanceled()) {
            if (loop.exec() != 0) {
                break;
            }
        }
    }
    QApplication::restoreOverrideCursor();

    const std::lock_guard<std::mutex> guard(shared->lock);
    shared->receiver = nullptr;
    if (!shared->result.has_value()) {
        stop.request_stop(); // cancelled: nobody wants what it would give
    }
    return std::move(shared->result);
}

std::optional<PictureRead> readPictureInBackground(ReadWorker& worker, QWidget* window,
                                                   const QString& path, QSize box) {
    return readInBackground(
        worker, window,
        [path, box](const std::shared_ptr<ReadBuffers>& buffers, std::stop_token stop) {
            return readPicture(path, box, buffers, std::move(stop));
        });
}

} // namespace vorunda
