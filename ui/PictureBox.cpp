#include "ui/PictureBox.h"

#include "engine/Rounding.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorunda {

namespace {

QRgb toRgb(Color color) {
    return qRgb(redOf(color), greenOf(color), blueOf(color));
}

Color fromRgb(QRgb rgb) {
    return makeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QImage blankImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(toRgb(PictureBox::BACKGROUND));
    return image;
}

} // namespace

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // The readouts follow the pointer with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    image_ = blankImage(contentsRect().size());
}

double PictureBox::W() const {
    return contentsRect().width();
}
double PictureBox::H() const {
    return contentsRect().height();
}

Color PictureBox::readPixel(float x, float y) const {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (column < 0 || row < 0 || column >= W() || row >= H()) {
        return NO_COLOR;
    }
    if (column >= image_.width() || row >= image_.height()) {
        return BACKGROUND; // not yet fitted: shown as background
    }
    return fromRgb(image_.pixel(column, row));
}

void PictureBox::writePixel(float x, float y, Color color) {
    const std::int32_t column = roundToInt32(x);
    const std::int32_t row = roundToInt32(y);
    if (column < 0 || row < 0 || column >= W() || row >= H()) {
        return;
    }
    fitImageToInnerArea();
    image_.setPixel(column, row, toRgb(color));
    update();
}

void PictureBox::showPicture(const QImage& picture) {
    image_ = blankImage(contentsRect().size());
    QImage atOwnSize = picture;
    atOwnSize.setDevicePixelRatio(1.0);
    QPainter painter(&image_);
    painter.drawImage(QPoint(0, 0), atOwnSize);
    painter.end();
    update();
}

QImage PictureBox::image() const {
    if (image_.size() == contentsRect().size()) {
        return image_;
    }
    QImage fitted = blankImage(contentsRect().size());
    QPainter painter(&fitted);
    painter.drawImage(QPoint(0, 0), image_);
    return fitted;
}

void PictureBox::fitImageToInnerArea() {
    if (image_.size() != contentsRect().size()) {
        image_ = image();
    }
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Pixels stay sharp squares on a high-density screen.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(contentsRect().topLeft(), image_);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitImageToInnerArea();
}

QPointF PictureBox::innerPosition(const QPointF& widgetPosition) const {
    return widgetPosition - QPointF(contentsRect().topLeft());
}

// The half-open area [0, W) x [0, H): a position on the border, or beyond the
// box while a button holds the mouse, is off the picture.
bool PictureBox::isOnPicture(const QPointF& at) const {
    return at.x() >= 0 && at.y() >= 0 && at.x() < W() && at.y() < H();
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF at = innerPosition(event->position());
    if (!isOnPicture(at)) {
        return;
    }
    emit mouseDown(event->button(), event->modifiers(), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = innerPosition(event->position());
    if (!isOnPicture(at)) {
        return;
    }
    emit mouseMove(event->buttons(), event->modifiers(), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
}

} // namespace vorunda
