// Times a burst of clicks through a real X server: moves the pointer to
// (x, y) on the root window, sends `clicks` presses and releases of button 1
// through XTest as fast as the server takes them, then asks the owner of the
// CLIPBOARD for its targets and waits for the answer. Qt handles X events in
// order, so the answer comes once every click before it has been handled.
// Prints the milliseconds of each of `rounds` bursts.
//
//   pan_burst X Y CLICKS ROUNDS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: pan_burst X Y CLICKS ROUNDS\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int clicks = std::atoi(argv[3]);
    const int rounds = std::atoi(argv[4]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "pan_burst: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom answer = XInternAtom(display, "PAN_BURST_ANSWER", False);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < clicks; ++i) {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
        }
        XConvertSelection(display, clipboard, targets, answer, probe, CurrentTime);
        XFlush(display);
        XEvent event;
        for (;;) {
            XNextEvent(display, &event);
            if (event.type == SelectionNotify) {
                break;
            }
        }
        const auto end = std::chrono::steady_clock::now();
        if (event.xselection.property == None) {
            std::fprintf(stderr, "pan_burst: nobody owns the clipboard\n");
            return 1;
        }
        std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    XCloseDisplay(display);
    return 0;
}
