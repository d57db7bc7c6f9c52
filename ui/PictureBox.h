#pragma once

#include "engine/PictureSurface.h"
#include "ui/ImageSurface.h"

#include <QEvent>
#include <QFrame>
#include <QImage>
#include <array>
#include <cstdint>
#include <optional>

class QSinglePointEvent;

namespace vorunda {

// The picture box picOne: a widget that keeps its own image and is the
// picture surface of the engine and of every handler.
//
// The kept image always has the size of the inner area (inside the 2-pixel
// sunken border), so W x H is the outer size less the border: 213 x 221 for
// the 217 x 225 box of the main window. Every write persists and is shown; a
// read returns the color shown. The writes of one handler reach the screen
// together, in one repaint once the handler returns to the event loop. A
// fractional coordinate addresses the nearest pixel, an exact half going to the
// even neighbour, for reads and writes alike, so a color saved under a dot goes
// back to the very pixel the dot covered.
//
// Besides the kept image the box has two preview layers of the same size,
// on which the click protocol draws what a third click would leave. A layer is
// shown in place of the kept image only while the protocol asks for it, and is
// never part of the picture: reads, image() and every later write see the
// kept image alone.
//
// Invariant: the inner area is at most 300 x 300 pixels.
class PictureBox : public QFrame, public PictureSurface {
    Q_OBJECT

public:
    // What uncovered pixels show: a blank box, and the part of the box that a
    // smaller picture leaves free.
    static constexpr Color BACKGROUND = makeColor(240, 240, 240);

    explicit PictureBox(QWidget* parent = nullptr);

    double W() const override;
    double H() const override;
    Color readPixel(float x, float y) const override;
    void writePixel(float x, float y, Color color) override;
    void readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const override;
    void writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) override;
    void writeRun(double originX, int firstOffset, int y, const Color* colors, int count) override;
    void moveBlock(PixelBlock from, int toX, int toY) override;
    // The kept image's own (ui/ImageSurface.h).
    std::unique_ptr<PictureSnapshot> takeSnapshot() const override;
    bool showsSnapshot(const PictureSnapshot& snapshot) const override;
    bool exchangeSnapshot(PictureSnapshot& snapshot) override;

    // Makes `picture` the box's picture: drawn from the top-left corner at its
    // own size in pixels, cut off at the box's edges, the uncovered pixels in
    // the background color. Earlier writes are gone.
    void showPicture(const QImage& picture);

    // The kept image, exactly W x H pixels: what Save writes.
    QImage image() const;

    // Preview layer 0 or 1, of the inner area's size.
    ImageSurface& previewLayer(int index);
    // Shows layer `index` in place of the kept image, or the kept image again;
    // a layer shown already is painted again, as it was drawn anew.
    void showPreview(std::optional<int> index);
    std::optional<int> shownPreview() const { return shownPreview_; }

signals:
    // The pixel of the inner area under the pointer's hotspot, as whole
    // numbers at any screen scale, for any mouse button. Only the inner area
    // reports: the border is frame, so a press on it is no click and a move
    // over it leaves the last position on the picture standing, as leaving
    // the box does. The pointer entering the box reports as a move.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y);
    void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y);
    // The pointer left the picture: it left the box, or moved onto the border.
    void mouseLeave();
    // The picture was written to: once for all the writes of a handler, after
    // it returned to the event loop and the picture was repainted.
    void pictureChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The box looks the same with and without the keyboard focus, so gaining
    // or losing it asks for no repaint (a plain widget repaints itself whole
    // then, and a click on a pan button after one on the picture would paint
    // the picture an extra time).
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The width of the sunken border on every side.
    static constexpr int BORDER = 2;

    // The inner area's size, from the box's own geometry: current even for a
    // hidden box, whose resize event comes only when it is shown.
    QSize innerSize() const { return size().shrunkBy(QMargins(BORDER, BORDER, BORDER, BORDER)); }
    bool inside(int column, int row) const;
    // A write changed `area` of the kept image (in pixels of the inner area):
    // it is repainted, and pictureChanged() follows.
    void changed(const QRect& area);
    // As changed(), for a block write that may lie wholly outside: only a
    // write that reached a pixel changed anything.
    void changedIfInside(const QRect& area);
    // Asks for a repaint of `area`, or of the whole inner area once a second
    // part apart from it asks, however many follow before it is done.
    void askRepaint(const QRect& area);

    // Brings the kept image to the size of the inner area, keeping what is
    // drawn and filling new pixels with the background. A hidden widget gets
    // its resize event only when shown, so every write checks this first.
    void fitImageToInnerArea();
    // The picture pixel whose area holds a widget position, in whole pixels
    // of the inner area.
    QPointF pixelUnderHotspot(const QPointF& widgetPosition) const;
    bool isOnPicture(const QPointF& pixel) const;
    // A move or an enter: the pixel under the pointer, or the pointer off the
    // picture.
    void reportPointer(const QSinglePointEvent& event);

    ImageSurface kept_;
    std::array<ImageSurface, 2> previewLayers_;
    std::optional<int> shownPreview_;
    // The part of the inner area a repaint has been asked for and not yet
    // done; empty when none is.
    QRect repaintAsked_;
    // pictureChanged() is on its way and not yet emitted.
    bool changeToReport_ = false;
    // The event that emits it.
    static constexpr QEvent::Type CHANGE_REPORT = QEvent::Type(QEvent::User + 17);
};

} // namespace vorunda
