// Starts a program on the current X display and reports how long it took until
// its first top-level window was mapped, and its resident memory a moment
// later, then ends it. Listening for MapNotify on the root window is exact to
// the event, unlike polling for the window from outside.
//
//   launch_probe SETTLE_MS PROGRAM [ARGS...]
//   prints: <milliseconds to map> <resident kB after SETTLE_MS>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int settleMilliseconds = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    const int connection = ConnectionNumber(display);
    double mappedAfter = -1;
    while (mappedAfter < 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                const auto now = std::chrono::steady_clock::now();
                mappedAfter = std::chrono::duration<double, std::milli>(now - start).count();
                break;
            }
        }
        if (mappedAfter >= 0) {
            break;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "the program ended before showing a window\n");
            return 1;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        timeval timeout{0, 100000};
        select(connection + 1, &readable, nullptr, nullptr, &timeout);
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
            std::fprintf(stderr, "no window within 30 s\n");
            kill(child, SIGKILL);
            return 1;
        }
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMilliseconds));
    const long resident = residentKilobytes(child);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    std::printf("%.1f %ld\n", mappedAfter, resident);
    return 0;
}
