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

    // Runs `job` on the worker. While the worker is still busy with a read
    // the user stopped waiting for, `job` gets a thread of its own, so that
    // it never queues behind that read.
    void run(std::function<void()> job);

    // The buffers of the worker whose thread calls this, for a job to reuse
    // from one read to the next; null on any other thread (a job that got a
    // thread of its own included). The jobs' signature says nothing of the
    // worker, so its thread is what tells a job where it runs.
    static std::shared_ptr<ReadBuffers> buffersOfThisThread();

private:
    struct Shared;
    static void serve(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace vorunda
