#pragma once

#include "engine/PictureSurface.h"
#include "pan/CyclicPan.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace vorunda {

// The steps the user took on the picture since it was opened, to take back
// one at a time and to take again. A step keeps only what it changed: a
// squeeze the square its circle was painted in, a pan its direction, Redo the
// whole picture it replaced. Each is recorded just before it changes the
// picture; undoing it puts back what it kept and keeps what it took away in
// its place, so that reapplying it is the same exchange the other way round.
//
// Memory: the pixels a step keeps take three bytes each, packed and put back
// by the picture itself (PictureSurface::readPacked, exchangePacked), so that
// undo and its opposite are one pass over the block's rows. Redo keeps instead
// the picture's own snapshot where the picture offers one small enough that a
// hundred fit the limit (the box's 213 x 221 takes 188 kB): undo and its
// opposite then exchange the whole picture in one move. The steps together
// never hold more than the byte limit (32 MB unless told), the oldest dropped
// first; a step of the largest picture, 300 x 300, takes some 270 kB, so at
// least 100 steps always stay.
//
// Invariant: the steps undone are the last ones; a new step forgets them.
class StepHistory {
public:
    static constexpr std::size_t DEFAULT_BYTE_LIMIT = std::size_t{32} << 20;
    // The steps of the largest size that always fit the limit.
    static constexpr std::size_t LEAST_STEPS = 100;

    explicit StepHistory(std::size_t byteLimit = DEFAULT_BYTE_LIMIT);

    // A new picture: nothing before it can be taken back.
    void clear();

    // The steps, each recorded before it changes `picture`.
    void squeezing(const PictureSurface& picture, PixelBlock square);
    void panning(PanDirection direction);
    void replacing(const PictureSurface& picture);

    bool canUndo() const { return done_ > 0; }
    bool canReapply() const { return done_ < steps_.size(); }

    // Takes back the last step done, or takes again (reapplies) the last step
    // undone; nothing when there is none.
    void undo(PictureSurface& picture);
    void reapply(PictureSurface& picture);

    // Steps kept, of which `done` can be undone; what they hold, in bytes.
    std::size_t size() const { return steps_.size(); }
    std::size_t done() const { return done_; }
    std::size_t bytes() const { return bytes_; }

private:
    struct Step {
        bool keepsPixels;
        PanDirection direction;
        PixelBlock block;
        std::vector<std::uint8_t> pixels;          // three bytes a pixel, as the picture packs them
        std::unique_ptr<PictureSnapshot> snapshot; // the whole picture, in place of pixels
    };

    void keep(const PictureSurface& picture, PixelBlock block);
    void record(Step step);
    // Exchanges the pixels a step keeps with those the picture shows there.
    void exchange(Step& step, PictureSurface& picture);
    static std::size_t bytesOf(const Step& step);

    std::size_t byteLimit_;
    std::deque<Step> steps_;
    std::size_t done_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace vorunda
