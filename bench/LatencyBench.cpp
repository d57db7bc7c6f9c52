// What a user waits for: each operation of the real main window, driven by real
// input (mouse clicks and moves on picOne, the buttons, the menu commands, the
// file dialogs answered by a stand-in), timed from its input until nothing it
// caused is still queued (bench/Settle.h): its repaints, the relayouts they
// ask for, the animations those start. Beside each, in the same run, its
// floor: the least work the same operation needs on plain memory, plus one
// repaint of a bare opaque widget of the box's size (bench/LatencyFloors.h);
// and, where the operation changes the look of other parts of the window
// (captions, buttons, menu bar entries, each found by comparing the window
// before and after it and named in the output), a "shown" floor that also
// repaints those parts, as they stand.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vorunda_latency [REPETITIONS]

#include "bench/JpegFloor.h"
#include "bench/LatencyFloors.h"
#include "bench/PngDecodeFloor.h"
#include "bench/Settle.h"
#include "engine/Angles.h"
#include "engine/PixelGrid.h"
#include "files/CommonDialog1.h"
#include "selection/SqueezeSteps.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPictures.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace vorunda {
namespace {

using bench::BareInputs;
using bench::decodeShownJpeg;
using bench::Floors;
using bench::Settle;
using bench::ShownPart;
using bench::ShownParts;
using Clock = std::chrono::steady_clock;
using test::BOX_H;
using test::BOX_W;
using test::distinctPicture;
using test::FakePrompts;

constexpr int LARGE_SIDE = 3000;

constexpr const char* FIRST_PREVIEW = "preview: into the other half, worked out now";
constexpr const char* LATER_PREVIEW = "preview: into a half worked out before";
constexpr const char* WITHIN_HALF = "preview: within a half";

// The diameter of the largest circle the guide circle (R = 106) admits, at 45
// degrees, and a click in its lower half; a point in its upper half.
constexpr QPoint FIRST_END(32, 32);
constexpr QPoint SECOND_END(180, 180);
constexpr QPoint HALF(80, 140);
constexpr QPoint OTHER_HALF(140, 80);

// Writes the picture as a bitmap that opens at once, or ends the run.
void writePicture(const QString& path, const QImage& picture) {
    if (!test::writeBitmapFile(path, picture)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Writes the picture in a compressed format, dated a minute ago so that it
// opens at once, and gives its bytes; or ends the run.
QByteArray compressed(const QString& path, const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format, 90) || !test::writeBytes(path, bytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    return bytes;
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The minor page faults of each repetition of an operation: the first, and
// those from the third repetition on.
void printFaults(const char* operation, const std::vector<long>& faults) {
    std::vector<long> later(faults.begin() + std::min<std::ptrdiff_t>(2, std::ssize(faults)),
                            faults.end());
    std::sort(later.begin(), later.end());
    if (!later.empty()) {
        std::printf("minor page faults of %s: first %ld, after the second: median %ld, most %ld\n",
                    operation, faults.front(), later[later.size() / 2],
                    *std::max_element(later.begin(), later.end()));
    }
}

// Milliseconds per sample, by operation.
using Samples = std::map<std::string, std::vector<double>>;

template <typename Work> double timed(Work work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// How the parts of the window that an operation may change look: captions by
// their text, buttons and menu bar entries by their text and whether they are
// enabled.
class WindowLook {
public:
    explicit WindowLook(Form1& form) {
        const std::pair<const char*, QLabel*> labels[] = {
            {"labMes", form.labMes()}, {"labX1", form.labX1()}, {"labY1", form.labY1()},
            {"labX2", form.labX2()},   {"labY2", form.labY2()}, {"Label5", form.Label5()}};
        for (const auto& [name, label] : labels) {
            parts_.push_back({{name, label, label->rect()}, [label] { return label->text(); }});
        }
        const std::pair<const char*, QPushButton*> buttons[] = {{"cmdUe", form.cmdUe()},
                                                                {"cmdSita", form.cmdSita()},
                                                                {"cmdHidari", form.cmdHidari()},
                                                                {"cmdMigi", form.cmdMigi()}};
        for (const auto& [name, button] : buttons) {
            parts_.push_back({{name, button, button->rect()}, [button] {
                                  return button->text() + QString::number(button->isEnabled());
                              }});
        }
        QMenuBar* bar = form.menuBar();
        for (QAction* entry : bar->actions()) {
            const std::string name = "menu bar " + entry->text().toStdString();
            parts_.push_back({{name, bar, bar->actionGeometry(entry)}, [entry] {
                                  return entry->text() + QString::number(entry->isEnabled());
                              }});
        }
    }

    std::vector<QString> now() const {
        std::vector<QString> looks;
        for (const Part& part : parts_) {
            looks.push_back(part.look());
        }
        return looks;
    }

    // The parts whose look differs between two snapshots.
    ShownParts changed(const std::vector<QString>& before, const std::vector<QString>& after) {
        ShownParts parts;
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            if (before[i] != after[i]) {
                parts.push_back(parts_[i].part);
            }
        }
        return parts;
    }

private:
    struct Part {
        ShownPart part;
        std::function<QString()> look;
    };
    std::vector<Part> parts_;
};

class Session {
public:
    Session(Form1& form, FakePrompts& prompts, Settle& settle)
        : form_(form), prompts_(prompts), settle_(settle), look_(form) {}

    // From the input until nothing it caused is queued, and the part of it
    // until the input's handlers returned. The parts of the window whose look
    // it changed are kept, by operation, for its shown floor; `extra` are
    // parts it repaints that no snapshot tells (the button clicked).
    template <typename Input>
    void operation(const std::string& name, Input input, const ShownParts& extra = {}) {
        const std::vector<QString> before = look_.now();
        const auto start = Clock::now();
        input();
        const auto handled = Clock::now();
        settle_();
        const auto settled = Clock::now();
        took[name].push_back(std::chrono::duration<double, std::milli>(settled - start).count());
        handlers[name].push_back(
            std::chrono::duration<double, std::milli>(handled - start).count());
        ShownParts parts = look_.changed(before, look_.now());
        parts.insert(parts.end(), extra.begin(), extra.end());
        shown[name] = std::move(parts);
    }

    Samples took;
    Samples handlers;
    std::map<std::string, ShownParts> shown;

    void click(QPoint at) { test::clickPicOne(form_, at); }
    void move(QPoint at) { test::moveOnPicOne(form_, at); }
    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The pointer onto the button, as a user's is before the press: its
    // entering and the button's hover look are no part of the click.
    void hover(QPushButton* button) {
        QTest::mouseMove(button, button->rect().center());
        settle_();
    }
    // Triggers the command; a dialog it shows is answered with `answer`.
    void command(QAction* action, const QString& answer = {}) {
        if (!answer.isEmpty()) {
            prompts_.answers.push_back(answer);
        }
        action->trigger();
    }

private:
    Form1& form_;
    FakePrompts& prompts_;
    Settle& settle_;
    WindowLook look_;
};

struct Pan {
    const char* name;
    QPushButton* button;
    bool rows;
    bool forward;
};

int run(int repetitions) {
    QTemporaryDir folder;
    const QString smallPath = folder.filePath(QStringLiteral("small.bmp"));
    const QString largePath = folder.filePath(QStringLiteral("large.bmp"));
    const QString savePath = folder.filePath(QStringLiteral("saved.bmp"));
    writePicture(smallPath, distinctPicture(BOX_W, BOX_H));
    writePicture(largePath, distinctPicture(LARGE_SIDE, LARGE_SIDE));
    // The same large picture compressed, as a screenshot or a camera saves it.
    const QString pngPath = folder.filePath(QStringLiteral("large.png"));
    const QString jpegPath = folder.filePath(QStringLiteral("large.jpg"));
    const QByteArray pngBytes = compressed(pngPath, distinctPicture(LARGE_SIDE, LARGE_SIDE), "PNG");
    const QByteArray jpegBytes =
        compressed(jpegPath, distinctPicture(LARGE_SIDE, LARGE_SIDE), "JPEG");
    const std::vector<std::uint8_t> pngFile(pngBytes.begin(), pngBytes.end());

    const std::unique_ptr<Form1> shownForm = test::shownForm();
    Form1& form = *shownForm;
    auto ownedPrompts = std::make_unique<FakePrompts>();
    FakePrompts& prompts = *ownedPrompts;
    form.commonDialog1().setPrompts(std::move(ownedPrompts));
    Settle settle;
    Session session(form, prompts, settle);
    Floors floors(settle, smallPath, largePath, savePath);
    BareInputs bareInputs(settle, *form.cmdUe());
    settle();
    // The large bitmap's floor reading the shown rows' span in one call; the
    // floor of its Open is the less of this and the rows read one call each.
    std::vector<double> largeSpanFloor;
    // What delivering a move and a click costs with no handler behind them.
    std::vector<double> bareMoves;
    std::vector<double> bareClicks;

    std::vector<long> clickFaults;
    std::vector<long> openFaults;
    // After each change the window compares the picture with the one last
    // opened or saved. Its floor: two equal pictures of the box's size
    // compared on plain memory; the check paints nothing.
    Samples checks;
    std::vector<double> checkFloor;
    std::vector<double> atomicSave;
    const std::vector<std::uint32_t> keptPixels(std::size_t(BOX_W) * BOX_H, 0x00F0F0F0u);
    const std::vector<std::uint32_t> shownPixels = keptPixels;
    volatile bool sameMemory = false;
    const Pan pans[] = {{"pan up", form.cmdUe(), true, true},
                        {"pan down", form.cmdSita(), true, false},
                        {"pan left", form.cmdHidari(), false, true},
                        {"pan right", form.cmdMigi(), false, false}};
    const auto clicked = [](QPushButton* button) {
        return ShownParts{
            {button->objectName().toStdString() + " (clicked)", button, button->rect()}};
    };

    Samples floor;
    Samples shownFloor;
    // Each floor alone, and with the parts of the window that its operation
    // changed repainted as well, where there are any.
    const auto measure = [&](const std::string& name,
                             const std::function<void(const ShownParts&)>& work) {
        floor[name].push_back(timed([&] { work({}); }));
        const ShownParts& parts = session.shown[name];
        if (!parts.empty()) {
            shownFloor[name].push_back(timed([&] { work(parts); }));
        }
    };

    // Repetition 0 warms up: its figures are dropped, and from it on each
    // operation changes the same parts of the window every time.
    for (int i = 0; i <= repetitions; ++i) {
        if (i == 1) {
            for (Samples* samples :
                 {&session.took, &session.handlers, &floor, &shownFloor, &checks}) {
                samples->clear();
            }
            checkFloor.clear();
            bareMoves.clear();
            largeSpanFloor.clear();
            bareClicks.clear();
            atomicSave.clear();
            clickFaults.clear();
            openFaults.clear();
        }
        const long faultsBeforeOpen = minorFaults();
        session.operation("Open 213 x 221", [&] { session.command(form.mnuLoad(), smallPath); });
        openFaults.push_back(minorFaults() - faultsBeforeOpen);
        session.operation("Start", [&] { session.command(form.mnuStart()); });
        checks["during a selection"].push_back(timed([&] { form.pictureChanged(); }));
        session.click(FIRST_END);
        session.click(SECOND_END);
        settle();
        if (form.state().selection.clickStage != ClickStage::WaitingHalf) {
            std::fprintf(stderr, "the circle was not selected\n");
            return 1;
        }
        const auto selected = std::make_unique<EngineState>(form.state().engine);
        // The second click lay just inside the circle, in its upper half, so
        // that half is worked out already: the pointer comes into the lower
        // half for the first time, goes back into the upper one and into the
        // lower one again, and moves within it.
        session.operation(FIRST_PREVIEW, [&] { session.move(HALF); });
        session.operation(LATER_PREVIEW, [&] { session.move(OTHER_HALF); });
        session.operation(LATER_PREVIEW, [&] { session.move(HALF); });
        session.operation(WITHIN_HALF, [&] { session.move(HALF + QPoint(2, 1)); });
        if (!form.picOne()->shownPreview()) {
            std::fprintf(stderr, "the preview is not shown\n");
            return 1;
        }
        const long faultsBefore = minorFaults();
        session.operation("third click", [&] { session.click(HALF); });
        clickFaults.push_back(minorFaults() - faultsBefore);
        session.operation("Redo", [&] { session.command(form.mnuYarinaosi()); });
        // Back over Redo and the squeeze, and again.
        session.operation("undo: Redo", [&] { session.command(form.mnuUndo()); });
        session.operation("undo: squeeze", [&] { session.command(form.mnuUndo()); });
        session.operation("reapply: squeeze", [&] { session.command(form.mnuReapply()); });
        session.operation("reapply: Redo", [&] { session.command(form.mnuReapply()); });
        for (const Pan& pan : pans) {
            session.hover(pan.button);
            session.operation(
                pan.name, [&] { session.press(pan.button); }, clicked(pan.button));
        }
        session.operation("undo: pan", [&] { session.command(form.mnuUndo()); });
        session.operation("reapply: pan", [&] { session.command(form.mnuReapply()); });
        session.operation("Save As", [&] { session.command(form.mnuSaven(), savePath); });
        checks["unchanged"].push_back(timed([&] { form.pictureChanged(); }));
        checkFloor.push_back(timed([&] { sameMemory = keptPixels == shownPixels; }));
        session.operation("Open 3000 x 3000", [&] { session.command(form.mnuLoad(), largePath); });
        session.operation("Open PNG 3000 x 3000",
                          [&] { session.command(form.mnuLoad(), pngPath); });
        session.operation("Open JPEG 3000 x 3000",
                          [&] { session.command(form.mnuLoad(), jpegPath); });

        const auto& s = form.state().selection;
        const double angle =
            std::atan((s.rightY - s.leftY) / std::max(0.01, double{s.rightX} - s.leftX)) *
            DEG_PER_RAD;
        const PixelBlock whole{0, 0, BOX_W, BOX_H};
        bareInputs.enterTracking();
        bareMoves.push_back(timed([&] { bareInputs.move(); }));
        bareInputs.enterButton();
        bareClicks.push_back(timed([&] { bareInputs.click(); }));
        measure("Open 213 x 221", [&](const ShownParts& p) { floors.open(false, p); });
        measure("Start", [&](const ShownParts& p) { floors.start(p); });
        floors.selectCircle(*selected);
        measure(FIRST_PREVIEW, [&](const ShownParts&) { floors.previewSqueeze(angle); });
        measure(LATER_PREVIEW, [&](const ShownParts& p) { floors.bareRepaint(p); });
        measure(WITHIN_HALF, [&](const ShownParts& p) { floors.bareRepaint(p); });
        measure("third click", [&](const ShownParts& p) {
            floors.selectCircle(*selected);
            floors.thirdClick(angle, p);
        });
        measure("Redo", [&](const ShownParts& p) { floors.redo(p); });
        for (const char* step :
             {"undo: squeeze", "reapply: squeeze", "undo: Redo", "reapply: Redo"}) {
            measure(step, [&](const ShownParts&) { floors.putBack(whole); });
        }
        for (const Pan& pan : pans) {
            measure(pan.name, [&](const ShownParts& p) { floors.pan(pan.rows, pan.forward, p); });
        }
        measure("undo: pan", [&](const ShownParts& p) { floors.pan(false, false, p); });
        measure("reapply: pan", [&](const ShownParts& p) { floors.pan(false, true, p); });
        measure("Save As", [&](const ShownParts& p) { floors.saveAs(p); });
        atomicSave.push_back(timed([&] { floors.syncAndRename(); }));
        measure("Open 3000 x 3000", [&](const ShownParts& p) { floors.open(true, p); });
        largeSpanFloor.push_back(timed([&] { floors.openLargeSpan(); }));
        measure("Open PNG 3000 x 3000", [&](const ShownParts& p) {
            floors.openDecoded(
                [&](std::vector<std::uint32_t>& pixels) {
                    decodePngRowsFloor(pngFile, BOX_W, BOX_H, pixels);
                },
                p);
        });
        measure("Open JPEG 3000 x 3000", [&](const ShownParts& p) {
            floors.openDecoded(
                [&](std::vector<std::uint32_t>& pixels) {
                    decodeShownJpeg(jpegBytes, QSize(BOX_W, BOX_H), pixels);
                },
                p);
        });
        settle();
    }

    std::printf("%d repetitions, milliseconds from input until nothing it caused is queued\n"
                "(handler: until the input's handlers returned; floor: the least work on plain\n"
                "memory and one repaint of a bare opaque %d x %d widget; shown: the same floor\n"
                "also repainting the parts of the window whose look the operation changes, as\n"
                "named below)\n\n",
                repetitions, BOX_W, BOX_H);
    const Samples& took = session.took;
    std::printf("%-46s %8s %8s %8s %6s %8s %6s %8s\n", "operation", "median", "p90", "floor",
                "ratio", "shown", "ratio", "handler");
    const char* const order[] = {"Open 213 x 221",
                                 "Open 3000 x 3000",
                                 "Start",
                                 FIRST_PREVIEW,
                                 LATER_PREVIEW,
                                 WITHIN_HALF,
                                 "third click",
                                 "Redo",
                                 "undo: squeeze",
                                 "reapply: squeeze",
                                 "undo: Redo",
                                 "reapply: Redo",
                                 "pan up",
                                 "pan down",
                                 "pan left",
                                 "pan right",
                                 "undo: pan",
                                 "reapply: pan",
                                 "Save As",
                                 "Open PNG 3000 x 3000",
                                 "Open JPEG 3000 x 3000"};
    for (const char* name : order) {
        const double median = percentile(took.at(name), 0.5);
        const double floorMedian =
            std::string(name) == "Open 3000 x 3000"
                ? std::min(percentile(floor.at(name), 0.5), percentile(largeSpanFloor, 0.5))
                : percentile(floor.at(name), 0.5);
        std::printf("%-46s %8.3f %8.3f %8.3f %5.1fx ", name, median, percentile(took.at(name), 0.9),
                    floorMedian, median / floorMedian);
        if (shownFloor.contains(name)) {
            const double shownMedian = percentile(shownFloor.at(name), 0.5);
            std::printf("%8.3f %5.1fx ", shownMedian, median / shownMedian);
        } else {
            std::printf("%8s %6s ", "-", "-");
        }
        std::printf("%8.3f\n", percentile(session.handlers.at(name), 0.5));
    }
    std::printf("\nSave As's floor writes the file in place; an atomic save's floor (a new file,\n"
                "synced, renamed over the old one): %.3f\n",
                percentile(atomicSave, 0.5));
    std::printf("\nOpen 3000 x 3000's floor, the less of: the shown rows read one call each %.3f,\n"
                "their span read in one call %.3f\n",
                percentile(floor.at("Open 3000 x 3000"), 0.5), percentile(largeSpanFloor, 0.5));
    std::printf("\ndelivering the input alone, to widgets with no handler (in no floor):\n"
                "  a move over a widget that tracks the pointer:        %.3f\n"
                "  a click on a plain button, painted pressed and released: %.3f\n",
                percentile(bareMoves, 0.5), percentile(bareClicks, 0.5));
    std::printf("\nparts of the window repainted by the shown floors:\n");
    for (const char* name : order) {
        const ShownParts& parts = session.shown[name];
        if (!parts.empty()) {
            std::printf("  %s:", name);
            for (const ShownPart& part : parts) {
                std::printf(" %s;", part.name.c_str());
            }
            std::printf("\n");
        }
    }
    std::printf("\nwhether the picture changed, milliseconds (floor: two equal pictures compared\n"
                "on plain memory, %.4f)\n",
                percentile(checkFloor, 0.5));
    for (const char* name : {"unchanged", "during a selection"}) {
        const double median = percentile(checks.at(name), 0.5);
        std::printf("%-18s %9.4f %9.4f %6.1fx\n", name, median, percentile(checks.at(name), 0.9),
                    median / percentile(checkFloor, 0.5));
    }
    std::printf("\n");
    printFaults("a third click", clickFaults);
    printFaults("an Open of 213 x 221", openFaults);
    std::printf("paint events delivered: %ld\n", settle.paints());
    for (const QString& warning : prompts.warnings) {
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning));
    }
    return 0;
}

} // namespace
} // namespace vorunda

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The loop the program runs on: the floors run on it too.
    QApplication application(argc, argv);
    QApplication::setFont(vorunda::Form1::defaultFont());
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    return vorunda::run(repetitions);
}
