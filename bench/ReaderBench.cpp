// The picture reader on bitmaps larger than the box and as large as it: only
// the shown rows are read, so both cost about the same. And on a run-length
// bitmap of 100 MB whose runs all run past their row's end, beside the floor
// of passing once over its bytes in memory. And on JPEGs far larger than the
// box, beside the least decoding of their shown rows.
#include "bench/JpegFloor.h"
#include "reader/PictureReader.h"
#include "reader/ReadBuffers.h"
#include "tests/reader/JpegFixtures.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace {

// Dated long ago, the reader trusts the file at once.
void dateLongAgo(const QString& path) {
    const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), longAgo, 0);
}

// Writes `bytes` as the file at `path`, which the reader then trusts at once.
QString writeDatedLongAgo(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    dateLongAgo(path);
    return path;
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
    return writeDatedLongAgo(folder.filePath(QStringLiteral("runs-past-rows.bmp")), bytes);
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

// A JPEG of the given kind, its bytes kept for the floor: 3000 x 3000 and
// 7000 x 7000 (49 MP) photographs at quality 90, and a panorama of about
// 100 MB at quality 100, all in one scan.
QString writeJpeg(const QTemporaryDir& folder, int kind, QByteArray& bytes) {
    vorunda::test::JpegRecipe recipe;
    if (kind == 0) {
        recipe.width = recipe.height = 3000;
    } else if (kind == 1) {
        recipe.width = recipe.height = 7000;
    } else {
        recipe.width = 29000;
        recipe.height = 1100;
        recipe.quality = 100;
        recipe.sampling = {{1, 1}, {1, 1}, {1, 1}};
    }
    bytes = vorunda::test::encodeJpeg(recipe);
    return writeDatedLongAgo(folder.filePath(QStringLiteral("picture-%1.jpg").arg(kind)), bytes);
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The processor time of the calling thread, which the reader reads on: on a
// shared machine it varies far less than the time on the clock.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Open and its floor timed in turn, so that both meet the same load; both
// on the clock and in processor time, medians.
void BM_ReadJpeg(benchmark::State& state) {
    QTemporaryDir folder;
    QByteArray bytes;
    const QString path = writeJpeg(folder, int(state.range(0)), bytes);
    const QSize box(213, 221);
    std::vector<std::uint32_t> pixels;
    std::vector<double> opens, floors, openCpu, floorCpu;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double startCpu = threadMilliseconds();
        benchmark::DoNotOptimize(vorunda::readPicture(path, box));
        const auto opened = Clock::now();
        const double openedCpu = threadMilliseconds();
        vorunda::bench::decodeShownJpeg(bytes, box, pixels);
        benchmark::DoNotOptimize(pixels.data());
        const auto floored = Clock::now();
        const double flooredCpu = threadMilliseconds();
        opens.push_back(std::chrono::duration<double, std::milli>(opened - start).count());
        floors.push_back(std::chrono::duration<double, std::milli>(floored - opened).count());
        openCpu.push_back(openedCpu - startCpu);
        floorCpu.push_back(flooredCpu - openedCpu);
    }
    state.counters["file_mb"] = double(bytes.size()) / (1024 * 1024);
    state.counters["open_ms"] = median(opens);
    state.counters["floor_ms"] = median(floors);
    state.counters["ratio"] = median(opens) / median(floors);
    state.counters["open_cpu_ms"] = median(openCpu);
    state.counters["floor_cpu_ms"] = median(floorCpu);
    state.counters["cpu_ratio"] = median(openCpu) / median(floorCpu);
}
BENCHMARK(BM_ReadJpeg)
    ->ArgName("kind")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
