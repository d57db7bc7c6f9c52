/*
 * Does the least work behind each operation that the latency bench times, on plain memory and on a
 * QImage of the box's size. Most floors end in repaint: queued updates of the shown parts, a
 * synchronous repaint of a bare opaque widget, then a settle. BareInputs delivers input to a
 * tracking widget and to a plain button that have no handlers. The image persists across calls, so
 * each floor starts from what the previous one left.
 */
#include "bench/LatencyFloors.h"

#include "engine/ImageEngine.h"
#include "selection/SqueezeSteps.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/TestPictures.h"

#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vorunda::bench {

namespace {

using test::BOX_H;
using test::BOX_W;
using test::colorOf;
using test::rgbOf;

constexpr int LARGE_SIDE = 3000;
// Pixels moved by one pan, in rows or in columns.
constexpr int PAN = 30;
// Pixel rows are read from this byte offset, past the bitmap's headers.
constexpr int BITMAP_HEADER = 54;

// Writes all of `bytes` to a new file at `path`, synced first if asked.
void writeFile(const QString& path, const QByteArray& bytes, bool sync) {
    const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A short write or a failed sync only prints a message; the caller carries on.
    if (fd < 0 || ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size() ||
        (sync && ::fsync(fd) != 0)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    ::close(fd);
}

} // namespace

// The bench's circle has a whole centre, so every run starts on a pixel.
void PlainMemory::writeRun(double originX, int firstOffset, int y, const Color* colors, int count) {
    const int start = static_cast<int>(originX) + firstOffset;
    // Colours that fall left of column 0 are skipped and those past BOX_W are cut off: start -3
    // with count 10 writes colours 3 to 9 at x 0 to 6.
    const int first = std::clamp(-start, 0, count);
    const int last = std::clamp(BOX_W - start, first, count);
    if (y >= 0 && y < BOX_H) {
        std::copy(colors + first, colors + last, &at(start + first, y));
    }
}

BareWidget::BareWidget(const QImage& picture) : picture_(picture) {
    // Qt does not erase the background before paintEvent, because the drawn image covers the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(BOX_W, BOX_H);
    // Each bare widget sits at its own spot, and none of them overlaps another.
    move(2000, 2000);
}

void BareWidget::paintEvent(QPaintEvent*) {
    QPainter(this).drawImage(0, 0, picture_);
}

BareInputs::BareInputs(Settle& settle, const QPushButton& like)
    : settle_(settle), button_(like.text()) {
    tracking_.setMouseTracking(true);
    tracking_.setFixedSize(BOX_W, BOX_H);
    tracking_.move(2000, 2400);
    // Same text, font and size as the window's button, so it is drawn with the same look.
    button_.setFont(like.font());
    button_.setFixedSize(like.size());
    button_.move(2400, 2000);
    for (QWidget* widget : {&tracking_, static_cast<QWidget*>(&button_)}) {
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget)) {
            std::fprintf(stderr, "a bare input widget was not shown\n");
        }
    }
}

void BareInputs::enterTracking() {
    QTest::mouseMove(&tracking_, QPoint(50, 50));
    settle_();
}

void BareInputs::enterButton() {
    QTest::mouseMove(&button_, button_.rect().center());
    settle_();
}

void BareInputs::move() {
    // Alternating between two points makes every call a real change of position.
    moved_ = !moved_;
    QTest::mouseMove(&tracking_, moved_ ? QPoint(100, 100) : QPoint(102, 101));
    settle_();
}

void BareInputs::click() {
    QTest::mouseClick(&button_, Qt::LeftButton);
    settle_();
}

// kept_ is a deep copy of the starting picture, used by putBack; spare_ is scratch space for the
// column pan.
Floors::Floors(Settle& settle, const QString& smallPath, const QString& largePath,
               const QString& savePath)
    : settle_(settle), smallPath_(smallPath), largePath_(largePath), savePath_(savePath),
      image_(test::distinctPicture(BOX_W, BOX_H)), kept_(image_.copy()),
      spare_(std::size_t(BOX_W) * PAN), grids_(std::make_unique<EngineState>()),
      memory_(BOX_W, BOX_H), bare_(image_) {
    bare_.show();
    if (!QTest::qWaitForWindowExposed(&bare_)) {
        std::fprintf(stderr, "the bare widget was not shown\n");
    }
}

Floors::~Floors() = default;

// The shown parts' updates are only queued; the bare widget repaints at once, and settle_ then
// runs the queued updates.
void Floors::repaint(const ShownParts& shown) {
    for (const ShownPart& part : shown) {
        part.widget->update(part.rect);
    }
    bare_.repaint();
    settle_();
}

void Floors::pan(bool rows, bool forward, const ShownParts& shown) {
    // Treats the image as 32-bit pixels, with the stride taken from bytesPerLine.
    auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    // Rows forward: the top PAN rows are saved, the rest slides up, and the saved band goes to the
    // bottom, a cyclic shift; backward is the mirror of this.
    if (rows) {
        const std::size_t moved = PAN * stride * sizeof(QRgb);
        const std::size_t rest = (BOX_H - PAN) * stride * sizeof(QRgb);
        auto* bytes = reinterpret_cast<unsigned char*>(pixels);
        std::vector<unsigned char> band(moved);
        if (forward) {
            std::memcpy(band.data(), bytes, moved);
            std::memmove(bytes, bytes + moved, rest);
            std::memcpy(bytes + rest, band.data(), moved);
        } else {
            std::memcpy(band.data(), bytes + rest, moved);
            std::memmove(bytes + moved, bytes, rest);
            std::memcpy(bytes, band.data(), moved);
        }
    } else {
        // Columns: the same cyclic shift within each row, PAN pixels left when forward and right
        // otherwise.
        QRgb* band = spare_.data();
        for (int y = 0; y < BOX_H; ++y) {
            QRgb* line = pixels + static_cast<std::size_t>(y) * stride;
            if (forward) {
                std::memcpy(band, line, PAN * sizeof(QRgb));
                std::memmove(line, line + PAN, (BOX_W - PAN) * sizeof(QRgb));
                std::memcpy(line + BOX_W - PAN, band, PAN * sizeof(QRgb));
            } else {
                std::memcpy(band, line + BOX_W - PAN, PAN * sizeof(QRgb));
                std::memmove(line + PAN, line, (BOX_W - PAN) * sizeof(QRgb));
                std::memcpy(line, band, PAN * sizeof(QRgb));
            }
        }
    }
    repaint(shown);
}

// Like Start's capture: every pixel of the image goes into origGrid, and workGrid becomes a copy
// of it.
void Floors::start(const ShownParts& shown) {
    for (int y = 0; y < BOX_H; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        for (int x = 0; x < BOX_W; ++x) {
            grids_->origGrid.at(x, y) = colorOf(line[x]);
        }
    }
    grids_->workGrid = grids_->origGrid;
    repaint(shown);
}

// Like Redo: origGrid is written back over the whole image.
void Floors::redo(const ShownParts& shown) {
    for (int y = 0; y < BOX_H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < BOX_W; ++x) {
            line[x] = rgbOf(grids_->origGrid.at(x, y));
        }
    }
    repaint(shown);
}

void Floors::selectCircle(const EngineState& selected) {
    takeSelection(selected, *grids_);
}

// Runs the third click's engine steps on memory_: the disc is turned, its centre turned to match,
// squeezed, turned back by -angle and painted. image_ is left untouched.
void Floors::squeeze(double angle) {
    EngineState& state = *grids_;
    ImageEngine engine(state, memory_);
    state.turnAngle = angle;
    engine.RotateDisc();
    TurnCenter(state);
    engine.SqueezeCircle();
    state.turnAngle = -angle;
    engine.RotateDisc();
    engine.PaintCircle();
}

// Each call changes the grids, so a repeat needs selectCircle again first.
void Floors::thirdClick(double angle, const ShownParts& shown) {
    squeeze(angle);
    repaint(shown);
}

void Floors::previewSqueeze(double angle) {
    squeeze(angle);
    repaint({});
}

void Floors::bareRepaint(const ShownParts& shown) {
    repaint(shown);
}

void Floors::putBack(PixelBlock block) {
    // The block is clamped to the box, so an empty block or one outside the box copies nothing.
    const int first = std::max(block.x, 0);
    const int last = std::min(block.x + block.width, BOX_W);
    for (int y = std::max(block.y, 0); y < std::min(block.y + block.height, BOX_H); ++y) {
        std::memcpy(image_.scanLine(y) + 4 * first, kept_.constScanLine(y) + 4 * first,
                    static_cast<std::size_t>(std::max(last - first, 0)) * 4);
    }
    repaint({});
}

void Floors::showBitmapRow(const unsigned char* row, int y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    for (int x = 0; x < BOX_W; ++x) {
        // Bitmap rows store blue, green and red, 3 bytes per pixel.
        line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
}

void Floors::open(bool large, const ShownParts& shown) {
    const int side = large ? LARGE_SIDE : BOX_W;
    // Rows are padded to 4 bytes: side 213 gives 639 bytes, rounded up to 640; side 3000 gives
    // exactly 9000.
    const off_t rowSize = (off_t(side) * 3 + 3) / 4 * 4;
    const int fd = ::open((large ? largePath_ : smallPath_).toLocal8Bit().constData(), O_RDONLY);
    // Small picture: all shown rows in one read. Large picture: one read per row, of only its
    // first BOX_W pixels.
    const std::size_t readSize = large ? std::size_t(BOX_W) * 3 : std::size_t(rowSize) * BOX_H;
    std::vector<unsigned char> bytes(readSize);
    if (!large && ::pread(fd, bytes.data(), readSize, BITMAP_HEADER) != off_t(readSize)) {
        std::fprintf(stderr, "cannot read the small picture\n");
    }
    for (int y = 0; y < BOX_H; ++y) {
        const unsigned char* row = bytes.data();
        if (large) {
            // The file stores rows bottom-up, so picture row y is file row side-1-y; row 0 of the
            // 3000-pixel picture is at 54 + 9000 * 2999.
            if (::pread(fd, bytes.data(), readSize, BITMAP_HEADER + rowSize * (side - 1 - y)) !=
                off_t(readSize)) {
                std::fprintf(stderr, "cannot read the large picture\n");
            }
        } else {
            row += rowSize * (BOX_H - 1 - y);
        }
        showBitmapRow(row, y);
    }
    ::close(fd);
    repaint(shown);
}

void Floors::openLargeSpan() {
    const off_t rowSize = (off_t(LARGE_SIDE) * 3 + 3) / 4 * 4;
    // The shown rows are the file's last BOX_H rows, the top one last.
    const off_t first = BITMAP_HEADER + rowSize * (LARGE_SIDE - BOX_H);
    // Reads from the first shown file row up to the first BOX_W pixels of the last one; the rest
    // of that row and of the file is never read.
    const std::size_t length = std::size_t(rowSize) * (BOX_H - 1) + std::size_t(BOX_W) * 3;
    span_.resize(length);
    const int fd = ::open(largePath_.toLocal8Bit().constData(), O_RDONLY);
    if (::pread(fd, span_.data(), length, first) != off_t(length)) {
        std::fprintf(stderr, "cannot read the large picture's span\n");
    }
    ::close(fd);
    for (int y = 0; y < BOX_H; ++y) {
        showBitmapRow(span_.data() + rowSize * (BOX_H - 1 - y), y);
    }
    repaint({});
}

void Floors::openDecoded(const std::function<void(std::vector<std::uint32_t>&)>& decode,
                         const ShownParts& shown) {
    // The decoder must leave BOX_W by BOX_H packed 32-bit pixels; each row is copied directly into
    // a scanline.
    decode(decoded_);
    for (int y = 0; y < BOX_H; ++y) {
        std::memcpy(image_.scanLine(y), decoded_.data() + std::size_t(y) * BOX_W, BOX_W * 4);
    }
    repaint(shown);
}

QByteArray Floors::encoded() const {
    // Uses the same padded, bottom-up layout as the bitmaps that open reads; the 54 header bytes
    // stay zero.
    const qsizetype rowSize = (BOX_W * 3 + 3) / 4 * 4;
    QByteArray bytes(BITMAP_HEADER + rowSize * BOX_H, '\0');
    char* out = bytes.data() + BITMAP_HEADER;
    for (int y = BOX_H - 1; y >= 0; --y, out += rowSize) {
        const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
        for (int x = 0; x < BOX_W; ++x) {
            out[3 * x] = char(qBlue(line[x]));
            out[3 * x + 1] = char(qGreen(line[x]));
            out[3 * x + 2] = char(qRed(line[x]));
        }
    }
    return bytes;
}

void Floors::saveAs(const ShownParts& shown) {
    writeFile(savePath_ + QStringLiteral(".floor"), encoded(), false);
    repaint(shown);
}

void Floors::syncAndRename() {
    // The file is synced before the rename puts it over the .floor file, following an atomic
    // save's order.
    const QString temporary = savePath_ + QStringLiteral(".floor.new");
    writeFile(temporary, encoded(), true);
    if (::rename(temporary.toLocal8Bit().constData(),
                 (savePath_ + QStringLiteral(".floor")).toLocal8Bit().constData()) != 0) {
        std::fprintf(stderr, "cannot rename the saved picture\n");
    }
}

} // namespace vorunda::bench
