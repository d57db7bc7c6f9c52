#include "ui/PanButton.h"

#include <QPainter>

namespace vorunda {

PanButton::PanButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool PanButton::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    // Each look is drawn over the window's own background, so a repaint
    // covers every pixel of the button: nothing behind it is painted first,
    // neither the window nor a caption the button overlaps.
    keepPaintingOpaquely(*this, *event);
    return handled;
}

void PanButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const Look look{
        .style = style(),
        .state = option.state,
        .features = option.features,
        .size = size(),
        .ratio = devicePixelRatioF(),
        .palette = palette().cacheKey(),
        .font = font(),
        .text = option.text,
        .icon = option.icon.cacheKey(),
        .iconSize = option.iconSize,
        .direction = option.direction,
    };
    const QPixmap& pixmap = looks_.pixmapFor(look, [&] {
        QPixmap drawn = overWindowBackground(*this, look.ratio);
        // A painter on the button starts with its font, pen and direction;
        // one on a pixmap does not, and the style draws the caption with the
        // painter's font.
        QPainter painter(&drawn);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.setLayoutDirection(layoutDirection());
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        return drawn;
    });
    QPainter(this).drawPixmap(0, 0, pixmap);
}

template <typename Handle> void PanButton::withPaintsAsked(Handle handle) {
    // With updates off, the plain button's immediate repaints do nothing;
    // turning them on again asks for one repaint of the whole button.
    const bool wereOn = updatesEnabled();
    setUpdatesEnabled(false);
    handle();
    if (wereOn) {
        setUpdatesEnabled(true);
    }
}

void PanButton::mousePressEvent(QMouseEvent* event) {
    withPaintsAsked([this, event] { QPushButton::mousePressEvent(event); });
}

void PanButton::mouseMoveEvent(QMouseEvent* event) {
    withPaintsAsked([this, event] { QPushButton::mouseMoveEvent(event); });
}

void PanButton::mouseReleaseEvent(QMouseEvent* event) {
    withPaintsAsked([this, event] { QPushButton::mouseReleaseEvent(event); });
}

} // namespace vorunda
