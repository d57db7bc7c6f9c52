#include "history/StepHistory.h"

#include "engine/Rounding.h"

#include <algorithm>

namespace vorunda {

namespace {

std::size_t pixelCount(PixelBlock block) {
    return static_cast<std::size_t>(std::max(block.width, 0)) *
           static_cast<std::size_t>(std::max(block.height, 0));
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
    std::unique_ptr<PictureSnapshot> snapshot = picture.takeSnapshot();
    if (snapshot && snapshot->bytes() <= byteLimit_ / LEAST_STEPS) {
        record({true, PanDirection::Up, {}, {}, std::move(snapshot)});
        return;
    }
    keep(picture, {0, 0, roundToInt32(picture.W()), roundToInt32(picture.H())});
}

void StepHistory::panning(PanDirection direction) {
    record({false, direction, {}, {}, nullptr});
}

void StepHistory::keep(const PictureSurface& picture, PixelBlock block) {
    Step step{true, PanDirection::Up, block, std::vector<std::uint8_t>(3 * pixelCount(block)),
              nullptr};
    picture.readPacked(block, step.pixels.data());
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
    if (step.snapshot) {
        picture.exchangeSnapshot(*step.snapshot);
    } else {
        picture.exchangePacked(step.block, step.pixels.data());
    }
}

std::size_t StepHistory::bytesOf(const Step& step) {
    return sizeof(Step) + step.pixels.capacity() + (step.snapshot ? step.snapshot->bytes() : 0);
}

} // namespace vorunda
