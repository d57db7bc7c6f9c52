#include "ui/PanButton.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace vorunda {

PanButton::PanButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool PanButton::event(QEvent* event) {
    const bool handled = QPushButton::event(event);
    // Each look is drawn over the window's own background, so a repaint
    // covers every pixel of the button: nothing behind it is painted first,
    // neither the window nor a caption the button overlaps. A style may
    // take the attribute off when it polishes the button, so it is put back
    // after every polish.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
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
    auto kept = std::find_if(looks_.begin(), looks_.end(),
                             [&look](const auto& drawn) { return drawn.first == look; });
    if (kept == looks_.end()) {
        if (looks_.size() == MOST_LOOKS) {
            looks_.clear();
        }
        // Drawn over the background the window fills itself with, as the
        // style draws onto the window: the same pixels.
        QPixmap pixmap(size() * look.ratio);
        pixmap.setDevicePixelRatio(look.ratio);
        pixmap.fill(Qt::transparent);
        {
            // A painter on the button starts with its font, pen and
            // direction; one on a pixmap does not, and the style draws the
            // caption with the painter's font.
            QPainter painter(&pixmap);
            painter.fillRect(rect(), palette().window());
            painter.setFont(font());
            painter.setPen(palette().color(foregroundRole()));
            painter.setLayoutDirection(layoutDirection());
            style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        }
        looks_.emplace_back(look, pixmap);
        kept = looks_.end() - 1;
    }
    QPainter(this).drawPixmap(0, 0, kept->second);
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
