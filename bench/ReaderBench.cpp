// The picture reader on bitmaps larger than the box and as large as it: only
// the shown rows are read, so both cost about the same. And on a run-length
// bitmap of 100 MB whose runs all run past their row's end, beside the floor
// of passing once over its bytes in memory. And on JPEGs and PNGs far larger
// than the box (3000 x 3000, 7000 x 7000 and about 100 MB), beside the least
// decoding of their shown rows.
#include "bench/JpegFloor.h"
#include "bench/PngDecodeFloor.h"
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
#include <png.h>
#include <random>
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

// The rows of a PNG as a camera picture might have them: smooth gradients
// under a little noise (`noise` of 256: noise alone, which does not
// compress).
std::vector<png_byte> photoRow(int width, int y, int noise, std::mt19937& random) {
    std::vector<png_byte> row(std::size_t(width) * 3);
    for (int x = 0; x < width; ++x) {
        const int grain = int(random() % unsigned(noise));
        row[std::size_t(x) * 3] = png_byte((x / 12 + grain) & 0xFF);
        row[std::size_t(x) * 3 + 1] = png_byte((y / 12 + grain) & 0xFF);
        row[std::size_t(x) * 3 + 2] = png_byte(((x + y) / 24 + grain) & 0xFF);
    }
    return row;
}

bool writePngRows(png_structp png, png_infop info, int width, int height, int noise, FILE* out) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_init_io(png, out);
    png_set_compression_level(png, noise == 256 ? 1 : 6);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        std::vector<png_byte> row = photoRow(width, y, noise, random);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

// An 8-bit RGB PNG of `width` x `height`, and its bytes.
QString writePng(const QTemporaryDir& folder, int width, int height, int noise,
                 std::vector<std::uint8_t>& bytes) {
    const QString path =
        folder.filePath(QStringLiteral("picture-%1x%2.png").arg(width).arg(height));
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    writePngRows(png, info, width, height, noise, out);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray all = file.readAll();
    bytes.assign(all.begin(), all.end());
    dateLongAgo(path);
    return path;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Open of a PNG as the read worker reads it, for the program's box, each
// read beside a run of the floor in the same iteration: the medians of both
// and their ratio.
void BM_OpenPng(benchmark::State& state) {
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const int noise = int(state.range(2));
    QTemporaryDir folder;
    std::vector<std::uint8_t> bytes;
    const QString path = writePng(folder, width, height, noise, bytes);
    const auto buffers = std::make_shared<vorunda::ReadBuffers>();
    std::vector<std::uint32_t> floorPixels;
    std::vector<double> opens;
    std::vector<double> floors;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        decodePngRowsFloor(bytes, 213, 221, floorPixels);
        benchmark::DoNotOptimize(floorPixels.data());
        floors.push_back(millisecondsSince(start));
        start = std::chrono::steady_clock::now();
        const vorunda::PictureRead read = vorunda::readPicture(path, QSize(213, 221), buffers);
        benchmark::DoNotOptimize(read.picture.constBits());
        opens.push_back(millisecondsSince(start));
        if (!read.ok()) {
            state.SkipWithError("the picture was refused");
            break;
        }
        state.SetIterationTime(opens.back() / 1000);
    }
    state.counters["file_mb"] = double(bytes.size()) / 1e6;
    state.counters["open_ms"] = median(opens);
    state.counters["floor_ms"] = median(floors);
    state.counters["ratio"] = median(opens) / median(floors);
}
BENCHMARK(BM_OpenPng)
    ->Args({3000, 3000, 16})
    ->Args({7000, 7000, 16})
    ->Args({7000, 6600, 256})
    ->ArgNames({"width", "height", "noise"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->UseManualTime();

} // namespace
