#include "files/ReadWorker.h"

#include <condition_variable>
#include <mutex>

namespace vorunda {

// What the worker and its owner share: the worker keeps its own reference, as
// it may outlive the owner while it ends a read nobody waits for any more.
struct ReadWorker::Shared {
    std::mutex lock;
    std::condition_variable wake;
    Job job; // guarded by `lock`, like the flags below
    bool busy = false;
    bool stopping = false;
    // Outlives the worker as long as a picture read into its pixels does.
    const std::shared_ptr<ReadBuffers> buffers = std::make_shared<ReadBuffers>();
};

void ReadWorker::serve(const std::shared_ptr<Shared>& shared) {
    std::unique_lock<std::mutex> guard(shared->lock);
    for (;;) {
        shared->wake.wait(guard, [&shared] { return shared->stopping || shared->job; });
        if (!shared->job) {
            return;
        }
        Job job = std::move(shared->job);
        shared->job = nullptr;
        guard.unlock();
        job(shared->buffers);
        job = nullptr; // what the job holds goes before the worker is free again
        guard.lock();
        shared->busy = false;
    }
}

ReadWorker::ReadWorker() : shared_(std::make_shared<Shared>()) {}

ReadWorker::~ReadWorker() {
    bool busy = false;
    {
        const std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->stopping = true;
        busy = shared_->busy;
    }
    shared_->wake.notify_one();
    if (!thread_.joinable()) {
        return;
    }
    // A read nobody waits for ends on its own; closing the window does not
    // wait for it.
    if (busy) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void ReadWorker::run(Job job) {
    bool handedOver = false;
    {
        const std::lock_guard<std::mutex> guard(shared_->lock);
        if (!shared_->busy) {
            shared_->busy = true;
            shared_->job = std::move(job);
            handedOver = true;
        }
    }
    if (!handedOver) {
        std::thread([job = std::move(job)] { job(nullptr); }).detach();
        return;
    }
    if (!thread_.joinable()) {
        thread_ = std::thread([shared = shared_] { serve(shared); });
    }
    shared_->wake.notify_one();
}

} // namespace vorunda
