#include "engine/EngineState.h"
#include "engine/ImageEngine.h"
#include "engine/PixelGrid.h"
#include "engine/Rounding.h"
#include "tests/support/TestPictures.h"
#include "ui/Application.h"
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

// The engine's whole share of an accepted third click, painted onto a shown
// picture box of the main window's size and repainted: what a user waits for
// once the click has been delivered. Every iteration starts from the captured
// picture: the copy of workGrid and markGrid back to it is part of the timed
// work (BM_GridCopy shows what one grid copy costs).
void BM_ThirdClick(benchmark::State& run) {
    PictureBox surface;
    surface.resize(PICTURE_WIDTH + 4, PICTURE_HEIGHT + 4);
    surface.show();
    surface.showPicture(distinctPicture());
    QApplication::processEvents();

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
    const std::unique_ptr<QApplication> application = vorunda::makeApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
