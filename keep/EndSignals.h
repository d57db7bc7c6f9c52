#pragma once

#include <QObject>
#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace vorunda {

// Turns SIGTERM, SIGHUP and SIGINT, which would end the program at once,
// into a call of `end` on the event loop's thread, from the event loop, where
// the program can end cleanly: desktops send SIGTERM on some logouts and
// shutdowns, and nobody can be asked anything then. The signal's handler only
// writes a byte into a pipe (all a handler may safely do), and the loop
// notices the byte. A second signal of the same kind, while the first is
// still being seen to, ends the program at once as it would have without this
// object. A signal the program was started to ignore (as under nohup) stays
// ignored. One object at a time; the signals are as before once it is gone.
class EndSignals : public QObject {
    Q_OBJECT

public:
    explicit EndSignals(std::function<void()> end, QObject* parent = nullptr);
    ~EndSignals() override;

private:
    void received();

    std::function<void()> end_;
    int pipe_[2] = {-1, -1};
    std::array<struct sigaction, 3> previous_{}; // of SIGTERM, SIGHUP, SIGINT
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vorunda
