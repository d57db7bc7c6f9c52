#pragma once

#include "reader/ReadBuffers.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace vorunda {

// The window's long-lived thread for reading pictures. A thread that
// already exists and sleeps wakes within microseconds, where a new one must
// first be created and then wait for the scheduler to let it run, which on a
// busy machine takes longer than reading a small picture.
//
// Reads run one at a time, in the order they were asked for. A read the user
// stopped waiting for is asked to stop, and stops at its next check; the read
// after it starts then. A read stuck in the system (a file on a share that no
// longer answers) never reaches that check: one that has not stopped within
// STOP_WAIT is let go, and a fresh thread takes the next read. The thread let
// go owns everything its read touches and ends on its own once the system
// call returns. At most MOST_LEFT threads are ever let go; past that, the
// next read waits behind the stuck one (waitsForStuckRead). The worker's
// thread is asked to stop when the worker goes, and joined if it stops
// within STOP_WAIT; if not, it too is let go.
class ReadWorker {
public:
    // How long a read asked to stop may take to reach its next check.
    static constexpr std::chrono::milliseconds STOP_WAIT{300};
    // How many stuck reads may be left running at once.
    static constexpr int MOST_LEFT = 2;

    ReadWorker();
    ~ReadWorker();
    ReadWorker(const ReadWorker&) = delete;
    ReadWorker& operator=(const ReadWorker&) = delete;

    // A job is given the memory it may reuse, its thread's own buffers, kept
    // from one read to the next, and the request to stop, which it checks
    // between pieces of work.
    using Job =
        std::function<void(const std::shared_ptr<ReadBuffers>& buffers, std::stop_token stop)>;

    // Runs `job` once the jobs before it have ended, or on a fresh thread when
    // the job under way was asked to stop and is stuck. Returns what asks this
    // job to stop: a job asked before it starts never runs. Waits at most
    // STOP_WAIT, and only when the job under way was asked to stop.
    std::stop_source run(Job job);

    // True while the jobs wait behind a read that was asked to stop and is
    // stuck, with MOST_LEFT threads already let go.
    bool waitsForStuckRead() const;

    // How many threads let go still run; it outlives the worker, so that the
    // program can tell at its end whether one still does.
    std::shared_ptr<const std::atomic<int>> leftRunning() const { return left_; }

private:
    struct Line;
    static void serve(std::stop_token stopping, const std::shared_ptr<Line>& line,
                      const std::shared_ptr<std::atomic<int>>& left);
    // Starts the thread that serves a fresh line.
    void startLine();

    std::shared_ptr<Line> line_; // of the current thread
    std::jthread thread_;
    const std::shared_ptr<std::atomic<int>> left_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace vorunda
