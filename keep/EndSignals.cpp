#include "keep/EndSignals.h"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace vorunda {

namespace {

constexpr std::array<int, 3> END_SIGNALS = {SIGTERM, SIGHUP, SIGINT};

// Where the handler writes: the one thing it can reach, as a handler is given
// nothing but the signal's number. Set and cleared by the EndSignals object.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may use it");

void onEndSignal(int) {
    const int savedErrno = errno;
    const int pipe = signalPipe.load();
    if (pipe >= 0) {
        const char byte = 1;
        // A full pipe already holds a byte that wakes the loop.
        [[maybe_unused]] const ssize_t written = ::write(pipe, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

EndSignals::EndSignals(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("no pipe for the end signals: they end the program at once");
        return;
    }
    signalPipe.store(pipe_[1]);
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::received);
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes after its first call: a second signal ends the
    // program even when the first is not seen to, e.g. the loop is held.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t index = 0; index < END_SIGNALS.size(); ++index) {
        ::sigaction(END_SIGNALS[index], nullptr, &previous_[index]);
        if (previous_[index].sa_handler != SIG_IGN) {
            ::sigaction(END_SIGNALS[index], &action, nullptr);
        }
    }
}

EndSignals::~EndSignals() {
    if (notifier_ != nullptr) {
        for (std::size_t index = 0; index < END_SIGNALS.size(); ++index) {
            ::sigaction(END_SIGNALS[index], &previous_[index], nullptr);
        }
    }
    signalPipe.store(-1);
    for (const int end : pipe_) {
        if (end >= 0) {
            ::close(end);
        }
    }
}

void EndSignals::received() {
    char bytes[16];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    end_();
}

} // namespace vorunda
