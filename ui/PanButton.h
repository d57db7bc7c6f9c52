#pragma once

#include "ui/KeptLooks.h"

#include <QFont>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace vorunda {

// A push button that looks and behaves as a plain one, made for buttons that
// are clicked again and again, as the four pan buttons are.
//
// A plain button paints itself pressed when the mouse button goes down and
// released when it comes up, each at once, before the click's handler runs,
// and each paint lays out and draws its caption again. This one asks for
// those paints instead: the event loop makes them with the rest of the
// window's, so a press and a release it delivers together paint once, and a
// press held down shows pressed as before. The click's handlers run before
// that repaint is asked for: one that opened a window of its own would leave
// the button pressed on the screen until it returned. Each look it has drawn
// is kept, over the window's background, so painting it again is one copy
// that covers the whole button and nothing behind it is painted first. The
// keyboard's Space goes the plain way.
class PanButton : public QPushButton {
    Q_OBJECT

public:
    explicit PanButton(const QString& text, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Everything the style draws a button from, besides the widget itself.
    struct Look {
        QStyle* style;
        QStyle::State state;
        QStyleOptionButton::ButtonFeatures features;
        QSize size;
        qreal ratio;
        qint64 palette;
        QFont font;
        QString text;
        qint64 icon;
        QSize iconSize;
        Qt::LayoutDirection direction;
        bool operator==(const Look&) const = default;
    };

    // Runs the plain button's handling of `event` with this button's paints
    // asked for, not made at once.
    template <typename Handle> void withPaintsAsked(Handle handle);

    // Few looks come up: plain, under the pointer, pressed, with the focus,
    // greyed.
    KeptLooks<Look> looks_;
};

} // namespace vorunda
