#include "files/ReadWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace vorunda {

// One thread's queue of jobs. The thread holds it as long as it runs: a
// thread let go keeps it, its buffers included, after the worker is gone.
struct ReadWorker::Line {
    struct Queued {
        Job job;
        std::stop_source stop;
    };

    std::mutex lock;
    std::condition_variable_any wake;           // a job was queued, or the thread is to stop
    std::condition_variable idle;               // a job ended, or the thread did
    std::deque<Queued> queued;                  // guarded by `lock`
    std::stop_source running{std::nostopstate}; // of the job under way; guarded by `lock`
    bool busy = false;                          // a job is under way; guarded by `lock`
    bool ended = false;                         // the thread returned; guarded by `lock`
    bool left = false;                          // the thread was let go; guarded by `lock`
    // Outlives the line as long as a picture read into its pixels does.
    const std::shared_ptr<ReadBuffers> buffers = std::make_shared<ReadBuffers>();

    // Whether the job under way was asked to stop and has not: once that has
    // lasted STOP_WAIT, the job is stuck. Needs `lock`.
    bool stuck(std::unique_lock<std::mutex>& guard) {
        if (!busy || !running.stop_requested()) {
            return false;
        }
        return !idle.wait_for(guard, STOP_WAIT, [this] { return !busy; });
    }
};

void ReadWorker::serve(std::stop_token stopping, const std::shared_ptr<Line>& line,
                       const std::shared_ptr<std::atomic<int>>& left) {
    std::unique_lock<std::mutex> guard(line->lock);
    for (;;) {
        line->wake.wait(guard, stopping, [&line] { return !line->queued.empty(); });
        if (stopping.stop_requested()) {
            break;
        }
        Line::Queued next = std::move(line->queued.front());
        line->queued.pop_front();
        if (next.stop.stop_requested()) {
            continue; // nobody waits for it any more
        }
        line->running = next.stop;
        line->busy = true;
        guard.unlock();
        try {
            next.job(line->buffers, next.stop.get_token());
        } catch (...) {
            // A job reports its own failures; nothing may end the thread.
        }
        next = {}; // what the job holds goes before the next one starts
        guard.lock();
        line->busy = false;
        line->running = std::stop_source(std::nostopstate);
        line->idle.notify_all();
    }
    line->ended = true;
    if (line->left) {
        --*left;
    }
    line->idle.notify_all();
}

ReadWorker::ReadWorker() = default;

ReadWorker::~ReadWorker() {
    if (!thread_.joinable()) {
        return;
    }
    bool ended = false;
    {
        std::unique_lock<std::mutex> guard(line_->lock);
        for (Line::Queued& queued : line_->queued) {
            queued.stop.request_stop();
        }
        line_->queued.clear();
        line_->running.request_stop();
        // The thread's own stop request wakes it, and ends it once the job
        // under way has reached its next check.
        thread_.request_stop();
        ended = line_->idle.wait_for(guard, STOP_WAIT, [this] { return line_->ended; });
        if (!ended) {
            line_->left = true;
            ++*left_;
        }
    }
    if (ended) {
        thread_.join();
    } else {
        thread_.detach();
    }
}

void ReadWorker::startLine() {
    line_ = std::make_shared<Line>();
    thread_ = std::jthread(
        [line = line_, left = left_](std::stop_token stopping) { serve(stopping, line, left); });
}

std::stop_source ReadWorker::run(Job job) {
    std::stop_source stop;
    // Made at the first read, not with the window: a program that reads
    // nothing starts no thread.
    if (!thread_.joinable()) {
        startLine();
    } else {
        std::unique_lock<std::mutex> guard(line_->lock);
        if (line_->stuck(guard) && left_->load() < MOST_LEFT) {
            // Let go: the thread ends after its job, taking nothing more.
            std::deque<Line::Queued> waiting = std::move(line_->queued);
            line_->queued.clear();
            line_->left = true;
            ++*left_;
            thread_.request_stop();
            guard.unlock();
            thread_.detach();
            startLine();
            const std::lock_guard<std::mutex> fresh(line_->lock);
            line_->queued = std::move(waiting);
        }
    }
    {
        const std::lock_guard<std::mutex> guard(line_->lock);
        line_->queued.push_back({std::move(job), stop});
    }
    line_->wake.notify_one();
    return stop;
}

bool ReadWorker::waitsForStuckRead() const {
    if (line_ == nullptr) {
        return false;
    }
    const std::lock_guard<std::mutex> guard(line_->lock);
    return line_->busy && line_->running.stop_requested() && left_->load() >= MOST_LEFT;
}

} // namespace vorunda
