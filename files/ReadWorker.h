#pragma once

#include "reader/ReadBuffers.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace vorunda {

// The window's one long-lived thread for reading pictures. A thread that
// already exists and sleeps wakes within microseconds, where a new one must
// first be created and then wait for the scheduler to let it run, which on a
// busy machine takes longer than reading a small picture.
//
// Reads run one at a time, in the order they were asked for. A read the user
// stopped waiting for is asked to stop, and stops at its next check; the read
// after it starts then. The worker's thread is asked to stop and joined when
// the worker goes: no read outlives its owner.
class ReadWorker {
public:
    ReadWorker();
    ~ReadWorker();
    ReadWorker(const ReadWorker&) = delete;
    ReadWorker& operator=(const ReadWorker&) = delete;

    // A job is given the memory it may reuse, the worker's own buffers, kept
    // from one read to the next, and the request to stop, which it checks
    // between pieces of work.
    using Job =
        std::function<void(const std::shared_ptr<ReadBuffers>& buffers, std::stop_token stop)>;

    // Runs `job` on the worker once the jobs before it have ended. Returns
    // what asks this job to stop: a job asked before it starts never runs.
    std::stop_source run(Job job);

private:
    struct Shared;
    static void serve(std::stop_token stopping, const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::jthread thread_;
};

} // namespace vorunda
