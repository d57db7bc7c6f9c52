#include "history/StepHistory.h"

#include "engine/Rounding.h"

#include <algorithm>
#include <cstring>

namespace vorunda {

namespace {

std::size_t pixelCount(PixelBlock block) {
    return static_cast<std::size_t>(std::max(block.width, 0)) *
           static_cast<std::size_t>(std::max(block.height, 0));
}

constexpr std::uint32_t LOW_24 = 0xFFFFFFu;

std::uint32_t bitsOf(Color color) {
    return static_cast<std::uint32_t>(color) & LOW_24;
}

// Three bytes a color, four colors to three words at a time: undo and its
// opposite pack and unpack up to 90,000 colors each.
void pack(const Color* colors, std::size_t count, std::uint8_t* bytes) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, bytes += 12) {
        const std::uint32_t c0 = bitsOf(colors[i]);
        const std::uint32_t c1 = bitsOf(colors[i + 1]);
        const std::uint32_t c2 = bitsOf(colors[i + 2]);
        const std::uint32_t c3 = bitsOf(colors[i + 3]);
        const std::uint32_t words[3] = {c0 | c1 << 24, c1 >> 8 | c2 << 16, c2 >> 16 | c3 << 8};
        std::memcpy(bytes, words, sizeof words);
    }
    for (; i < count; ++i, bytes += 3) {
        const std::uint32_t color = bitsOf(colors[i]);
        bytes[0] = static_cast<std::uint8_t>(color);
        bytes[1] = static_cast<std::uint8_t>(color >> 8);
        bytes[2] = static_cast<std::uint8_t>(color >> 16);
    }
}

void unpack(const std::uint8_t* bytes, std::size_t count, Color* colors) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, bytes += 12) {
        std::uint32_t words[3];
        std::memcpy(words, bytes, sizeof words);
        colors[i] = static_cast<Color>(words[0] & LOW_24);
        colors[i + 1] = static_cast<Color>((words[0] >> 24 | words[1] << 8) & LOW_24);
        colors[i + 2] = static_cast<Color>((words[1] >> 16 | words[2] << 16) & LOW_24);
        colors[i + 3] = static_cast<Color>(words[2] >> 8);
    }
    for (; i < count; ++i, bytes += 3) {
        colors[i] = makeColor(bytes[0], bytes[1], bytes[2]);
    }
}

} // namespace

StepHistory::StepHistory(std::size_t byteLimit) : byteLimit_(byteLimit) {}

void StepHistory::clear() {
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
}

void StepHistory::squeezing(const PictureSurface& picture, PixelBlock square) {
    keep(picture, square);
}

void StepHistory::replacing(const PictureSurface& picture) {
    keep(picture, {0, 0, roundToInt32(picture.W()), roundToInt32(picture.H())});
}

void StepHistory::panning(PanDirection direction) {
    record({false, direction, {}, {}});
}

void StepHistory::keep(const PictureSurface& picture, PixelBlock block) {
    const std::size_t count = pixelCount(block);
    shown_.resize(std::max(shown_.size(), count));
    picture.readBlock(block, shown_.data(), block.width);
    Step step{true, PanDirection::Up, block, std::vector<std::uint8_t>(3 * count)};
    pack(shown_.data(), count, step.pixels.data());
    record(std::move(step));
}

void StepHistory::record(Step step) {
    // The steps undone are forgotten: the new one takes their place.
    while (steps_.size() > done_) {
        bytes_ -= bytesOf(steps_.back());
        steps_.pop_back();
    }
    bytes_ += bytesOf(step);
    steps_.push_back(std::move(step));
    ++done_;
    while (bytes_ > byteLimit_ && !steps_.empty()) {
        bytes_ -= bytesOf(steps_.front());
        steps_.pop_front();
        --done_;
    }
}

void StepHistory::undo(PictureSurface& picture) {
    if (!canUndo()) {
        return;
    }
    Step& step = steps_[--done_];
    if (step.keepsPixels) {
        exchange(step, picture);
    } else {
        panPicture(picture, opposite(step.direction));
    }
}

void StepHistory::reapply(PictureSurface& picture) {
    if (!canReapply()) {
        return;
    }
    Step& step = steps_[done_++];
    if (step.keepsPixels) {
        exchange(step, picture);
    } else {
        panPicture(picture, step.direction);
    }
}

void StepHistory::exchange(Step& step, PictureSurface& picture) {
    const std::size_t count = pixelCount(step.block);
    shown_.resize(std::max(shown_.size(), count));
    kept_.resize(std::max(kept_.size(), count));
    picture.readBlock(step.block, shown_.data(), step.block.width);
    unpack(step.pixels.data(), count, kept_.data());
    pack(shown_.data(), count, step.pixels.data());
    picture.writeBlock(step.block, kept_.data(), step.block.width);
}

std::size_t StepHistory::bytesOf(const Step& step) {
    return sizeof(Step) + step.pixels.capacity();
}

} // namespace vorunda
