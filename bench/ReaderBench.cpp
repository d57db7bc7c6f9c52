// The picture reader on bitmaps larger than the box and as large as it: only
// the shown rows are read, so both cost about the same. And on a run-length
// bitmap of 100 MB whose runs all run past their row's end, beside the floor
// of passing once over its bytes in memory.
#include "reader/PictureReader.h"
#include "reader/ReadBuffers.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <vector>

namespace {

// Dated long ago, the reader trusts the file at once.
void dateLongAgo(const QString& path) {
    const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), longAgo, 0);
}

// A 24-bit bitmap of the given size.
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
    dateLongAgo(path);
    return path;
}

// An 8-bit run-length bitmap of 25000 x 2000 whose data, 100 MB of it, is
// runs of 255 pixels and never an end of row: every run after the first
// hundred of a row lies past the row's end.
QString writeRunsPastRows(const QTemporaryDir& folder, QByteArray& bytes) {
    constexpr qint32 WIDTH = 25000;
    constexpr qint32 HEIGHT = 2000;
    constexpr quint32 DATA_BYTES = 100'000'000;
    bytes.clear();
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    const quint32 pixelOffset = 54 + 256 * 4;
    out << quint32(pixelOffset + DATA_BYTES) << quint32(0) << pixelOffset << quint32(40) << WIDTH
        << HEIGHT << quint16(1) << quint16(8) << quint32(1) << DATA_BYTES << quint32(2835)
        << quint32(2835) << quint32(0) << quint32(0);
    for (quint32 i = 0; i < 256; ++i) {
        out << quint32(i * 0x010203u);
    }
    QByteArray runs(qsizetype(DATA_BYTES), '\0');
    for (qsizetype at = 0; at < runs.size(); at += 2) {
        runs[at] = char(255);
        runs[at + 1] = char((at / 2) & 0xFF);
    }
    bytes += runs;
    const QString path = folder.filePath(QStringLiteral("runs-past-rows.bmp"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    dateLongAgo(path);
    return path;
}

// The floor: one pass over the file's bytes in memory, the least a read of
// them all can do (median of five).
double floorMilliseconds(const QByteArray& bytes) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(std::accumulate(
            bytes.begin(), bytes.end(), 0u, [](unsigned sum, char c) { return sum + quint8(c); }));
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

void BM_ReadRunsPastRows(benchmark::State& state) {
    QTemporaryDir folder;
    QByteArray bytes;
    const QString path = writeRunsPastRows(folder, bytes);
    const double floor = floorMilliseconds(bytes);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(vorunda::readPicture(path, QSize(213, 221)));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    state.counters["floor_ms"] = floor;
    state.counters["ratio"] = total / double(state.iterations()) / floor;
}
BENCHMARK(BM_ReadRunsPastRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ReadBitmap(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = writeBitmap(folder, int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorunda::readPicture(path, QSize(213, 221)));
    }
}
BENCHMARK(BM_ReadBitmap)->Arg(213)->Arg(3000)->Unit(benchmark::kMillisecond);

// As Open reads: with buffers kept from one read to the next, as the
// window's read worker keeps them.
void BM_ReadBitmapReusingBuffers(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = writeBitmap(folder, int(state.range(0)));
    const auto buffers = std::make_shared<vorunda::ReadBuffers>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorunda::readPicture(path, QSize(213, 221), buffers));
    }
}
BENCHMARK(BM_ReadBitmapReusingBuffers)->Arg(213)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
