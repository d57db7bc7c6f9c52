#pragma once

// Shared by the window and selection tests: a test picture, a way to drive the
// real window, and the engine called directly as the reference result.

#include "engine/Angles.h"
#include "engine/ImageEngine.h"
#include "engine/MemorySurface.h"
#include "engine/Rounding.h"
#include "ui/CommandAvailability.h"
#include "ui/Form1.h"
#include "ui/PictureBox.h"

#include <QImage>
#include <QTest>
#include <cmath>
#include <memory>

namespace vorunda::test {

// The inner area of picOne.
inline constexpr int BOX_W = 213;
inline constexpr int BOX_H = 221;

// A 213 x 221 picture in which every pixel has its own color (red is the
// column, green the row), none of them the marker blue or the background.
inline QImage distinctPicture() {
    QImage picture(BOX_W, BOX_H, QImage::Format_RGB32);
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            picture.setPixel(x, y, qRgb(x, y, (x * 7 + y * 3) % 200));
        }
    }
    return picture;
}

inline Color colorAt(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return makeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The number of pixels in which two pictures of the box's size differ.
inline int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            count += colorAt(a, x, y) != colorAt(b, x, y) ? 1 : 0;
        }
    }
    return count;
}

inline int countColor(const QImage& image, Color color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += colorAt(image, x, y) == color ? 1 : 0;
        }
    }
    return count;
}

inline MemorySurface toSurface(const QImage& picture) {
    MemorySurface surface(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            surface.at(x, y) = colorAt(picture, x, y);
        }
    }
    return surface;
}

inline QImage toImage(const MemorySurface& surface) {
    const int width = static_cast<int>(surface.W());
    const int height = static_cast<int>(surface.H());
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color c = surface.at(x, y);
            image.setPixel(x, y, qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    }
    return image;
}

// A main window shown offscreen, as the user would find it after opening
// `picture`: the picture in picOne and in both grids, Start available.
struct OpenedWindow {
    std::unique_ptr<Form1> form = std::make_unique<Form1>();

    explicit OpenedWindow(const QImage& picture = distinctPicture()) {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) {
            qWarning("window not exposed");
        }
        form->picOne()->showPicture(picture);
        EngineState& engine = form->state().engine;
        capture(*form->picOne(), engine.origGrid, engine.workGrid);
        applyAvailability(*form, AvailabilityEvent::OpenGotFileName);
    }

    PictureBox* box() const { return form->picOne(); }
    QImage shown() const { return form->picOne()->image(); }
    SelectionState& selection() const { return form->state().selection; }
    EngineState& engine() const { return form->state().engine; }

    // A mouse press and release on picOne at (x, y) of its inner area.
    void click(int x, int y, Qt::MouseButton button = Qt::LeftButton) const {
        const QPoint inner = form->picOne()->contentsRect().topLeft();
        QTest::mouseClick(form->picOne(), button, Qt::NoModifier, inner + QPoint(x, y));
    }
    void move(int x, int y) const {
        const QPoint inner = form->picOne()->contentsRect().topLeft();
        QTest::mouseMove(form->picOne(), inner + QPoint(x, y));
    }
    void start() const { form->mnuStart()->trigger(); }
    void redo() const { form->mnuYarinaosi()->trigger(); }
};

// What a squeeze must produce, from the engine called directly on `picture`
// with the selected circle's values, the turn that brings its diameter to the
// horizontal with the clicked half below, and the stretch amount.
struct SqueezeInput {
    int guideRadius;
    int circleRadius;
    double centerX;
    int centerY;
    double turnAngle;
    int stretchAmount;
};

inline QImage squeezedByEngine(const QImage& picture, const SqueezeInput& in) {
    MemorySurface surface = toSurface(picture);
    auto state = std::make_unique<EngineState>();
    capture(surface, state->origGrid, state->workGrid);
    state->guideRadius = static_cast<std::int16_t>(in.guideRadius);
    state->circleRadius = static_cast<std::int16_t>(in.circleRadius);
    state->shownCenterX = in.centerX;
    state->shownCenterY = static_cast<std::int16_t>(in.centerY);
    state->stretchAmount = static_cast<std::int16_t>(in.stretchAmount);

    // The centre turns about (R, R) with the disc; its row is rounded.
    const double R = in.guideRadius;
    const double u = in.centerX - R;
    const double v = R - in.centerY;
    const double c = std::cos(in.turnAngle * RAD_PER_DEG);
    const double s = std::sin(in.turnAngle * RAD_PER_DEG);
    state->centerX = R + (c * u - s * v);
    state->centerY = static_cast<std::int16_t>(R - roundToInt16(s * u + c * v));

    ImageEngine engine(*state, surface);
    state->turnAngle = in.turnAngle;
    engine.RotateDisc();
    engine.SqueezeCircle();
    state->turnAngle = -in.turnAngle;
    engine.RotateDisc();
    engine.PaintCircle();
    return toImage(surface);
}

} // namespace vorunda::test
