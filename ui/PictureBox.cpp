#include "ui/PictureBox.h"

#include "engine/Rounding.h"
#include "ui/RgbColor.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace vorunda {

namespace {

QImage blankImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(toRgb(PictureBox::BACKGROUND));
    return image;
}

} // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BORDER);
    // The readouts follow the pointer with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The frame and the picture cover every pixel of the box: nothing under
    // it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    kept_.image() = blankImage(contentsRect().size());
}

double PictureBox::W() const {
    return innerSize().width();
}
double PictureBox::H() const {
    return innerSize().height();
}

bool PictureBox::inside(int column, int row) const {
    const QSize inner = innerSize();
    return column >= 0 && row >= 0 && column < inner.width() && row < inner.height();
}

Color PictureBox::readPixel(float x, float y) const {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (!inside(column, row)) {
        return NO_COLOR;
    }
    if (column >= kept_.image().width() || row >= kept_.image().height()) {
        return BACKGROUND; // not yet fitted: shown as background
    }
    return fromRgb(kept_.image().pixel(column, row));
}

void PictureBox::writePixel(float x, float y, Color color) {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (!inside(column, row)) {
        return;
    }
    fitImageToInnerArea();
    kept_.writePixel(x, y, color);
    changed({column, row, 1, 1});
}

void PictureBox::readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const {
    if (kept_.image().size() != innerSize()) {
        PictureSurface::readBlock(block, colors, stride); // not yet fitted
        return;
    }
    kept_.readBlock(block, colors, stride);
}

void PictureBox::writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) {
    fitImageToInnerArea();
    kept_.writeBlock(block, colors, stride);
    changedIfInside({block.x, block.y, block.width, block.height});
}

void PictureBox::moveBlock(PixelBlock from, int toX, int toY) {
    if (kept_.image().size() != innerSize()) {
        PictureSurface::moveBlock(from, toX, toY); // not yet fitted
        return;
    }
    kept_.moveBlock(from, toX, toY);
    changedIfInside({toX, toY, from.width, from.height});
}

// The snapshots are the fitted kept image's: shared, so that taking one
// copies nothing.
std::unique_ptr<PictureSnapshot> PictureBox::takeSnapshot() const {
    return ImageSurface(image()).takeSnapshot();
}

bool PictureBox::showsSnapshot(const PictureSnapshot& snapshot) const {
    return ImageSurface(image()).showsSnapshot(snapshot);
}

bool PictureBox::exchangeSnapshot(PictureSnapshot& snapshot) {
    fitImageToInnerArea();
    if (!kept_.exchangeSnapshot(snapshot)) {
        return false;
    }
    changed(QRect(QPoint(0, 0), innerSize()));
    return true;
}

void PictureBox::writeRun(double originX, int firstOffset, int y, const Color* colors, int count) {
    const QSize inner = innerSize();
    if (y < 0 || y >= inner.height() || count <= 0) {
        return;
    }
    fitImageToInnerArea();
    kept_.writeRun(originX, firstOffset, y, colors, count);
    changed({0, y, inner.width(), 1});
}

void PictureBox::changedIfInside(const QRect& area) {
    if (area.intersects(QRect(QPoint(0, 0), innerSize()))) {
        changed(area);
    }
}

void PictureBox::changed(const QRect& area) {
    askRepaint(area);
    if (!changeToReport_) {
        changeToReport_ = true;
        // At the repaint's own low priority and after it: the picture is on
        // the screen before anyone looks at what changed.
        QCoreApplication::postEvent(this, new QEvent(CHANGE_REPORT), Qt::LowEventPriority);
    }
}

void PictureBox::askRepaint(const QRect& area) {
    const QRect inside(QPoint(0, 0), innerSize());
    // Once all of it is asked for, the many writes of a pan or a squeeze
    // that follow need no more than this test.
    if (repaintAsked_ == inside) {
        return;
    }
    const QRect part = area & inside;
    if (!part.isEmpty() && !repaintAsked_.contains(part)) {
        // A second part apart from the first: the writes of a handler are
        // few blocks, or runs all over the picture.
        repaintAsked_ = repaintAsked_.isEmpty() ? part : inside;
        update(repaintAsked_.translated(contentsRect().topLeft()));
    }
}

bool PictureBox::event(QEvent* event) {
    if (event->type() != CHANGE_REPORT) {
        return QFrame::event(event);
    }
    changeToReport_ = false;
    emit pictureChanged();
    return true;
}

void PictureBox::showPicture(const QImage& picture) {
    // The box's own buffer is cleared and reused where it has the size: a
    // new one would cost fresh pages on every Open.
    if (kept_.image().size() == innerSize() && kept_.image().format() == QImage::Format_RGB32) {
        kept_.image().fill(toRgb(BACKGROUND));
    } else {
        kept_.image() = blankImage(innerSize());
    }
    QImage atOwnSize = picture;
    atOwnSize.setDevicePixelRatio(1.0);
    QPainter painter(&kept_.image());
    painter.drawImage(QPoint(0, 0), atOwnSize);
    painter.end();
    changed(QRect(QPoint(0, 0), innerSize()));
}

QImage PictureBox::image() const {
    if (kept_.image().size() == innerSize()) {
        return kept_.image();
    }
    QImage fitted = blankImage(innerSize());
    QPainter painter(&fitted);
    painter.drawImage(QPoint(0, 0), kept_.image());
    return fitted;
}

ImageSurface& PictureBox::previewLayer(int index) {
    ImageSurface& layer = previewLayers_.at(static_cast<std::size_t>(index));
    layer.fit(innerSize());
    return layer;
}

void PictureBox::showPreview(std::optional<int> index) {
    // A layer asked for again was drawn anew (another stretch amount, another
    // picture): the screen shows it now, though the index is the same.
    if (index != shownPreview_ || index) {
        shownPreview_ = index;
        // Shown, never written: the picture itself is as it was.
        askRepaint(QRect(QPoint(0, 0), innerSize()));
    }
}

void PictureBox::fitImageToInnerArea() {
    if (kept_.image().size() != innerSize()) {
        kept_.image() = image();
    }
}

// Paints only what the event asks for: the frame when it reaches the border
// (at the first showing, or when uncovered), the kept image or the layer shown
// within the inner area, every pixel of it opaque.
void PictureBox::paintEvent(QPaintEvent* event) {
    repaintAsked_ = QRect();
    QPainter painter(this);
    const QRect inner = contentsRect();
    if (!inner.contains(event->rect())) {
        drawFrame(&painter);
    }
    // Pixels stay sharp squares on a high-density screen.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const bool layerShown =
        shownPreview_ && previewLayers_[static_cast<std::size_t>(*shownPreview_)].image().size() ==
                             kept_.image().size();
    const QRect part = event->rect() & inner;
    painter.drawImage(part.topLeft(),
                      layerShown ? previewLayers_[static_cast<std::size_t>(*shownPreview_)].image()
                                 : kept_.image(),
                      part.translated(-inner.topLeft()));
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitImageToInnerArea();
}

void PictureBox::focusInEvent(QFocusEvent*) {}

void PictureBox::focusOutEvent(QFocusEvent*) {}

QPointF PictureBox::pixelUnderHotspot(const QPointF& widgetPosition) const {
    const QPointF inner = widgetPosition - QPointF(contentsRect().topLeft());
    // Whole numbers already at a screen scale of one. Above it a position
    // falls within a picture pixel, and that pixel, the one the user sees
    // under the pointer, is the one meant: the nearest whole number would be
    // the next pixel from the lower or right half of this one. The floor of a
    // coordinate is a whole real, still no integer.
    return {std::floor(inner.x()), std::floor(inner.y())};
}

// The half-open area [0, W) x [0, H): a position on the border, or beyond the
// box while a button holds the mouse, is off the picture.
bool PictureBox::isOnPicture(const QPointF& at) const {
    return at.x() >= 0 && at.y() >= 0 && at.x() < W() && at.y() < H();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF at = pixelUnderHotspot(event->position());
    if (!isOnPicture(at)) {
        return;
    }
    emit mouseDown(event->button(), event->modifiers(), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    reportPointer(*event);
}

// A pointer that arrives straight over the picture (from outside the window,
// or as a menu or a dialog over it closes) is there, whether or not a move
// follows: what the readouts and the preview show must not wait for one.
void PictureBox::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    reportPointer(*event);
}

void PictureBox::reportPointer(const QSinglePointEvent& event) {
    const QPointF at = pixelUnderHotspot(event.position());
    if (!isOnPicture(at)) {
        emit mouseLeave();
        return;
    }
    emit mouseMove(event.buttons(), event.modifiers(), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
}

void PictureBox::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    emit mouseLeave();
}

} // namespace vorunda
