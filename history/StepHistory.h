#pragma once

#include "history/Step.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>

namespace vorunda {

// The steps the user took on the picture since it was opened, to take back
// one at a time and to take again, as an undo stack keeps its commands.
//
// Memory: the steps together never hold more than the byte limit, the oldest
// dropped first. The largest step keeps a whole picture of the largest size,
// 300 x 300 at four bytes a pixel (360 kB); the default limit, 36 MiB, holds
// a hundred of those with room to spare, so at least 100 steps always stay.
// At the box's 213 x 221 (188 kB a picture) it holds some 200 squeezes or
// やり直し, and pans, which keep no pixels, without number.
//
// Invariant: the steps undone are the last ones; a new step forgets them.
class StepHistory {
public:
    static constexpr std::size_t DEFAULT_BYTE_LIMIT = std::size_t{36} << 20;
    // The steps of the largest size that always fit the default limit.
    static constexpr std::size_t LEAST_STEPS = 100;

    explicit StepHistory(std::size_t byteLimit = DEFAULT_BYTE_LIMIT);

    // A new picture: nothing before it can be taken back.
    void clear();

    // A step just taken. One that changed nothing (isObsolete) is dropped,
    // and the steps undone stay as they were.
    void record(std::unique_ptr<Step> step);

    bool canUndo() const { return done_ > 0; }
    bool canReapply() const { return done_ < steps_.size(); }

    // Takes back the last step done, or takes again (reapplies) the last step
    // undone; nothing when there is none.
    void undo();
    void reapply();

    // The names of the steps undo and reapply would take; empty when none.
    std::string_view undoText() const;
    std::string_view reapplyText() const;

    // Steps kept, of which `done` can be undone; what they hold, in bytes.
    std::size_t size() const { return steps_.size(); }
    std::size_t done() const { return done_; }
    std::size_t bytes() const { return bytes_; }

private:
    std::size_t byteLimit_;
    std::deque<std::unique_ptr<Step>> steps_;
    std::size_t done_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace vorunda
