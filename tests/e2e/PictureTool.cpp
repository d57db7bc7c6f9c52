// The end-to-end tests' helper: makes test pictures, computes in-process what
// the program should show for a picture and a list of moves, and reads the
// clipboard of the test display.
//
//   picture_tool make OUT.bmp WIDTH HEIGHT
//       The distinct picture (every pixel a color of its own, none the marker
//       blue or the background) as a 24-bit Windows bitmap written by the
//       tests' own writer, so that the picture the program opens owes nothing
//       to the code under test; at most 256 x 256.
//   picture_tool expect PICTURE OUT STEP...
//       Opens PICTURE into a box of the main window's size, runs the steps and
//       writes the box's image to OUT (format from the extension). Steps:
//         stretch=N   the stretch amount (7 until set)
//         start       Start
//         click=X,Y   a click that must be accepted
//         reject=X,Y  a click that must be rejected: the stage stays
//         redo        Redo
//         up, down, left, right   the pan buttons
//   picture_tool clipboard
//       Prints the text on the clipboard of $DISPLAY.
//
// The expected pictures come from the same click protocol and engine as the
// program, run on a picture in memory with no window; the end-to-end tests
// compare them with what the real program shows and saves. A click step
// checks its own outcome, so a test that means a click to land fails loudly
// here rather than comparing against a picture in which nothing happened.

#include "engine/PixelGrid.h"
#include "pan/CyclicPan.h"
#include "selection/SelectionProtocol.h"
#include "tests/support/MemorySurface.h"
#include "tests/support/PictureConversions.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestPictures.h"
#include "ui/PictureBox.h"
#include "ui/ProgramState.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace vorunda::test {
namespace {

[[noreturn]] void quit(const QString& message) {
    std::fprintf(stderr, "picture_tool: %s\n", qPrintable(message));
    std::exit(2);
}

int make(const QStringList& args) {
    if (args.size() != 3) {
        quit(QStringLiteral("make OUT.bmp WIDTH HEIGHT"));
    }
    const int width = args[1].toInt();
    const int height = args[2].toInt();
    if (width < 1 || height < 1 || width > 256 || height > 256) {
        quit(QStringLiteral("bad size"));
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(test::bitmapBytes(test::distinctPicture(width, height))) < 0) {
        quit(QStringLiteral("cannot write ") + args[0]);
    }
    return 0;
}

// The picture as Open shows it: its top-left part, the uncovered pixels in the
// box's background.
void showPicture(const QImage& picture, MemorySurface& surface) {
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            const bool covered = x < picture.width() && y < picture.height();
            surface.at(x, y) = covered ? test::colorAt(picture, x, y) : PictureBox::BACKGROUND;
        }
    }
}

QImage imageOf(const MemorySurface& surface) {
    QImage image(BOX_W, BOX_H, QImage::Format_RGB888);
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            image.setPixel(x, y, test::rgbOf(surface.at(x, y)));
        }
    }
    return image;
}

void parsePoint(const QString& step, const QString& text, float& x, float& y) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool xOk = false;
    bool yOk = false;
    if (parts.size() == 2) {
        x = parts[0].toFloat(&xOk);
        y = parts[1].toFloat(&yOk);
    }
    if (!xOk || !yOk) {
        quit(QStringLiteral("bad point in ") + step);
    }
}

int expect(const QStringList& args) {
    if (args.size() < 2) {
        quit(QStringLiteral("expect PICTURE OUT STEP..."));
    }
    QImage picture;
    if (!picture.load(args[0])) {
        quit(QStringLiteral("cannot read ") + args[0]);
    }

    // Far too large for the stack.
    auto state = std::make_unique<ProgramState>();
    state->engine.stretchAmount = 7;
    MemorySurface surface(BOX_W, BOX_H);
    showPicture(picture, surface);
    capture(surface, state->engine.origGrid, state->engine.workGrid);

    SilentView view;
    StepHistory history;
    SelectionProtocol protocol(state->engine, state->selection, surface, view, history);
    for (int i = 2; i < args.size(); ++i) {
        const QString& step = args[i];
        const QString value = step.section(QLatin1Char('='), 1);
        if (step == QLatin1String("start")) {
            protocol.Start();
        } else if (step == QLatin1String("redo")) {
            protocol.Redo();
        } else if (step == QLatin1String("up")) {
            PanUp(surface);
        } else if (step == QLatin1String("down")) {
            PanDown(surface);
        } else if (step == QLatin1String("left")) {
            PanLeft(surface);
        } else if (step == QLatin1String("right")) {
            PanRight(surface);
        } else if (step.startsWith(QLatin1String("stretch="))) {
            bool ok = false;
            const int amount = value.toInt(&ok);
            if (!ok || amount < 3 || amount > 15) {
                quit(QStringLiteral("stretch amount out of 3..15: ") + step);
            }
            state->engine.stretchAmount = static_cast<std::int16_t>(amount);
        } else if (step.startsWith(QLatin1String("click=")) ||
                   step.startsWith(QLatin1String("reject="))) {
            float x = 0;
            float y = 0;
            parsePoint(step, value, x, y);
            const ClickStage before = state->selection.clickStage;
            protocol.MouseDown(x, y);
            const bool accepted = state->selection.clickStage != before;
            if (accepted != step.startsWith(QLatin1String("click="))) {
                quit(step + (accepted ? QStringLiteral(" was accepted")
                                      : QStringLiteral(" was rejected")));
            }
        } else {
            quit(QStringLiteral("unknown step ") + step);
        }
    }
    if (!imageOf(surface).save(args[1])) {
        quit(QStringLiteral("cannot write ") + args[1]);
    }
    return 0;
}

int printClipboard(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    // Asking the clipboard's owner for its text needs the event loop running.
    QTimer::singleShot(0, [] {
        const QString text = QGuiApplication::clipboard()->text();
        std::fputs(text.toUtf8().constData(), stdout);
        QGuiApplication::quit();
    });
    return QGuiApplication::exec();
}

} // namespace
} // namespace vorunda::test

int main(int argc, char* argv[]) {
    using namespace vorunda::test;
    if (argc >= 2 && std::string(argv[1]) == "clipboard") {
        return printClipboard(argc, argv);
    }
    QStringList args;
    for (int i = 2; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    const std::string command = argc >= 2 ? argv[1] : "";
    if (command == "make") {
        return make(args);
    }
    if (command == "expect") {
        return expect(args);
    }
    quit(QStringLiteral("usage: picture_tool make|expect|clipboard ..."));
}
