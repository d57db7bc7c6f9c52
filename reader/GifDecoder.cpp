#include "reader/GifDecoder.h"

#include <algorithm>
#include <array>

namespace vorunda {

namespace {

constexpr std::uint32_t OPAQUE = 0xFF000000u;
constexpr std::uint32_t OPAQUE_BLACK = OPAQUE;
// What an index past the colour table gives: white, fully transparent.
constexpr std::uint32_t PAST_TABLE = 0x00FFFFFFu;
constexpr int MAX_CODE_BITS = 12;
constexpr int MAX_CODES = 1 << MAX_CODE_BITS;

// Reads the stream front to back; past its end every byte is missing.
class Bytes {
public:
    Bytes(const std::uint8_t* bytes, std::size_t count) : bytes_(bytes), count_(count) {}

    bool next(std::uint8_t& byte) {
        if (at_ >= count_) {
            return false;
        }
        byte = bytes_[at_++];
        return true;
    }

    bool next16(int& value) {
        std::uint8_t low = 0;
        std::uint8_t high = 0;
        if (!next(low) || !next(high)) {
            return false;
        }
        value = low | (high << 8);
        return true;
    }

    // Points at `length` bytes and moves past them, or fails when fewer are left.
    const std::uint8_t* take(std::size_t length) {
        if (count_ - at_ < length) {
            return nullptr;
        }
        const std::uint8_t* start = bytes_ + at_;
        at_ += length;
        return start;
    }

    // Moves past a chain of sub-blocks and its empty end block.
    bool skipBlocks() {
        std::uint8_t size = 0;
        while (next(size) && size != 0) {
            if (take(size) == nullptr) {
                return false;
            }
        }
        return size == 0 && at_ <= count_;
    }

private:
    const std::uint8_t* bytes_;
    std::size_t count_;
    std::size_t at_ = 0;
};

// The frame's pixels in the order the codes give them: row by row, or in the
// four passes of interlaced rows. Pixels outside the shown part are counted
// but not kept.
class FramePlacer {
public:
    FramePlacer(DecodedGif& out, int left, int top, int width, int height, bool interlaced)
        : out_(out), left_(left), top_(top), width_(width), height_(height),
          interlaced_(interlaced) {}

    bool done() const { return rowsDone_ >= height_; }

    // True when some of the next `count` pixels land on a shown row.
    bool reachesShownRow(int count) const {
        FramePlacer ahead = *this;
        while (count > 0 && !ahead.done()) {
            if (ahead.rowShown()) {
                return true;
            }
            const int step = std::min(count, width_ - ahead.x_);
            count -= step;
            ahead.advance(step);
        }
        return false;
    }

    // Moves past `count` pixels without keeping them.
    void skip(int count) {
        while (count > 0 && !done()) {
            const int step = std::min(count, width_ - x_);
            count -= step;
            advance(step);
        }
    }

    void put(std::uint32_t color) {
        if (done()) {
            return;
        }
        const std::int64_t x = std::int64_t(left_) + x_;
        const std::int64_t y = std::int64_t(top_) + row_;
        if (x < out_.shownWidth && y < out_.shownHeight) {
            out_.pixels[std::size_t(y) * std::size_t(out_.shownWidth) + std::size_t(x)] = color;
        }
        advance(1);
    }

private:
    bool rowShown() const {
        return std::int64_t(top_) + row_ < out_.shownHeight && left_ < out_.shownWidth;
    }

    void advance(int count) {
        x_ += count;
        if (x_ < width_) {
            return;
        }
        x_ = 0;
        ++rowsDone_;
        if (!interlaced_) {
            ++row_;
            return;
        }
        static constexpr std::array<int, 4> START{0, 4, 2, 1};
        static constexpr std::array<int, 4> STEP{8, 8, 4, 2};
        row_ += STEP[std::size_t(pass_)];
        while (row_ >= height_ && pass_ < 3) {
            ++pass_;
            row_ = START[std::size_t(pass_)];
        }
    }

    DecodedGif& out_;
    int left_;
    int top_;
    int width_;
    int height_;
    bool interlaced_;
    int x_ = 0;
    int row_ = 0;
    int pass_ = 0;
    int rowsDone_ = 0;
};

// Variable-width codes, least significant bit first, from the data
// sub-blocks of one frame.
class CodeReader {
public:
    explicit CodeReader(Bytes& bytes) : bytes_(bytes) {}

    bool next(int width, int& code) {
        while (bits_ < width) {
            if (left_ == 0) {
                std::uint8_t size = 0;
                if (ended_ || !bytes_.next(size) || size == 0) {
                    ended_ = true;
                    return false;
                }
                left_ = size;
            }
            std::uint8_t byte = 0;
            if (!bytes_.next(byte)) {
                ended_ = true;
                return false;
            }
            --left_;
            sawData_ = true;
            accumulated_ |= std::uint32_t(byte) << bits_;
            bits_ += 8;
        }
        code = int(accumulated_ & ((1u << width) - 1));
        accumulated_ >>= width;
        bits_ -= width;
        return true;
    }

    bool sawData() const { return sawData_; }

private:
    Bytes& bytes_;
    std::uint32_t accumulated_ = 0;
    int bits_ = 0;
    int left_ = 0;
    bool ended_ = false;
    bool sawData_ = false;
};

// The code table: each code is a string of indices, kept as its last index,
// the code of the rest, its first index and its length.
struct CodeTable {
    std::array<std::uint16_t, MAX_CODES> prefix{};
    std::array<std::uint8_t, MAX_CODES> last{};
    std::array<std::uint8_t, MAX_CODES> first{};
    std::array<std::uint16_t, MAX_CODES> length{};
};

class FrameDecoder {
public:
    FrameDecoder(CodeReader& codes, FramePlacer& placer,
                 const std::array<std::uint32_t, 256>& colors, int minimumCodeSize)
        : codes_(codes), placer_(placer), colors_(colors), minimum_(minimumCodeSize),
          clear_(1 << minimumCodeSize), end_(clear_ + 1) {
        for (int code = 0; code < clear_; ++code) {
            table_.last[std::size_t(code)] = std::uint8_t(code & 0xFF);
            table_.first[std::size_t(code)] = std::uint8_t(code & 0xFF);
            table_.length[std::size_t(code)] = 1;
        }
    }

    void run() {
        restart();
        int code = 0;
        while (!placer_.done() && codes_.next(width_, code)) {
            if (code == clear_) {
                restart();
                continue;
            }
            if (code == end_) {
                return;
            }
            if (previous_ < 0) {
                if (code > clear_) {
                    return; // no string to build on
                }
                emit(code, -1);
                previous_ = code;
                continue;
            }
            // A code not yet in the table is the previous string followed by
            // its own first index.
            const bool known = code < next_;
            const std::uint8_t firstIndex = table_.first[std::size_t(known ? code : previous_)];
            int added = -1;
            if (next_ < MAX_CODES) {
                added = next_++;
                const std::size_t at = std::size_t(added);
                table_.prefix[at] = std::uint16_t(previous_);
                table_.last[at] = firstIndex;
                table_.first[at] = table_.first[std::size_t(previous_)];
                table_.length[at] = std::uint16_t(table_.length[std::size_t(previous_)] + 1);
                if (next_ == (1 << width_) && width_ < MAX_CODE_BITS) {
                    ++width_;
                }
            }
            if (known) {
                emit(code, -1);
                previous_ = code;
            } else if (added >= 0) {
                emit(added, -1);
                previous_ = added;
            } else {
                emit(previous_, firstIndex); // the table is full: nothing to name it by
            }
        }
    }

private:
    void restart() {
        width_ = minimum_ + 1;
        next_ = clear_ + 2;
        previous_ = -1;
    }

    // The string of `code`, followed by `extra` when that is an index.
    void emit(int code, int extra) {
        const int length = table_.length[std::size_t(code)] + (extra >= 0 ? 1 : 0);
        if (!placer_.reachesShownRow(length)) {
            placer_.skip(length);
            return;
        }
        int at = length;
        if (extra >= 0) {
            string_[std::size_t(--at)] = std::uint8_t(extra);
        }
        for (int c = code; at > 0; c = table_.prefix[std::size_t(c)]) {
            string_[std::size_t(--at)] = table_.last[std::size_t(c)];
        }
        for (int i = 0; i < length; ++i) {
            placer_.put(colors_[string_[std::size_t(i)]]);
        }
    }

    CodeReader& codes_;
    FramePlacer& placer_;
    const std::array<std::uint32_t, 256>& colors_;
    int minimum_;
    int clear_;
    int end_;
    int width_ = 0;
    int next_ = 0;
    int previous_ = -1;
    CodeTable table_;
    std::array<std::uint8_t, MAX_CODES + 1> string_; // one string, first index first
};

// The colours of a table of `entries` RGB triples; indices past it are white
// and transparent.
std::array<std::uint32_t, 256> colorsOf(const std::uint8_t* table, int entries) {
    std::array<std::uint32_t, 256> colors;
    colors.fill(PAST_TABLE);
    for (int i = 0; i < entries && i < 256; ++i) {
        const std::uint8_t* rgb = table + std::size_t(i) * 3;
        colors[std::size_t(i)] =
            OPAQUE | (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2];
    }
    return colors;
}

int tableEntries(std::uint8_t flags) {
    return 2 << (flags & 0x07);
}

} // namespace

DecodedGif decodeGif(const std::uint8_t* bytes, std::size_t count, int shownWidth,
                     int shownHeight) {
    DecodedGif out;
    if (shownWidth <= 0 || shownHeight <= 0) {
        out.problem = GifProblem::NoRoom;
        return out;
    }
    Bytes in(bytes, count);
    const std::uint8_t* screen = in.take(6 + 7); // signature, then the logical screen
    if (screen == nullptr) {
        out.problem = GifProblem::NoFrame;
        return out;
    }
    const std::uint8_t screenFlags = screen[10];
    const int backgroundIndex = screen[11];
    const std::uint8_t* globalTable = nullptr;
    int globalEntries = 0;
    if ((screenFlags & 0x80) != 0) {
        globalEntries = tableEntries(screenFlags);
        globalTable = in.take(std::size_t(globalEntries) * 3);
        if (globalTable == nullptr) {
            out.problem = GifProblem::NoFrame;
            return out;
        }
    }

    int transparent = -1;
    std::uint8_t introducer = 0;
    while (in.next(introducer) && introducer == 0x21) {
        std::uint8_t label = 0;
        if (!in.next(label)) {
            break;
        }
        std::uint8_t size = 0;
        if (label == 0xF9 && in.next(size)) {
            // Graphic control: flags, delay, transparent index.
            const std::uint8_t* control = in.take(size);
            if (control == nullptr) {
                break;
            }
            transparent = size >= 4 && (control[0] & 0x01) != 0 ? control[3] : -1;
        }
        if (!in.skipBlocks()) {
            break;
        }
    }
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::uint8_t frameFlags = 0;
    if (introducer != 0x2C || !in.next16(left) || !in.next16(top) || !in.next16(width) ||
        !in.next16(height) || !in.next(frameFlags)) {
        out.problem = GifProblem::NoFrame;
        return out;
    }
    std::array<std::uint32_t, 256> colors;
    colors.fill(OPAQUE_BLACK);
    if ((frameFlags & 0x80) != 0) {
        const int entries = tableEntries(frameFlags);
        const std::uint8_t* localTable = in.take(std::size_t(entries) * 3);
        if (localTable == nullptr) {
            out.problem = GifProblem::NoFrame;
            return out;
        }
        colors = colorsOf(localTable, entries);
    } else if (globalTable != nullptr) {
        colors = colorsOf(globalTable, globalEntries);
    }
    std::uint8_t minimumCodeSize = 0;
    if (!in.next(minimumCodeSize) || minimumCodeSize > MAX_CODE_BITS) {
        out.problem = GifProblem::NoFrame;
        return out;
    }

    // The background is that of the global table, whatever table the frame
    // brings; a transparent colour makes it transparent.
    std::uint32_t background = OPAQUE_BLACK;
    if (transparent >= 0) {
        background = 0;
        colors[std::size_t(transparent)] &= 0x00FFFFFFu;
    } else if (globalTable != nullptr) {
        background = colorsOf(globalTable, globalEntries)[std::size_t(backgroundIndex)];
    }
    out.hasAlpha = transparent >= 0;
    if (!out.hasAlpha) {
        // Without a transparent colour every pixel shows opaque.
        for (std::uint32_t& color : colors) {
            color |= OPAQUE;
        }
        background |= OPAQUE;
    }
    out.shownWidth = shownWidth;
    out.shownHeight = shownHeight;
    out.pixels.assign(std::size_t(shownWidth) * std::size_t(shownHeight), background);

    CodeReader codes(in);
    if (width > 0 && height > 0 && minimumCodeSize >= 1) {
        FramePlacer placer(out, left, top, width, height, (frameFlags & 0x40) != 0);
        FrameDecoder(codes, placer, colors, minimumCodeSize).run();
    } else {
        int code = 0;
        codes.next(1, code); // nothing to place: only whether any data is there
    }
    if (!codes.sawData()) {
        out = DecodedGif();
        out.problem = GifProblem::NoFrame;
    }
    return out;
}

} // namespace vorunda
