// What a user waits for: each operation of the real main window, driven by real
// input (mouse clicks on picOne and the buttons, the menu commands, the file
// dialogs answered by a stand-in), timed from its input until picOne has been
// repainted. Beside each, in the same run, its floor: the least work the same
// operation needs on plain memory, plus one repaint of the box; and the same
// floor repainting, besides the box, the widgets whose look the operation
// changes (its caption, the buttons and menu bar entries it switches, the
// button clicked), since no way of doing the operation paints less.
//
//   QT_QPA_PLATFORM=offscreen build/bench/vorunda_latency [REPETITIONS]

#include "engine/Angles.h"
#include "engine/ImageEngine.h"
#include "engine/MemorySurface.h"
#include "engine/PixelGrid.h"
#include "files/CommonDialog1.h"
#include "tests/support/FakePrompts.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPictures.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"
#include "ui/selection/SqueezeSteps.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace vorunda {
namespace {

using Clock = std::chrono::steady_clock;
using test::BOX_H;
using test::BOX_W;
using test::colorOf;
using test::distinctPicture;
using test::FakePrompts;
using test::rgbOf;

constexpr int LARGE_SIDE = 3000;

constexpr const char* FIRST_PREVIEW = "preview: move into the other half";
constexpr const char* LATER_PREVIEW = "preview: the same, worked out";
constexpr const char* WITHIN_HALF = "preview: move within a half";
constexpr int PAN = 30;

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

// Plain memory for the third click's floor: a run is copied whole, with
// nothing behind it to tell.
class PlainMemory : public MemorySurface {
public:
    using MemorySurface::MemorySurface;

    // The bench's circle has a whole centre, so every run starts on a pixel.
    void writeRun(double originX, int firstOffset, int y, const Color* colors, int count) override {
        const int start = static_cast<int>(originX) + firstOffset;
        const int first = std::clamp(-start, 0, count);
        const int last = std::clamp(BOX_W - start, first, count);
        if (y >= 0 && y < BOX_H) {
            std::copy(colors + first, colors + last, &at(start + first, y));
        }
    }
};

// A bare opaque widget of the box's size that paints one picture: what the
// least repaint of the box's picture costs.
class BareWidget : public QWidget {
public:
    explicit BareWidget(const QImage& picture) : picture_(picture) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(BOX_W, BOX_H);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }

private:
    const QImage& picture_;
};

// Widgets whose look an operation changes besides picOne: its caption, the
// buttons it enables or disables, the menu bar whose entries it greys, the
// button it is clicked on. Any way of doing the operation repaints them.
using Widgets = std::vector<QWidget*>;

// The floors: the least work of each operation on plain memory, then one
// repaint of the box and of the widgets given, as they stand.
class Floors {
public:
    Floors(PictureBox& box, const QString& smallPath, const QString& largePath,
           const QString& savePath)
        : box_(box), smallPath_(smallPath), largePath_(largePath), savePath_(savePath),
          image_(distinctPicture(BOX_W, BOX_H)), kept_(image_.copy()),
          grids_(std::make_unique<EngineState>()) {
        bare_.show();
        if (!QTest::qWaitForWindowExposed(&bare_)) {
            std::fprintf(stderr, "the bare widget was not shown\n");
        }
    }

    // A cyclic shift of the whole picture by 30 rows or by 30 columns.
    void pan(bool rows, const Widgets& shown) {
        shift(rows);
        repaint(shown);
    }

    // The floors of the preview and of the steps taken back and again,
    // repainting the bare widget: the squeeze's math, a block of kept pixels
    // copied back (the circle's square, or the whole picture), a pan.
    void previewSqueeze(double angle) {
        squeeze(angle);
        bare_.repaint();
    }
    void bareRepaint() { bare_.repaint(); }
    void putBack(PixelBlock block) {
        const int first = std::max(block.x, 0);
        const int last = std::min(block.x + block.width, BOX_W);
        for (int y = std::max(block.y, 0); y < std::min(block.y + block.height, BOX_H); ++y) {
            std::memcpy(image_.scanLine(y) + 4 * first, kept_.constScanLine(y) + 4 * first,
                        static_cast<std::size_t>(std::max(last - first, 0)) * 4);
        }
        bare_.repaint();
    }
    void panBare(bool rows) {
        shift(rows);
        bare_.repaint();
    }

private:
    void shift(bool rows) {
        auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
        const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
        if (rows) {
            std::rotate(pixels, pixels + PAN * stride, pixels + BOX_H * stride);
        } else {
            for (int y = 0; y < BOX_H; ++y) {
                QRgb* line = pixels + static_cast<std::size_t>(y) * stride;
                std::rotate(line, line + PAN, line + BOX_W);
            }
        }
    }

public:
    // Start: the picture into both grids.
    void start(const Widgets& shown) {
        for (int y = 0; y < BOX_H; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            for (int x = 0; x < BOX_W; ++x) {
                const Color color = colorOf(line[x]);
                grids_->origGrid.at(x, y) = color;
                grids_->workGrid.at(x, y) = color;
            }
        }
        repaint(shown);
    }

    // Redo: the grid back into the picture.
    void redo(const Widgets& shown) {
        for (int y = 0; y < BOX_H; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < BOX_W; ++x) {
                line[x] = rgbOf(grids_->origGrid.at(x, y));
            }
        }
        repaint(shown);
    }

    // The state an accepted second click left, taken over untimed.
    void selectCircle(const EngineState& selected) { takeSelection(selected, *grids_); }

    // The engine's share of the third click, painting onto plain memory.
    void thirdClick(double angle, const Widgets& shown) {
        squeeze(angle);
        repaint(shown);
    }

private:
    void squeeze(double angle) {
        EngineState& state = *grids_;
        ImageEngine engine(state, memory_);
        state.turnAngle = angle;
        engine.RotateDisc();
        TurnCenter(state);
        engine.SqueezeCircle();
        state.turnAngle = -angle;
        engine.RotateDisc();
        engine.PaintCircle();
    }

public:
    // Open: the rows the box shows, read and turned into a picture. The small
    // picture is read whole, the large one a shown row's pixels at a time,
    // each read one call that says where to read, as a seek is a call too.
    void open(bool large, const Widgets& shown) {
        const int side = large ? LARGE_SIDE : BOX_W;
        const qint64 rowSize = (qint64(side) * 3 + 3) / 4 * 4;
        QFile file(large ? largePath_ : smallPath_);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        const qint64 shownRowBytes = large ? qint64(BOX_W) * 3 : rowSize * BOX_H;
        std::vector<unsigned char> bytes(static_cast<std::size_t>(shownRowBytes));
        const auto readAt = [&file, &bytes, shownRowBytes](qint64 offset) {
            return ::pread(file.handle(), bytes.data(), std::size_t(shownRowBytes), off_t(offset));
        };
        if (!large) {
            readAt(54);
        }
        for (int y = 0; y < BOX_H; ++y) {
            const unsigned char* row = bytes.data();
            if (large) {
                readAt(54 + rowSize * (side - 1 - y));
            } else {
                row += rowSize * (BOX_H - 1 - y);
            }
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < BOX_W; ++x) {
                line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            }
        }
        repaint(shown);
    }

    // Save As: the picture encoded and written in place.
    void saveAs(const Widgets& shown) {
        const qsizetype rowSize = (BOX_W * 3 + 3) / 4 * 4;
        QByteArray bytes(54 + rowSize * BOX_H, '\0');
        char* out = bytes.data() + 54;
        for (int y = BOX_H - 1; y >= 0; --y, out += rowSize) {
            const auto* line = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            for (int x = 0; x < BOX_W; ++x) {
                out[3 * x] = char(qBlue(line[x]));
                out[3 * x + 1] = char(qGreen(line[x]));
                out[3 * x + 2] = char(qRed(line[x]));
            }
        }
        QSaveFile file(savePath_ + QStringLiteral(".floor"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
        repaint(shown);
    }

private:
    void repaint(const Widgets& shown) {
        for (QWidget* widget : shown) {
            widget->update();
        }
        box_.repaint();
    }

    PictureBox& box_;
    QString smallPath_;
    QString largePath_;
    QString savePath_;
    QImage image_;
    QImage kept_;
    std::unique_ptr<EngineState> grids_;
    PlainMemory memory_{BOX_W, BOX_H};
    BareWidget bare_{image_};
};

class Session {
public:
    Session(Form1& form, FakePrompts& prompts) : form_(form), prompts_(prompts) {}

    // From the input until picOne is painted, and the part of it until the
    // input's handlers returned; what the input left queued runs afterwards,
    // untimed. The repaint also paints every other widget the handlers
    // changed (captions, buttons, the menu bar), as the screen would.
    template <typename Input> void operation(const std::string& name, Input input) {
        const auto start = Clock::now();
        input();
        const auto handled = Clock::now();
        form_.picOne()->repaint();
        const auto painted = Clock::now();
        took[name].push_back(std::chrono::duration<double, std::milli>(painted - start).count());
        handlers[name].push_back(
            std::chrono::duration<double, std::milli>(handled - start).count());
        QApplication::processEvents();
    }

    Samples took;
    Samples handlers;

    void click(QPoint at) { test::clickPicOne(form_, at); }
    void move(QPoint at) { test::moveOnPicOne(form_, at); }
    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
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
};

int run(int repetitions) {
    QTemporaryDir folder;
    const QString smallPath = folder.filePath(QStringLiteral("small.bmp"));
    const QString largePath = folder.filePath(QStringLiteral("large.bmp"));
    const QString savePath = folder.filePath(QStringLiteral("saved.bmp"));
    writePicture(smallPath, distinctPicture(BOX_W, BOX_H));
    writePicture(largePath, distinctPicture(LARGE_SIDE, LARGE_SIDE));

    const std::unique_ptr<Form1> shownForm = test::shownForm();
    Form1& form = *shownForm;
    auto ownedPrompts = std::make_unique<FakePrompts>();
    FakePrompts& prompts = *ownedPrompts;
    form.commonDialog1().setPrompts(std::move(ownedPrompts));
    Session session(form, prompts);
    Floors floors(*form.picOne(), smallPath, largePath, savePath);

    Samples floor;
    Samples shownFloor;
    Samples bare;
    // Open, Start and the third click switch the pan buttons and the menu
    // bar's Start or Redo; Start and the third click also change the caption.
    const Widgets availabilityShown = {form.menuBar(), form.cmdUe(), form.cmdSita(),
                                       form.cmdHidari(), form.cmdMigi()};
    const auto withCaption = [&](Widgets widgets) {
        widgets.push_back(form.labMes());
        return widgets;
    };
    std::vector<long> clickFaults;
    std::vector<long> openFaults;
    // After each change the window compares the picture with the one last
    // opened or saved. Its floor: two equal pictures of the box's size
    // compared on plain memory; the check paints nothing.
    Samples checks;
    std::vector<double> checkFloor;
    const std::vector<std::uint32_t> keptPixels(std::size_t(BOX_W) * BOX_H, 0x00F0F0F0u);
    const std::vector<std::uint32_t> shownPixels = keptPixels;
    volatile bool sameMemory = false;
    const std::pair<const char*, QPushButton*> pans[] = {{"pan up", form.cmdUe()},
                                                         {"pan down", form.cmdSita()},
                                                         {"pan left", form.cmdHidari()},
                                                         {"pan right", form.cmdMigi()}};

    for (int i = 0; i < repetitions; ++i) {
        const long faultsBeforeOpen = minorFaults();
        session.operation("Open 213 x 221", [&] { session.command(form.mnuLoad(), smallPath); });
        openFaults.push_back(minorFaults() - faultsBeforeOpen);
        session.operation("Start", [&] { session.command(form.mnuStart()); });
        QApplication::processEvents();
        checks["during a selection"].push_back(timed([&] { form.pictureChanged(); }));
        session.click(FIRST_END);
        session.click(SECOND_END);
        QApplication::processEvents();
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
        for (const auto& [name, button] : pans) {
            session.operation(name, [&] { session.press(button); });
        }
        session.operation("undo: pan", [&] { session.command(form.mnuUndo()); });
        session.operation("reapply: pan", [&] { session.command(form.mnuReapply()); });
        session.operation("Save As", [&] { session.command(form.mnuSaven(), savePath); });
        checks["unchanged"].push_back(timed([&] { form.pictureChanged(); }));
        checkFloor.push_back(timed([&] { sameMemory = keptPixels == shownPixels; }));
        session.operation("Open 3000 x 3000", [&] { session.command(form.mnuLoad(), largePath); });

        const auto& s = form.state().selection;
        const double angle =
            std::atan((s.rightY - s.leftY) / std::max(0.01, double{s.rightX} - s.leftX)) *
            DEG_PER_RAD;
        // Each floor twice: with picOne's repaint alone, and with the widgets
        // whose look the operation changes repainted as well.
        for (Samples* samples : {&floor, &shownFloor}) {
            const bool alone = samples == &floor;
            const auto shown = [&](Widgets widgets) { return alone ? Widgets{} : widgets; };
            Samples& f = *samples;
            f["Open 213 x 221"].push_back(
                timed([&] { floors.open(false, shown(availabilityShown)); }));
            f["Start"].push_back(
                timed([&] { floors.start(shown(withCaption(availabilityShown))); }));
            floors.selectCircle(*selected);
            f["third click"].push_back(
                timed([&] { floors.thirdClick(angle, shown(withCaption(availabilityShown))); }));
            f["Redo"].push_back(timed([&] { floors.redo(shown({form.menuBar()})); }));
            for (const auto& [name, button] : pans) {
                const bool rows = button == form.cmdUe() || button == form.cmdSita();
                f[name].push_back(timed([&] { floors.pan(rows, shown({button})); }));
            }
            f["Save As"].push_back(timed([&] { floors.saveAs({}); }));
            f["Open 3000 x 3000"].push_back(
                timed([&] { floors.open(true, shown(availabilityShown)); }));
        }
        // The preview's and the steps' floors, each beside one repaint of a
        // bare widget of the box's size.
        floors.selectCircle(*selected);
        bare[FIRST_PREVIEW].push_back(timed([&] { floors.previewSqueeze(angle); }));
        for (int move = 0; move < 2; ++move) {
            bare[LATER_PREVIEW].push_back(timed([&] { floors.bareRepaint(); }));
        }
        bare[WITHIN_HALF].push_back(timed([&] { floors.bareRepaint(); }));
        const PixelBlock square = circleSquare(*selected);
        const PixelBlock whole{0, 0, BOX_W, BOX_H};
        for (const char* step : {"undo: squeeze", "reapply: squeeze"}) {
            bare[step].push_back(timed([&] { floors.putBack(square); }));
        }
        for (const char* step : {"undo: Redo", "reapply: Redo"}) {
            bare[step].push_back(timed([&] { floors.putBack(whole); }));
        }
        for (const char* step : {"undo: pan", "reapply: pan"}) {
            bare[step].push_back(timed([&] { floors.panBare(false); }));
        }
        QApplication::processEvents();
    }

    std::printf("%d repetitions, milliseconds from input until picOne is painted (handler: until\n"
                "the input's handlers returned, before any painting; floor: the least work and\n"
                "picOne's repaint; shown: the same floor also repainting the widgets whose look\n"
                "the operation changes)\n\n",
                repetitions);
    const Samples& took = session.took;
    std::printf("%-18s %9s %9s %9s %7s %9s %7s %9s\n", "operation", "median", "p90", "floor",
                "ratio", "shown", "ratio", "handler");
    for (const char* name : {"Start", "third click", "pan up", "pan down", "pan left", "pan right",
                             "Redo", "Open 213 x 221", "Open 3000 x 3000", "Save As"}) {
        const double median = percentile(took.at(name), 0.5);
        const double floorMedian = percentile(floor[name], 0.5);
        const double shownMedian = percentile(shownFloor[name], 0.5);
        std::printf("%-18s %9.3f %9.3f %9.3f %6.1fx %9.3f %6.1fx %9.3f\n", name, median,
                    percentile(took.at(name), 0.9), floorMedian, median / floorMedian, shownMedian,
                    median / shownMedian, percentile(session.handlers.at(name), 0.5));
    }
    std::printf("\nThe preview of the third click and the steps taken back (undo) and again\n"
                "(reapply); floor: the least work and one repaint of a bare widget of the\n"
                "box's size (the preview's first move into a half: the squeeze's math)\n\n");
    std::printf("%-40s %9s %9s %9s %7s %9s\n", "operation", "median", "p90", "floor", "ratio",
                "handler");
    for (const char* name :
         {FIRST_PREVIEW, LATER_PREVIEW, WITHIN_HALF, "undo: squeeze", "reapply: squeeze",
          "undo: Redo", "reapply: Redo", "undo: pan", "reapply: pan"}) {
        const double median = percentile(took.at(name), 0.5);
        const double floorMedian = percentile(bare[name], 0.5);
        std::printf("%-40s %9.3f %9.3f %9.3f %6.1fx %9.3f\n", name, median,
                    percentile(took.at(name), 0.9), floorMedian, median / floorMedian,
                    percentile(session.handlers.at(name), 0.5));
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
    QApplication application(argc, argv);
    QApplication::setFont(vorunda::Form1::defaultFont());
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    return vorunda::run(repetitions);
}
