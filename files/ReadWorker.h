#pragma once

#include "files/ReadBuffers.h"

#include <functional>
#include <memory>
#include <thread>

namespace vorunda {

// The window's one long-lived thread for reading pictures. A thread that
// already exists and sleeps wakes within microseconds, where a new one must
// first be created and then wait for the scheduler to let it run, which on a
// busy machine takes longer than reading a small picture.
class ReadWorker {
public:
    ReadWorker();
    ~ReadWorker();
    ReadWorker(const ReadWorker&) = delete;
    ReadWorker& operator=(const ReadWorker&) = delete;

    // A job is given the memory it may reuse: the worker's own buffers,
    // kept from one read to the next, or null when it runs elsewhere.
    using Job = std::function<void(const std::shared_ptr<ReadBuffers>& buffers)>;

    // Runs `job` on the worker. While the worker is still busy with a read
    // the user stopped waiting for, `job` gets a thread of its own, with no
    // buffers, so that it never queues behind that read.
    void run(Job job);

private:
    struct Shared;
    static void serve(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace vorunda
