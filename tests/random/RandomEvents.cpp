// Drives the real program with a seeded stream of random user input on the
// current X display and watches that it neither dies nor stops answering.
//
//   random_events SEED COUNT OPEN_PATHS SAVE_PATHS PROGRAM [ARGS...]
//
// Starts PROGRAM, waits for its main window, opens each line of OPEN_PATHS
// once through the menu and the Open dialog, then sends COUNT events: clicks
// anywhere (the picture, its border, the buttons, the scroll bar, the menu
// bar, open menus and windows; some right, double, wheel or dragging), keys
// (access keys, Enter, Escape, arrows, F1, ...), menu commands, and actions in
// the windows the program opens: a path typed into a file dialog (Open: a line
// of OPEN_PATHS; Save As: a line of SAVE_PATHS, and nothing else, so the
// program writes nowhere else), Enter, Escape, closing a window by its close
// box. The seed fixes every choice, and each choice depends only on the seed
// and on which window is on top. Two runs of one seed therefore send the same
// events until the program's own background work makes them differ: a file
// dialog lists folders on a thread of its own, so whether its completion list
// is open when Escape arrives can vary.
//
// After every event the driver sends the main window _NET_WM_PING and waits
// for the answer on the root window. The toolkit answers on its window thread,
// after every input sent before, so the answer both proves that the window
// still answers and tells that the event has been handled. A program that
// ends by itself (Exit) is started again; one that dies, ends with a failure
// status (a sanitizer report ends it so) or leaves a ping unanswered for
// HANG_LIMIT fails the run. Answers later than PING_LIMIT are counted and
// reported rather than failed: on a loaded machine the X server and the
// program may simply not get the processor for a while. At the end the
// program is asked to exit (its leak check runs then) and must end with
// status 0.
//
// Prints the seed, the events of each kind, the slowest answer and, on
// failure, the last events sent. Exit status 0 when all went well. With
// RANDOM_EVENTS_LOG set, every event goes to that file; with
// RANDOM_EVENTS_STACKS, the stacks of a hanging program go to that file.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// An answer later than this is late; none within HANG_LIMIT is a hang.
constexpr milliseconds PING_LIMIT{2000};
constexpr milliseconds HANG_LIMIT{30000};
constexpr milliseconds START_LIMIT{60000};

// The main window's layout in client pixels, below the menu bar: the picture
// box (outer edge, 2-pixel border), the pan buttons, the stretch scroll bar.
constexpr int CLIENT_HEIGHT = 271;
struct Box {
    int left, top, width, height;
};
constexpr Box PICTURE_OUTER{16, 8, 217, 225};
constexpr Box PAN_BUTTONS[] = {
    {280, 16, 33, 25}, {312, 40, 33, 25}, {280, 64, 33, 25}, {248, 40, 33, 25}};
constexpr Box SCROLL_BAR{240, 120, 73, 17};

// Reproducible on every platform: no std distribution, whose output may
// differ between standard libraries.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    int below(int count) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(count)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::mt19937_64 engine_;
};

struct TopWindow {
    ::Window id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string title;
    ::Window transientFor = 0;
};

enum class DialogKind { Open, Save, Other };

class Driver {
public:
    Driver(Display* display, std::uint64_t seed, std::vector<std::string> openPaths,
           std::vector<std::string> savePaths, std::vector<char*> program)
        : display_(display), root_(DefaultRootWindow(display)), random_(seed),
          openPaths_(std::move(openPaths)), savePaths_(std::move(savePaths)),
          program_(std::move(program)) {
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(display_, "_NET_WM_PING", False);
        deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        netName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        // The toolkit sends its answer to a ping to the root window for clients
        // that select its structure events.
        XSelectInput(display_, root_, StructureNotifyMask);
        XSync(display_, False);
    }

    bool run(int count);
    void report(std::FILE* out) const;
    void endProgram(const char* stacksPath);
    // Every event sent, one a line, to compare two runs of one seed.
    void logEventsTo(std::FILE* log) { eventLog_ = log; }

private:
    // The program.
    bool start();
    std::optional<int> endedStatus();
    bool programEnded();
    bool finish();

    // What is on screen.
    std::vector<TopWindow> topWindows();
    std::optional<TopWindow> mainWindow();
    DialogKind dialogKind(const TopWindow& dialog, const std::vector<TopWindow>& windows) const;
    std::string titleOf(::Window window);

    // Input.
    void click(int x, int y, unsigned button);
    void key(KeySym symbol, bool alt = false, bool control = false);
    void type(const std::string& text);
    void focus(::Window window);
    void closeBox(::Window window);

    // One event of each kind.
    void randomEvent();
    void dialogEvent(const TopWindow& dialog, DialogKind kind);
    void clickInside(const Box& box, const char* kind);
    void menuCommand();
    bool openEachPath();
    bool dismissWindows();
    std::optional<TopWindow> showOpenDialog();
    bool answered();
    void randomKey();

    bool ping();
    void note(const std::string& kind, const std::string& detail);
    bool fail(const std::string& why);

    Display* display_;
    ::Window root_;
    Random random_;
    std::vector<std::string> openPaths_, savePaths_;
    std::vector<char*> program_;
    Atom protocols_, ping_, deleteWindow_, pidAtom_, utf8_, netName_;

    pid_t child_ = -1;
    TopWindow main_;
    long stamp_ = 0;
    std::map<std::string, int> counts_;
    std::deque<std::string> recent_;
    milliseconds slowest_{0};
    int restarts_ = 0;
    int late_ = 0;
    std::FILE* eventLog_ = nullptr;
    std::string slowestAfter_;
    std::string failure_;
};

std::optional<int> Driver::endedStatus() {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) != child_) {
        return std::nullopt;
    }
    child_ = -1;
    return status;
}

// Whether the program has ended, leaving its status to endedStatus().
bool Driver::programEnded() {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == child_;
}

std::string describeStatus(int status) {
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

bool Driver::start() {
    child_ = fork();
    if (child_ == 0) {
        execvp(program_[0], program_.data());
        _exit(127);
    }
    const auto deadline = Clock::now() + START_LIMIT;
    while (Clock::now() < deadline) {
        if (const auto status = endedStatus()) {
            return fail("the program " + describeStatus(*status) + " before showing its window");
        }
        if (const auto window = mainWindow()) {
            main_ = *window;
            return true;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
    return fail("the main window did not appear");
}

std::string Driver::titleOf(::Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, window, netName_, 0, 1024, False, utf8_, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), items);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

// The mapped top-level windows that the window manager would manage, bottom
// to top (menus and other pop-ups are left out).
std::vector<TopWindow> Driver::topWindows() {
    ::Window rootReturn = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<TopWindow> windows;
    if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count) == 0) {
        return windows;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable || attributes.override_redirect) {
            continue;
        }
        TopWindow window;
        window.id = children[i];
        window.x = attributes.x;
        window.y = attributes.y;
        window.width = attributes.width;
        window.height = attributes.height;
        window.title = titleOf(children[i]);
        XGetTransientForHint(display_, children[i], &window.transientFor);
        windows.push_back(window);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return windows;
}

std::optional<TopWindow> Driver::mainWindow() {
    for (const TopWindow& window : topWindows()) {
        const std::string suffix = "Vorunda";
        if (window.transientFor == 0 && window.title.size() >= suffix.size() &&
            window.title.compare(window.title.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            window.height > CLIENT_HEIGHT) {
            return window;
        }
    }
    return std::nullopt;
}

// The file dialogs carry the toolkit's own titles, in Japanese when its
// translation is installed and in English otherwise. A window that belongs
// to a file dialog (the question before replacing a file, a warning) is a
// message box, whatever its title.
DialogKind titledKind(const std::string& title) {
    if (title == "開く" || title == "Open") {
        return DialogKind::Open;
    }
    if (title == "名前を付けて保存" || title == "Save As") {
        return DialogKind::Save;
    }
    return DialogKind::Other;
}

DialogKind Driver::dialogKind(const TopWindow& dialog,
                              const std::vector<TopWindow>& windows) const {
    for (const TopWindow& owner : windows) {
        if (owner.id == dialog.transientFor && titledKind(owner.title) != DialogKind::Other) {
            return DialogKind::Other;
        }
    }
    return titledKind(dialog.title);
}

void Driver::click(int x, int y, unsigned button) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XFlush(display_);
}

void Driver::key(KeySym symbol, bool alt, bool control) {
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    if (code == 0) {
        return;
    }
    const bool shift = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
    std::vector<KeyCode> modifiers;
    if (alt) {
        modifiers.push_back(XKeysymToKeycode(display_, XK_Alt_L));
    }
    if (control) {
        modifiers.push_back(XKeysymToKeycode(display_, XK_Control_L));
    }
    if (shift) {
        modifiers.push_back(XKeysymToKeycode(display_, XK_Shift_L));
    }
    for (const KeyCode modifier : modifiers) {
        XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
    }
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
        XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    }
    XFlush(display_);
}

// Printable ASCII only: the paths handed to the driver are.
void Driver::type(const std::string& text) {
    for (const char character : text) {
        key(static_cast<KeySym>(static_cast<unsigned char>(character)));
    }
}

// With no window manager nobody hands out the keyboard focus.
void Driver::focus(::Window window) {
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
    XFlush(display_);
}

void Driver::closeBox(::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow_);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

bool Driver::ping() {
    const long stamp = ++stamp_;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = main_.id;
    event.xclient.message_type = protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping_);
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(main_.id);
    XSendEvent(display_, main_.id, False, NoEventMask, &event);
    XFlush(display_);
    const auto sent = Clock::now();
    while (true) {
        while (XPending(display_) > 0) {
            XEvent answer;
            XNextEvent(display_, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols_ &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping_ &&
                answer.xclient.data.l[1] == stamp) {
                const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - sent);
                if (took > slowest_) {
                    slowest_ = took;
                    slowestAfter_ = recent_.empty() ? "the start" : recent_.back();
                }
                if (took > PING_LIMIT) {
                    ++late_;
                }
                return true;
            }
        }
        if (Clock::now() - sent > HANG_LIMIT) {
            return false;
        }
        if (programEnded()) {
            return false; // told apart from a hang by the caller
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
}

void Driver::note(const std::string& kind, const std::string& detail) {
    ++counts_[kind];
    if (eventLog_ != nullptr) {
        std::fprintf(eventLog_, "%s %s\n", kind.c_str(), detail.c_str());
    }
    recent_.push_back(kind + " " + detail);
    if (recent_.size() > 25) {
        recent_.pop_front();
    }
}

bool Driver::fail(const std::string& why) {
    failure_ = why;
    return false;
}

// Mostly a left click; sometimes a right click, a wheel turn, a double click
// or a drag to another point of the window.
void Driver::clickInside(const Box& box, const char* kind) {
    const int x = main_.x + box.left + random_.below(box.width);
    const int y = main_.y + (main_.height - CLIENT_HEIGHT) + box.top + random_.below(box.height);
    const std::string where = std::to_string(x) + "," + std::to_string(y);
    const int gesture = random_.below(100);
    if (gesture < 70) {
        note(kind, where + " left");
        click(x, y, 1);
    } else if (gesture < 80) {
        note(kind, where + " right");
        click(x, y, 3);
    } else if (gesture < 85) {
        const unsigned wheel = random_.below(2) == 0 ? 4 : 5;
        note(kind, where + (wheel == 4 ? " wheel up" : " wheel down"));
        click(x, y, wheel);
    } else if (gesture < 93) {
        note(kind, where + " double");
        click(x, y, 1);
        click(x, y, 1);
    } else {
        const int toX = main_.x + random_.below(main_.width);
        const int toY = main_.y + random_.below(main_.height);
        note(kind, where + " drag to " + std::to_string(toX) + "," + std::to_string(toY));
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), (x + toX) / 2, (y + toY) / 2,
                             CurrentTime);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), toX, toY, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }
}

// A command by its access keys, as a person picks it from the menus. Exit is
// left out: it ends the program (which the driver would start again, but
// every start costs seconds).
void Driver::menuCommand() {
    struct Command {
        const char* name;
        KeySym menu;
        KeySym item; // 0: a command on the menu bar itself
    };
    static const std::vector<Command> commands = {
        {"Start", XK_t, 0},    {"Redo", XK_r, 0},       {"Open", XK_f, XK_o},
        {"Save", XK_f, XK_s},  {"Save As", XK_f, XK_a}, {"Contents", XK_h, XK_c},
        {"About", XK_h, XK_v}, {"Undo", XK_e, XK_u},    {"Reapply", XK_e, XK_r},
        {"Copy", XK_e, XK_c},  {"Paste", XK_e, XK_p},   {"Preview", XK_e, XK_v},
    };
    const Command& command = random_.pick(commands);
    note("menu-command", command.name);
    focus(main_.id);
    key(command.menu, true);
    if (command.item != 0) {
        // The menu must be open before its item's key means anything.
        ping();
        key(command.item);
    }
}

void Driver::randomKey() {
    struct Key {
        const char* name;
        KeySym symbol;
        bool alt;
        bool control = false;
    };
    static const std::vector<Key> keys = {
        {"Return", XK_Return, false},
        {"Escape", XK_Escape, false},
        {"F1", XK_F1, false},
        {"Left", XK_Left, false},
        {"Right", XK_Right, false},
        {"Up", XK_Up, false},
        {"Down", XK_Down, false},
        {"Tab", XK_Tab, false},
        {"space", XK_space, false},
        {"Home", XK_Home, false},
        {"End", XK_End, false},
        {"Prior", XK_Prior, false},
        {"Next", XK_Next, false},
        {"a", XK_a, false},
        {"s", XK_s, false},
        {"o", XK_o, false},
        {"c", XK_c, false},
        {"v", XK_v, false},
        {"Alt+F", XK_f, true},
        {"Alt+T", XK_t, true},
        {"Alt+R", XK_r, true},
        {"Alt+H", XK_h, true},
        {"Alt", XK_Alt_L, false},
        {"Alt+E", XK_e, true},
        {"Ctrl+Z", XK_z, false, true},
        {"Ctrl+Y", XK_y, false, true},
        {"Ctrl+Shift+Z", XK_Z, false, true},
    };
    const Key& chosen = random_.pick(keys);
    note("key", chosen.name);
    key(chosen.symbol, chosen.alt, chosen.control);
}

void Driver::dialogEvent(const TopWindow& dialog, DialogKind kind) {
    const int choice = random_.below(10);
    if (kind == DialogKind::Open || kind == DialogKind::Save) {
        if (choice < 7) {
            const std::string& path =
                random_.pick(kind == DialogKind::Open ? openPaths_ : savePaths_);
            note(kind == DialogKind::Open ? "dialog-open-path" : "dialog-save-path", path);
            focus(dialog.id);
            key(XK_a, false, true);
            type(path);
            key(XK_Return);
        } else if (choice < 9) {
            note("dialog-escape", dialog.title);
            focus(dialog.id);
            key(XK_Escape);
        } else {
            note("dialog-close-box", dialog.title);
            closeBox(dialog.id);
        }
        return;
    }
    // A message box, the help window, About.
    focus(dialog.id);
    if (choice < 3) {
        note("dialog-enter", dialog.title);
        key(XK_Return);
    } else if (choice < 5) {
        note("dialog-escape", dialog.title);
        key(XK_Escape);
    } else if (choice < 7) {
        note("dialog-close-box", dialog.title);
        closeBox(dialog.id);
    } else {
        const int x = dialog.x + random_.below(std::max(1, dialog.width));
        const int y = dialog.y + random_.below(std::max(1, dialog.height));
        note("dialog-click", dialog.title + " " + std::to_string(x) + "," + std::to_string(y));
        click(x, y, 1);
    }
}

void Driver::randomEvent() {
    const std::vector<TopWindow> windows = topWindows();
    if (!windows.empty() && windows.back().id != main_.id) {
        const TopWindow& dialog = windows.back();
        const DialogKind kind = dialogKind(dialog, windows);
        // Into a Save As dialog only the chosen paths: a click or a key could
        // save into whatever folder it shows.
        if (kind == DialogKind::Save || random_.below(10) < 8) {
            dialogEvent(dialog, kind);
            return;
        }
    }
    const int choice = random_.below(100);
    if (choice < 22) {
        clickInside({PICTURE_OUTER.left + 2, PICTURE_OUTER.top + 2, PICTURE_OUTER.width - 4,
                     PICTURE_OUTER.height - 4},
                    "click-picture");
    } else if (choice < 27) {
        // On the border itself: one of its four 2-pixel sides.
        const Box& p = PICTURE_OUTER;
        const Box sides[] = {{p.left, p.top, p.width, 2},
                             {p.left, p.top + p.height - 2, p.width, 2},
                             {p.left, p.top, 2, p.height},
                             {p.left + p.width - 2, p.top, 2, p.height}};
        clickInside(sides[random_.below(4)], "click-border");
    } else if (choice < 35) {
        clickInside(PAN_BUTTONS[random_.below(4)], "click-button");
    } else if (choice < 42) {
        clickInside(SCROLL_BAR, "click-scroll-bar");
    } else if (choice < 47) {
        const int menuBar = main_.height - CLIENT_HEIGHT;
        const int x = main_.x + random_.below(260);
        const int y = main_.y + random_.below(std::max(1, menuBar));
        note("click-menu-bar", std::to_string(x) + "," + std::to_string(y));
        click(x, y, 1);
    } else if (choice < 55) {
        // Anywhere: open menus, windows, the empty screen.
        const int x = random_.below(DisplayWidth(display_, DefaultScreen(display_)) / 2);
        const int y = random_.below(DisplayHeight(display_, DefaultScreen(display_)) / 2);
        note("click-anywhere", std::to_string(x) + "," + std::to_string(y));
        click(x, y, random_.below(8) == 0 ? 3 : 1);
    } else if (choice < 80) {
        randomKey();
    } else {
        menuCommand();
    }
}

// Whether the window answers; a program that has ended is judged by the
// caller from its status.
bool Driver::answered() {
    if (ping() || programEnded()) {
        return true;
    }
    return fail("the window did not answer within " + std::to_string(HANG_LIMIT.count()) + " ms");
}

// Escape and close boxes until only the main window is left. Some answers
// come late (a picture is read on a worker thread and refused afterwards), so
// the main window must stay on top for a moment before it counts.
bool Driver::dismissWindows() {
    int quiet = 0;
    for (int tries = 0; tries < 40 && quiet < 3; ++tries) {
        if (!answered() || programEnded()) {
            return false;
        }
        const std::vector<TopWindow> windows = topWindows();
        if (windows.empty() || windows.back().id == main_.id) {
            ++quiet;
            std::this_thread::sleep_for(milliseconds(50));
            continue;
        }
        quiet = 0;
        focus(windows.back().id);
        if (tries % 2 == 0) {
            note("dialog-escape", windows.back().title);
            key(XK_Escape);
        } else {
            note("dialog-close-box", windows.back().title);
            closeBox(windows.back().id);
        }
    }
    return true;
}

// Shows the Open dialog by the menu; nothing when it did not come.
std::optional<TopWindow> Driver::showOpenDialog() {
    focus(main_.id);
    key(XK_f, true);
    if (!answered()) {
        return std::nullopt;
    }
    key(XK_o);
    // The menu closes first; the dialog comes a moment later.
    const auto deadline = Clock::now() + milliseconds(5000);
    while (Clock::now() < deadline && answered() && !programEnded()) {
        const std::vector<TopWindow> windows = topWindows();
        if (!windows.empty() && windows.back().id != main_.id &&
            dialogKind(windows.back(), windows) == DialogKind::Open) {
            return windows.back();
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
    return std::nullopt;
}

// Before the random stream: every path to open, once each, through the menu
// and the Open dialog, then whatever the program says is dismissed. However
// short the run, each hostile file is opened at least once.
bool Driver::openEachPath() {
    for (const std::string& path : openPaths_) {
        std::optional<TopWindow> dialog;
        for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
            if (!dismissWindows()) {
                return false;
            }
            dialog = showOpenDialog();
        }
        if (!failure_.empty() || programEnded()) {
            return false;
        }
        if (!dialog) {
            return fail("Open did not show its dialog before " + path);
        }
        note("dialog-open-path", path);
        focus(dialog->id);
        key(XK_a, false, true);
        type(path);
        key(XK_Return);
    }
    return dismissWindows();
}

bool Driver::run(int count) {
    if (!start()) {
        return false;
    }
    if (!openEachPath()) {
        if (failure_.empty()) {
            const auto status = endedStatus();
            return fail(status ? "the program " + describeStatus(*status) +
                                     " while the given paths were opened"
                               : "the given paths could not be opened");
        }
        return false;
    }
    for (int sent = 0; sent < count; ++sent) {
        if (const auto status = endedStatus()) {
            if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
                return fail("the program " + describeStatus(*status));
            }
            ++restarts_;
            note("restart", "after the program ended by itself");
            if (!start()) {
                return false;
            }
        }
        // Keys go to the window on top, as they would with a window manager.
        if (const std::vector<TopWindow> windows = topWindows(); !windows.empty()) {
            focus(windows.back().id);
        }
        randomEvent();
        if (!ping()) {
            if (programEnded()) {
                continue; // judged at the top of the loop
            }
            return fail("the window did not answer within " + std::to_string(HANG_LIMIT.count()) +
                        " ms");
        }
    }
    return finish();
}

// Closes every window and exits by the menu, so that the program ends as a
// user ends it and its leak check runs.
bool Driver::finish() {
    const auto deadline = Clock::now() + START_LIMIT;
    while (Clock::now() < deadline) {
        if (const auto status = endedStatus()) {
            if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
                return fail("the program " + describeStatus(*status) + " at Exit");
            }
            return true;
        }
        const std::vector<TopWindow> windows = topWindows();
        if (!windows.empty() && windows.back().id != main_.id) {
            closeBox(windows.back().id);
        } else {
            focus(main_.id);
            key(XK_Escape);
            key(XK_f, true);
            std::this_thread::sleep_for(milliseconds(200));
            key(XK_x);
            // A changed picture is offered for saving first: let it go.
            std::this_thread::sleep_for(milliseconds(300));
            const std::vector<TopWindow> asking = topWindows();
            if (!asking.empty() && asking.back().id != main_.id) {
                focus(asking.back().id);
                key(XK_n);
            }
        }
        std::this_thread::sleep_for(milliseconds(500));
    }
    kill(child_, SIGKILL);
    return fail("the program did not end after Exit");
}

// After a failure: the stacks of a program that still runs (it hangs) go to
// `stacksPath` when given, then the program is killed, so that nothing it holds
// outlives the run.
void Driver::endProgram(const char* stacksPath) {
    if (child_ < 0 || programEnded()) {
        return;
    }
    if (stacksPath != nullptr) {
        const std::string command = "gdb -p " + std::to_string(child_) +
                                    " -batch -ex 'thread apply all bt' >'" + stacksPath + "' 2>&1";
        if (std::system(command.c_str()) == 0) {
            std::printf("stacks of the hanging program in %s\n", stacksPath);
        }
    }
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
}

void Driver::report(std::FILE* out) const {
    int total = 0;
    for (const auto& [kind, count] : counts_) {
        std::fprintf(out, "events %-18s %d\n", kind.c_str(), count);
        total += kind == "restart" ? 0 : count;
    }
    std::fprintf(out, "events total %d\n", total);
    std::fprintf(out, "restarts %d\n", restarts_);
    std::fprintf(out, "slowest answer %lld ms, after %s\n",
                 static_cast<long long>(slowest_.count()), slowestAfter_.c_str());
    std::fprintf(out, "answers later than %lld ms: %d\n",
                 static_cast<long long>(PING_LIMIT.count()), late_);
    if (!failure_.empty()) {
        std::fprintf(out, "FAIL: %s\nlast events, oldest first:\n", failure_.c_str());
        for (const std::string& event : recent_) {
            std::fprintf(out, "  %s\n", event.c_str());
        }
    }
}

// Windows come and go while the driver looks at them: a request about one
// that has just gone is no fault.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

std::vector<std::string> readLines(const char* path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s SEED COUNT OPEN_PATHS SAVE_PATHS PROGRAM [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    const std::uint64_t seed = std::strtoull(argv[1], nullptr, 10);
    const int count = std::atoi(argv[2]);
    std::vector<std::string> openPaths = readLines(argv[3]);
    std::vector<std::string> savePaths = readLines(argv[4]);
    if (openPaths.empty() || savePaths.empty()) {
        std::fprintf(stderr, "no paths to type into the dialogs\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr ||
        !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "no X display with the XTEST extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreError);
    std::vector<char*> program(argv + 5, argv + argc);
    program.push_back(nullptr);

    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    const auto started = Clock::now();
    Driver driver(display, seed, std::move(openPaths), std::move(savePaths), std::move(program));
    std::FILE* eventLog = nullptr;
    if (const char* path = std::getenv("RANDOM_EVENTS_LOG")) {
        eventLog = std::fopen(path, "w");
        driver.logEventsTo(eventLog);
    }
    const bool passed = driver.run(count);
    if (eventLog != nullptr) {
        std::fclose(eventLog);
    }
    driver.endProgram(std::getenv("RANDOM_EVENTS_STACKS"));
    driver.report(stdout);
    std::printf("duration %.1f s\n", std::chrono::duration<double>(Clock::now() - started).count());
    return passed ? 0 : 1;
}
