#include "engine/EngineState.h"
#include "engine/ImageEngine.h"
#include "engine/PixelGrid.h"
#include "engine/Rounding.h"
#include "pan/CyclicPan.h"
#include "tests/support/TestPictures.h"
#include "ui/PictureBox.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

namespace vorunda {
namespace {

using test::distinctPicture;

constexpr int PICTURE_WIDTH = test::BOX_W;
constexpr int PICTURE_HEIGHT = test::BOX_H;

// The state after Start and an accepted second click on the picture the box
// shows: the largest guide circle of the picture (R = 106) and a circle of
// radius 100 a few pixels off its centre, still inside the guide disc.
std::unique_ptr<EngineState> selectedCircle(const PictureSurface& picture) {
    auto state = std::make_unique<EngineState>();
    capture(picture, state->origGrid, state->workGrid);
    state->guideRadius = roundToInt16(PICTURE_WIDTH / 2.0);
    state->circleRadius = 100;
    state->centerX = 103.0;
    state->centerY = 108;
    state->shownCenterX = state->centerX;
    state->shownCenterY = state->centerY;
    state->stretchAmount = 15;
    return state;
}

// Gives the box the main window's size and the distinct picture, shown.
void showWithPicture(PictureBox& box) {
    box.resize(PICTURE_WIDTH + 4, PICTURE_HEIGHT + 4);
    box.show();
    box.showPicture(distinctPicture());
    QApplication::processEvents();
}

// The engine's whole share of an accepted third click, painted onto a shown
// picture box of the main window's size and repainted: what a user waits for
// once the click has been delivered. Every iteration starts from the captured
// picture: the copy of workGrid and markGrid back to it is part of the timed
// work (BM_GridCopy shows what one grid copy costs).
void BM_ThirdClick(benchmark::State& run) {
    PictureBox surface;
    showWithPicture(surface);

    const auto start = selectedCircle(surface);
    auto state = std::make_unique<EngineState>(*start);
    state->turnAngle = 37.0;
    TurnCenter(*state);
    const double turnedCenterX = state->centerX;
    const std::int16_t turnedCenterY = state->centerY;

    ImageEngine engine(*state, surface);
    for (auto _ : run) {
        state->workGrid = start->workGrid;
        state->markGrid = start->markGrid;
        state->centerX = turnedCenterX;
        state->centerY = turnedCenterY;
        state->turnAngle = 37.0;
        engine.RotateDisc();
        engine.SqueezeCircle();
        state->turnAngle = -37.0;
        engine.RotateDisc();
        engine.PaintCircle();
        surface.repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ThirdClick)->Unit(benchmark::kMillisecond);

// The picture box seen through single pixels only: the plain surface that the
// box's block operations (reads and writes of whole rows of its image) stand
// for, with the same result (tests/ui/PictureBlockTest.cpp).
class SinglePixels : public PictureSurface {
public:
    explicit SinglePixels(PictureBox& box) : box_(box) {}
    double W() const override { return box_.W(); }
    double H() const override { return box_.H(); }
    Color readPixel(float x, float y) const override { return box_.readPixel(x, y); }
    void writePixel(float x, float y, Color color) override { box_.writePixel(x, y, color); }

private:
    PictureBox& box_;
};

// Start's capture into both grids, Redo's restore and a pan, on a shown box
// of the main window's size, repainted: through the box's rows (0), or
// through its single pixels (1).
void BM_CaptureRestorePan(benchmark::State& run) {
    PictureBox box;
    showWithPicture(box);
    SinglePixels singlePixels(box);
    PictureSurface& surface = run.range(0) != 0 ? static_cast<PictureSurface&>(singlePixels) : box;
    const auto state = std::make_unique<EngineState>();
    for (auto _ : run) {
        capture(surface, state->origGrid, state->workGrid);
        restore(state->origGrid, surface);
        panPicture(surface, PanDirection::Left);
        box.repaint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CaptureRestorePan)
    ->ArgName("single_pixels")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_GridCopy(benchmark::State& run) {
    const auto source = std::make_unique<PixelGrid>();
    const auto target = std::make_unique<PixelGrid>();
    source->at(150, 150) = 1;
    for (auto _ : run) {
        *target = *source;
        benchmark::DoNotOptimize(target->data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GridCopy)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vorunda

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
