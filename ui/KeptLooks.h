#pragma once

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace vorunda {

// The looks a widget has drawn, for a widget that comes back to the same few
// looks again and again. Each is kept as a pixmap of the whole widget over
// the window's own background, so painting it again is one copy that covers
// every pixel: the widget then paints opaquely, and nothing behind it is
// painted first.
template <typename Look> class KeptLooks {
public:
    // The pixmap kept for `look`, drawn by `draw` when there is none yet.
    template <typename Draw> const QPixmap& pixmapFor(const Look& look, Draw draw) {
        auto kept = std::find_if(looks_.begin(), looks_.end(),
                                 [&look](const auto& drawn) { return drawn.first == look; });
        if (kept != looks_.end()) {
            return kept->second;
        }
        if (looks_.size() == MOST_LOOKS) {
            looks_.clear();
        }
        looks_.emplace_back(look, draw());
        return looks_.back().second;
    }

private:
    // A change of caption, font or palette brings new looks; the old ones go
    // all at once when there are this many.
    static constexpr std::size_t MOST_LOOKS = 16;
    std::vector<std::pair<Look, QPixmap>> looks_;
};

// A pixmap of the widget's size at `ratio`, filled as the window fills what
// is behind the widget: where a look is drawn, the same pixels as on the
// window.
inline QPixmap overWindowBackground(const QWidget& widget, qreal ratio) {
    QPixmap pixmap(widget.size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(widget.rect(), widget.palette().window());
    return pixmap;
}

// Marks the widget as painting every pixel of itself after each polish and
// change of style, which may take the attribute off: `event` is one the
// widget has just handled.
inline void keepPaintingOpaquely(QWidget& widget, const QEvent& event) {
    if (event.type() == QEvent::Polish || event.type() == QEvent::StyleChange) {
        widget.setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

} // namespace vorunda
