/*
 * A deque of steps in which done_ splits the undoable ones from the reapplyable ones, with bytes_
 * summing their sizes against the limit.
 */
#include "history/StepHistory.h"

namespace vorunda {

StepHistory::StepHistory(std::size_t byteLimit) : byteLimit_(byteLimit) {}

void StepHistory::clear() {
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
}

void StepHistory::record(std::unique_ptr<Step> step) {
    if (step->isObsolete()) {
        return;
    }
    // The steps undone are forgotten: the new one takes their place.
    while (steps_.size() > done_) {
        bytes_ -= steps_.back()->size();
        steps_.pop_back();
    }
    bytes_ += step->size();
    steps_.push_back(std::move(step));
    ++done_;
    // The oldest steps go first; a new step larger than the whole limit evicts itself too,
    // emptying the history.
    while (bytes_ > byteLimit_ && !steps_.empty()) {
        bytes_ -= steps_.front()->size();
        steps_.pop_front();
        --done_;
    }
}

void StepHistory::undo() {
    if (canUndo()) {
        // Index done_ - 1 is the last step done; afterwards it is the first to reapply.
        steps_[--done_]->undo();
    }
}

void StepHistory::reapply() {
    if (canReapply()) {
        steps_[done_++]->redo();
    }
}

std::string_view StepHistory::undoText() const {
    return canUndo() ? steps_[done_ - 1]->text() : std::string_view();
}

std::string_view StepHistory::reapplyText() const {
    return canReapply() ? steps_[done_]->text() : std::string_view();
}

} // namespace vorunda
