#include "files/ReadWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace vorunda {

struct ReadWorker::Shared {
    struct Queued {
        Job job;
        std::stop_source stop;
    };

    std::mutex lock;
    std::condition_variable_any wake;
    std::deque<Queued> queued; // guarded by `lock`
    std::stop_source running;  // of the job under way; guarded by `lock`
    // Outlives the worker as long as a picture read into its pixels does.
    const std::shared_ptr<ReadBuffers> buffers = std::make_shared<ReadBuffers>();
};

void ReadWorker::serve(std::stop_token stopping, const std::shared_ptr<Shared>& shared) {
    std::unique_lock<std::mutex> guard(shared->lock);
    for (;;) {
        shared->wake.wait(guard, stopping, [&shared] { return !shared->queued.empty(); });
        if (stopping.stop_requested()) {
            return;
        }
        Shared::Queued next = std::move(shared->queued.front());
        shared->queued.pop_front();
        if (next.stop.stop_requested()) {
            continue; // nobody waits for it any more
        }
        shared->running = next.stop;
        guard.unlock();
        try {
            next.job(shared->buffers, next.stop.get_token());
        } catch (...) {
            // A job reports its own failures; nothing may end the thread.
        }
        next = {}; // what the job holds goes before the next one starts
        guard.lock();
        shared->running = std::stop_source(std::nostopstate);
    }
}

ReadWorker::ReadWorker() : shared_(std::make_shared<Shared>()) {}

ReadWorker::~ReadWorker() {
    {
        const std::lock_guard<std::mutex> guard(shared_->lock);
        for (Shared::Queued& queued : shared_->queued) {
            queued.stop.request_stop();
        }
        shared_->queued.clear();
        shared_->running.request_stop();
    }
    // The thread's own stop request wakes it; joining waits for the job under
    // way to reach its next check.
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
}

std::stop_source ReadWorker::run(Job job) {
    std::stop_source stop;
    {
        const std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->queued.push_back({std::move(job), stop});
    }
    // Made at the first read, not with the window: a program that reads
    // nothing starts no thread.
    if (!thread_.joinable()) {
        thread_ =
            std::jthread([shared = shared_](std::stop_token stopping) { serve(stopping, shared); });
    }
    shared_->wake.notify_one();
    return stop;
}

} // namespace vorunda
