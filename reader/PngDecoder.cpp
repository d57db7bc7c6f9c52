#include "reader/PngDecoder.h"

#include "reader/PictureLimits.h"
#include "reader/PngRows.h"
#include "reader/PngStream.h"
#include "reader/Refusals.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace vorunda {

namespace {

// What the file's kept chunks may make libpng allocate at once: a palette
// is the largest of them (768 bytes). Dropped chunks never reach it.
constexpr png_alloc_size_t MOST_CHUNK_BYTES = 64 * 1024;
// Ancillary chunks libpng keeps in memory at most.
constexpr png_uint_32 MOST_CACHED_CHUNKS = 32;
// libpng's own ceiling on a side, as Qt's decoder leaves it: a header past it
// is not a size at all. Sides under it but past ours are refused as too large.
constexpr png_uint_32 MOST_HEADER_SIDE = 1'000'000;

// Errors end the libpng call they happen in, by a jump to the target of the
// guarded function that made it (PngRows.h).
[[noreturn]] void jumpOut(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Warnings change nothing of what is read.
void ignoreWarning(png_structp, png_const_charp) {}

// What libpng reads through: the stream, and whether the picture's rows are
// all decoded. After the last row libpng inflates whatever image data
// follows, to its end, before it looks at the next chunk: a few megabytes of
// it can inflate to gigabytes. Its first read after that row ends the call
// instead, and the rest is walked without libpng (PngStream::walkRest).
struct PngFeed {
    PngStream& stream;
    png_uint_32 height = 0; // of the picture, once its header is read
    bool interlaced = false;
    bool rowsDone = false; // libpng asked for more after the last row
};

bool lastRowDecoded(png_structp png, const PngFeed& feed) {
    if (feed.height == 0) {
        return false;
    }
    // libpng counts a row once it is decoded, and the passes past the last.
    return feed.interlaced ? png_get_current_pass_number(png) >= 7
                           : png_get_current_row_number(png) >= feed.height;
}

// The bytes libpng asks for, from the stream; a stream that ends first is an
// error of the file. Nothing may be thrown through libpng: a failure is told
// by that error alone.
void readFromStream(png_structp png, png_bytep into, std::size_t count) {
    auto* feed = static_cast<PngFeed*>(png_get_io_ptr(png));
    if (lastRowDecoded(png, *feed)) {
        feed->rowsDone = true;
        png_error(png, "the rows are all decoded");
    }
    bool read = false;
    try {
        read = feed->stream.read(into, count);
    } catch (...) {
        read = false;
    }
    if (!read) {
        png_error(png, "the file ends before the picture");
    }
}

// One libpng read context, limited on its own: nothing is set for the whole
// program.
class PngContext {
public:
    explicit PngContext(PngFeed& feed) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOut, ignoreWarning);
        if (png_ == nullptr) {
            throw std::bad_alloc();
        }
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            png_destroy_read_struct(&png_, nullptr, nullptr);
            throw std::bad_alloc();
        }
        png_set_user_limits(png_, MOST_HEADER_SIDE, MOST_HEADER_SIDE);
        png_set_chunk_malloc_max(png_, MOST_CHUNK_BYTES);
        png_set_chunk_cache_max(png_, MOST_CACHED_CHUNKS);
        // As Qt's decoder does: some encoders misstate the window size their
        // compressed data needs.
        png_set_option(png_, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
        png_set_read_fn(png_, &feed, readFromStream);
    }
    ~PngContext() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngContext(const PngContext&) = delete;
    PngContext& operator=(const PngContext&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

int bitsPerPixel(QImage::Format format) {
    return QImage::toPixelFormat(format).bitsPerPixel();
}

// The picture's colour table, set as Qt's decoder sets it: the size first,
// then the entries the file gives.
void setColors(QImage& picture, const PngRowLayout& layout) {
    if (layout.colorCount == 0) {
        return;
    }
    picture.setColorCount(layout.colorCount);
    const int given = std::min(layout.colorsGiven, layout.colorCount);
    for (int i = 0; i < given; ++i) {
        picture.setColor(i, layout.colors[std::size_t(i)]);
    }
}

// A palette index past the colour table reads as its first colour.
void clampPaletteIndexes(QImage& picture) {
    const int count = picture.colorCount();
    for (int y = 0; y < picture.height(); ++y) {
        uchar* const row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] >= count) {
                row[x] = 0;
            }
        }
    }
}

class PngReading {
public:
    PngReading(ByteSource& file, QSize box, const std::stop_token& stop)
        : file_(file), box_(box), stop_(stop), stream_(file), feed_{stream_}, context_(feed_) {}

    PictureRead run() {
        PngHeader header;
        if (!pngReadHeader(context_.png(), context_.info(), &header)) {
            return failed(refusal::sizeUnreadable());
        }
        const std::int64_t width = header.width;
        const std::int64_t height = header.height;
        if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
            width * height > MAX_PICTURE_PIXELS) {
            return refused(refusal::tooLarge(width, height));
        }
        // Every pass of an interlaced picture runs over the whole of it: its
        // file is read almost to the end.
        if (header.interlaced && file_.size() > std::uint64_t(MAX_PICTURE_FILE_BYTES)) {
            return refused(refusal::fileTooLarge(file_.size()));
        }
        feed_.height = header.height;
        feed_.interlaced = header.interlaced;
        PngRowLayout layout;
        if (!pngPrepareRows(context_.png(), context_.info(), &header, &layout)) {
            return failed(refusal::dataUnreadable());
        }
        // The limit of a decoder that holds the whole picture at the depth of
        // its format, as every other format has it: only the shown part is
        // held here, but which pictures open does not depend on the decoder.
        if (width * height * bitsPerPixel(layout.format) / 8 >
            std::int64_t(PICTURE_ALLOCATION_LIMIT_MB) << 20) {
            return refused(refusal::tooLarge(width, height));
        }
        const QSize shown(int(std::min<std::int64_t>(width, box_.width())),
                          int(std::min<std::int64_t>(height, box_.height())));
        if (shown.isEmpty()) {
            return refused(refusal::noRoom());
        }
        QImage picture(shown, layout.format);
        if (picture.isNull()) {
            throw std::bad_alloc();
        }
        setColors(picture, layout);
        const bool rowsRead =
            header.interlaced ? readInterlaced(header, layout, picture) : readRows(layout, picture);
        if (!rowsRead) {
            return stop_.stop_requested() ? refused(refusal::stopped())
                                          : failed(refusal::dataUnreadable());
        }
        // A picture shown whole needs its whole file: its rest is walked to
        // the end chunk, and the file refused if it ends or is damaged
        // before it, as a decoder of whole pictures refuses it.
        if (std::int64_t(shown.height()) == height) {
            switch (stream_.walkRest()) {
            case PngStream::Rest::Ended:
                break;
            case PngStream::Rest::CutShort:
                return refused(refusal::cutShort());
            case PngStream::Rest::Damaged:
                return refused(refusal::dataUnreadable());
            }
        }
        if (layout.paletteIndexes) {
            clampPaletteIndexes(picture);
        }
        return PictureRead{forDrawing(picture), QString()};
    }

private:
    // A failure of libpng: the file cut short inside a chunk, or `reason`.
    PictureRead failed(const QString& reason) const {
        return refused(stream_.cutShort() ? refusal::cutShort() : reason);
    }

    // One row into `into`: a call that libpng left only after the row was
    // whole, at its first read past the last row, read it.
    bool readRow(png_bytep into) { return pngReadRow(context_.png(), into) || feed_.rowsDone; }

    // The shown rows, one after the other, each straight into the picture
    // when its row has room for a whole decoded row.
    bool readRows(const PngRowLayout& layout, QImage& picture) {
        const bool direct = std::size_t(picture.bytesPerLine()) >= layout.rowBytes;
        std::vector<png_byte> row(direct ? 0 : layout.rowBytes);
        const std::size_t shownBytes =
            std::min<std::size_t>(layout.rowBytes, std::size_t(picture.bytesPerLine()));
        for (int y = 0; y < picture.height(); ++y) {
            if (stop_.stop_requested()) {
                return false;
            }
            uchar* const line = picture.scanLine(y);
            if (!readRow(direct ? line : row.data())) {
                return false;
            }
            if (!direct) {
                std::memcpy(line, row.data(), shownBytes);
            }
        }
        return true;
    }

    // Every pass up to the last shown row of the last: the shown rows kept
    // whole as the passes fill them in, the others decoded into one row
    // that nobody looks at.
    bool readInterlaced(const PngHeader& header, const PngRowLayout& layout, QImage& picture) {
        const int shownRows = picture.height();
        std::vector<png_byte> rows(layout.rowBytes * std::size_t(shownRows), 0);
        std::vector<png_byte> unshown(layout.rowBytes, 0);
        for (int pass = 0; pass < layout.passes; ++pass) {
            const bool last = pass == layout.passes - 1;
            const png_uint_32 end = last ? png_uint_32(shownRows) : header.height;
            for (png_uint_32 y = 0; y < end; ++y) {
                if (stop_.stop_requested()) {
                    return false;
                }
                png_bytep const into =
                    y < png_uint_32(shownRows) ? rows.data() + layout.rowBytes * y : unshown.data();
                if (!readRow(into)) {
                    return false;
                }
            }
        }
        const std::size_t shownBytes =
            std::min<std::size_t>(layout.rowBytes, std::size_t(picture.bytesPerLine()));
        for (int y = 0; y < shownRows; ++y) {
            std::memcpy(picture.scanLine(y), rows.data() + layout.rowBytes * std::size_t(y),
                        shownBytes);
        }
        return true;
    }

    ByteSource& file_;
    QSize box_;
    const std::stop_token& stop_;
    PngStream stream_;
    PngFeed feed_;
    PngContext context_;
};

} // namespace

PictureRead readPng(ByteSource& file, QSize box, const std::stop_token& stop) {
    return PngReading(file, box, stop).run();
}

} // namespace vorunda
