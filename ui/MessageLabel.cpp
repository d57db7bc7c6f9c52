/*
 * Paints the label from pixmaps kept by looks_, keyed by a Look gathered at each paint. A look
 * that is not kept yet is drawn by rendering a hidden twin QLabel, set up from that Look, over the
 * window background.
 */
#include "ui/MessageLabel.h"

namespace vorunda {

MessageLabel::MessageLabel(QWidget* parent) : QLabel(parent) {}

MessageLabel::~MessageLabel() = default;

bool MessageLabel::event(QEvent* event) {
    // The base handler runs first, since a polish or style change it handles may clear the
    // opaque-paint attribute.
    const bool handled = QLabel::event(event);
    keepPaintingOpaquely(*this, *event);
    return handled;
}

void MessageLabel::paintEvent(QPaintEvent*) {
    const Look look{
        .style = style(),
        .text = text(),
        .size = size(),
        .ratio = devicePixelRatioF(),
        .palette = palette().cacheKey(),
        .font = font(),
        .enabled = isEnabled(),
        .alignment = alignment(),
        .frameStyle = frameStyle(),
        .lineWidth = lineWidth(),
        .midLineWidth = midLineWidth(),
        .margin = margin(),
        .indent = indent(),
        .wordWrap = wordWrap(),
        .format = textFormat(),
        .contents = contentsMargins(),
        .direction = layoutDirection(),
    };
    // The kept pixmap covers the whole label, so one copy repaints it.
    QPainter(this).drawPixmap(0, 0, looks_.pixmapFor(look, [&] { return drawLook(look); }));
}

QPixmap MessageLabel::drawLook(const Look& look) {
    if (!twin_) {
        twin_ = std::make_unique<QLabel>();
    }
    QLabel& twin = *twin_;
    twin.setStyle(look.style);
    // The Look keeps only the palette's cache key, so the label's current palette is given.
    twin.setPalette(palette());
    twin.setFont(look.font);
    twin.setEnabled(look.enabled);
    twin.setLayoutDirection(look.direction);
    twin.setFrameStyle(look.frameStyle);
    twin.setLineWidth(look.lineWidth);
    twin.setMidLineWidth(look.midLineWidth);
    twin.setMargin(look.margin);
    twin.setIndent(look.indent);
    twin.setWordWrap(look.wordWrap);
    twin.setTextFormat(look.format);
    twin.setAlignment(look.alignment);
    twin.setContentsMargins(look.contents);
    twin.resize(look.size);
    twin.setText(look.text);
    QPixmap pixmap = overWindowBackground(*this, look.ratio);
    // Empty render flags leave out the twin's own background, so the window fill beneath stays.
    twin.render(&pixmap, QPoint(), QRegion(), QWidget::RenderFlags());
    return pixmap;
}

} // namespace vorunda
