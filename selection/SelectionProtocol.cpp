#include "selection/SelectionProtocol.h"

#include "engine/Angles.h"
#include "engine/PixelGrid.h"
#include "engine/Rounding.h"
#include "history/PictureStep.h"
#include "selection/ShownDots.h"
#include "selection/SqueezeSteps.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vorunda {

namespace {

constexpr std::string_view ASK_FIRST_END = "直径の片方の点をクリックして下さい";
constexpr std::string_view ASK_SECOND_END = "直径のもう片方の点をクリックして下さい";
constexpr std::string_view ASK_HALF = "円の中の縮めたい方をクリックして下さい";

// Dots of the guide circle, every GUIDE_STEP degrees.
constexpr int GUIDE_STEP = 5;
// The ends of a diameter must be at least this far apart.
constexpr double MIN_DIAMETER = 12.0;

// Distance from (x, y) to the guide circle's centre (R, R).
double distanceFromGuideCenter(double x, double y, int R) {
    return std::sqrt((x - R) * (x - R) + (R - y) * (R - y));
}

} // namespace

std::string coordinateText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

SelectionProtocol::SelectionProtocol(EngineState& engine, SelectionState& selection,
                                     PictureSurface& picOne, SelectionView& view,
                                     StepHistory& history)
    : engine_(engine), selection_(selection), picOne_(picOne), view_(view), history_(history),
      preview_(engine, selection, picOne, view) {}

void SelectionProtocol::Start() {
    BusyScope busy(view_);

    view_.setCaption(Caption::labX1, {});
    view_.setCaption(Caption::labX2, {});
    view_.setCaption(Caption::labY1, {});
    view_.setCaption(Caption::labY2, {});

    // Before any dot is drawn, so neither grid ever holds one.
    capture(picOne_, engine_.origGrid, engine_.workGrid);

    selection_.guideCount = 0;
    const double smallerSide = picOne_.W() < picOne_.H() ? picOne_.W() : picOne_.H();
    const std::int16_t R = roundToInt16(smallerSide / 2.0);
    engine_.guideRadius = R;

    // Counter-clockwise on screen from the rightmost point (2R, R).
    for (int degrees = 0; degrees < 360; degrees += GUIDE_STEP) {
        const double angle = degrees * RAD_PER_DEG;
        const double gx = R * std::cos(angle) + R;
        const auto gy = static_cast<std::int16_t>(R - roundToInt16(R * std::sin(angle)));
        const int i = selection_.guideCount;
        selection_.guideColor[i] = picOne_.readPixel(static_cast<float>(gx), gy);
        picOne_.writePixel(static_cast<float>(gx), gy, MARKER_BLUE);
        selection_.guideX[i] = gx;
        selection_.guideY[i] = gy;
        ++selection_.guideCount;
    }

    selection_.clickStage = ClickStage::WaitingFirstEnd;
    preview_.forget();
    view_.setCaption(Caption::labMes, ASK_FIRST_END);
    view_.notify(SelectionEvent::Start);
}

void SelectionProtocol::Redo() {
    BusyScope busy(view_);
    preview_.hide();
    // The dots first: the step keeps the picture without them.
    ClearShownDots(selection_, picOne_);
    selection_.clickStage = ClickStage::Idle;
    clearCaptions();
    // Removes any squeeze and pan since the last Start or Open.
    std::unique_ptr<PictureSnapshot> before = picOne_.takeSnapshot();
    restore(engine_.origGrid, picOne_);
    history_.record(std::make_unique<PictureStep>(picOne_, REDO_STEP, std::move(before)));
    view_.notify(SelectionEvent::Redo);
}

void SelectionProtocol::EndSelection() {
    if (!selectionInProgress(selection_.clickStage)) {
        return;
    }
    preview_.hide();
    ClearShownDots(selection_, picOne_);
    selection_.clickStage = ClickStage::Idle;
    clearCaptions();
}

void SelectionProtocol::clearCaptions() {
    for (Caption caption :
         {Caption::labMes, Caption::labX1, Caption::labX2, Caption::labY1, Caption::labY2}) {
        view_.setCaption(caption, {});
    }
}

void SelectionProtocol::MouseLeave() {
    preview_.pointerLeft();
}

void SelectionProtocol::SetPreviewOn(bool on) {
    preview_.setOn(on);
}

void SelectionProtocol::StretchChanged() {
    preview_.update();
}

void SelectionProtocol::GridsCaptured() {
    preview_.forget();
}

void SelectionProtocol::StepUndoneOrReapplied() {
    preview_.forget();
}

void SelectionProtocol::MouseDown(float x, float y) {
    // A position that is no finite number names no pixel. Left to the steps,
    // it would pass the second end's distance test (a NaN compares false) and
    // select a circle that no click can lie inside.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    ClickStage& stage = selection_.clickStage;
    bool accepted = false;
    if (stage == ClickStage::WaitingFirstEnd) {
        accepted = FirstClick(x, y);
    } else if (stage == ClickStage::WaitingSecondEnd) {
        accepted = SecondClick(x, y);
    } else if (stage == ClickStage::WaitingHalf) {
        accepted = ThirdClick(x, y);
    }
    // After all three tests, so that one click never runs two steps.
    if (accepted) {
        stage = static_cast<ClickStage>(static_cast<std::int16_t>(stage) + 1);
    }
    // The pointer is where it clicked; a new circle waits for its third click.
    preview_.pointAt(x, y);
}

void SelectionProtocol::MouseMove(float x, float y) {
    const ClickStage stage = selection_.clickStage;
    if (stage == ClickStage::WaitingFirstEnd) {
        view_.setCaption(Caption::labX1, coordinateText(x));
        view_.setCaption(Caption::labY1, coordinateText(y));
    } else if (stage == ClickStage::WaitingSecondEnd) {
        view_.setCaption(Caption::labX2, coordinateText(x));
        view_.setCaption(Caption::labY2, coordinateText(y));
    }
    preview_.pointAt(x, y);
}

bool SelectionProtocol::FirstClick(float x, float y) {
    const int R = engine_.guideRadius;
    // Strictly inside the guide circle.
    if (!(distanceFromGuideCenter(x, y, R) < R)) {
        return false;
    }
    selection_.pickX[0] = x;
    selection_.pickY[0] = roundToInt16(y);
    view_.setCaption(Caption::labX1, coordinateText(x));
    view_.setCaption(Caption::labY1, coordinateText(y));
    selection_.markerCount = 0;
    selection_.firstPickColor = picOne_.readPixel(x, y);
    picOne_.writePixel(x, y, MARKER_BLUE);
    selection_.firstPickX = roundToInt16(x);
    selection_.firstPickY = roundToInt16(y);
    view_.setCaption(Caption::labMes, ASK_SECOND_END);
    return true;
}

bool SelectionProtocol::SecondClick(float x, float y) {
    // An even horizontal distance makes half of it a whole number.
    const float x2 =
        roundToInt32(std::abs(double{selection_.pickX[0]} - x)) % 2 != 0 ? x + 1.0f : x;
    selection_.pickX[1] = x2;
    selection_.pickY[1] = roundToInt16(y);
    view_.setCaption(Caption::labX2, coordinateText(x2));
    view_.setCaption(Caption::labY2, coordinateText(y));

    const double spanX = std::abs(double{selection_.pickX[0]} - double{selection_.pickX[1]});
    const double spanY = std::abs(selection_.pickY[1] - selection_.pickY[0]);
    if (std::sqrt(spanY * spanY + spanX * spanX) < MIN_DIAMETER) {
        return false; // the first marker stays
    }

    picOne_.writePixel(selection_.firstPickX, selection_.firstPickY, selection_.firstPickColor);

    const double halfDx = spanX / 2.0;
    const double halfDy = spanY / 2.0;
    // Equal x makes the second click the left end.
    const int left = selection_.pickX[0] < selection_.pickX[1] ? 0 : 1;
    selection_.leftX = selection_.pickX[left];
    selection_.leftY = selection_.pickY[left];
    selection_.rightX = selection_.pickX[1 - left];
    selection_.rightY = selection_.pickY[1 - left];
    selection_.topY =
        selection_.pickY[0] < selection_.pickY[1] ? selection_.pickY[0] : selection_.pickY[1];

    const std::int16_t r = roundToInt16(std::sqrt(halfDy * halfDy + halfDx * halfDx));
    engine_.circleRadius = r;
    engine_.centerX = halfDx + selection_.leftX;
    engine_.centerY = roundToInt16(halfDy + selection_.topY);
    engine_.shownCenterX = engine_.centerX;
    engine_.shownCenterY = engine_.centerY;

    // Only these sampled points of the circle must lie strictly inside the
    // guide circle; they are also the circle's marker dots.
    const int step = r <= 20 ? 10 : 5;
    const int R = engine_.guideRadius;
    const auto circlePoint = [&](int degrees) {
        const double angle = degrees * RAD_PER_DEG;
        return std::pair{engine_.centerX + r * std::cos(angle),
                         engine_.centerY - r * std::sin(angle)};
    };
    for (int degrees = 0; degrees < 360; degrees += step) {
        const auto [px, py] = circlePoint(degrees);
        if (distanceFromGuideCenter(px, py, R) >= R) {
            return false; // the first end stays taken, with no dot showing it
        }
    }

    for (int degrees = 0; degrees < 360; degrees += step) {
        const auto [px, py] = circlePoint(degrees);
        drawMarker(px, py);
    }
    drawMarker(engine_.centerX, engine_.centerY);
    // The quarter point nearer the left end, then the one nearer the right end.
    const double leftX = selection_.leftX;
    const double topY = selection_.topY;
    if (selection_.leftY == selection_.topY) {
        drawMarker(leftX + halfDx / 2, selection_.leftY + halfDy / 2);
        drawMarker(leftX + 3 * halfDx / 2, selection_.leftY + 3 * halfDy / 2);
    } else {
        drawMarker(leftX + halfDx / 2, topY + 3 * halfDy / 2);
        drawMarker(leftX + 3 * halfDx / 2, topY + halfDy / 2);
    }

    preview_.forget();
    view_.setCaption(Caption::labMes, ASK_HALF);
    return true;
}

void SelectionProtocol::drawMarker(double x, double y) {
    const int i = selection_.markerCount;
    selection_.markerColor[i] = picOne_.readPixel(static_cast<float>(x), static_cast<float>(y));
    picOne_.writePixel(static_cast<float>(x), static_cast<float>(y), MARKER_BLUE);
    selection_.markerX[i] = x;
    selection_.markerY[i] = y;
    ++selection_.markerCount;
}

} // namespace vorunda
