#include "ui/PanButton.h"

#include <QPainter>
#include <algorithm>

namespace vorunda {

PanButton::PanButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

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
        // Drawn onto transparent pixels and laid over what is behind the
        // button, as the style draws onto the window: the same pixels.
        QPixmap pixmap(size() * look.ratio);
        pixmap.setDevicePixelRatio(look.ratio);
        pixmap.fill(Qt::transparent);
        {
            // A painter on the button starts with its font, pen and
            // direction; one on a pixmap does not, and the style draws the
            // caption with the painter's font.
            QPainter painter(&pixmap);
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
