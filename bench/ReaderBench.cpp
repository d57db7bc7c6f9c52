// The picture reader on bitmaps larger than the box and as large as it: only
// the shown rows are read, so both cost about the same.
#include "files/PictureReader.h"
#include "files/ReadWorker.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace {

// A 24-bit bitmap of the given size, dated long ago so that the reader
// trusts it at once.
QString writeBitmap(const QTemporaryDir& folder, int side) {
    const QString path = folder.filePath(QStringLiteral("picture-%1.bmp").arg(side));
    const quint32 rowSize = (quint32(side) * 3 + 3) / 4 * 4;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54 + rowSize * side) << quint32(0) << quint32(54) << quint32(40) << qint32(side)
        << qint32(side) << quint16(1) << quint16(24) << quint32(0) << quint32(rowSize * side)
        << quint32(2835) << quint32(2835) << quint32(0) << quint32(0);
    QByteArray row(qsizetype(rowSize), '\0');
    for (int y = 0; y < side; ++y) {
        for (quint32 x = 0; x < rowSize; ++x) {
            row[x] = char((x * 7 + quint32(y)) & 0xFF);
        }
        out.writeRawData(row.constData(), int(rowSize));
    }
    file.close();
    const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), longAgo, 0);
    return path;
}

void BM_ReadBitmap(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = writeBitmap(folder, int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorunda::readPicture(path, QSize(213, 221)));
    }
}
BENCHMARK(BM_ReadBitmap)->Arg(213)->Arg(3000)->Unit(benchmark::kMillisecond);

// As Open reads: on the window's long-lived read worker, which keeps its
// buffers from one read to the next. The whole loop runs as one job there,
// timed by the clock, so that no read finds the worker still ending the last.
void BM_ReadBitmapOnWorker(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = writeBitmap(folder, int(state.range(0)));
    vorunda::ReadWorker worker;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    worker.run([&](const std::shared_ptr<vorunda::ReadBuffers>& buffers, std::stop_token) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(vorunda::readPicture(path, QSize(213, 221), buffers));
        }
        const std::lock_guard<std::mutex> guard(lock);
        done = true;
        finished.notify_one();
    });
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, [&done] { return done; });
}
BENCHMARK(BM_ReadBitmapOnWorker)->Arg(213)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
