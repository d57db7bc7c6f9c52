#pragma once

#include "ui/KeptLooks.h"

#include <QFont>
#include <QLabel>
#include <QStyle>
#include <memory>

namespace vorunda {

// A caption that looks as a plain label, made for one that shows a few fixed
// messages again and again, as labMes does. Each message's look is drawn
// once and kept: showing it again lays out no text, and nothing behind the
// caption is painted first.
//
// Only for a caption of plain text on the window's own background: a label
// with a picture, a background of its own or text to select would draw what
// the kept looks do not follow.
class MessageLabel : public QLabel {
    Q_OBJECT

public:
    explicit MessageLabel(QWidget* parent = nullptr);
    ~MessageLabel() override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything a plain label draws its text and frame from.
    struct Look {
        QStyle* style;
        QString text;
        QSize size;
        qreal ratio;
        qint64 palette;
        QFont font;
        bool enabled;
        Qt::Alignment alignment;
        int frameStyle;
        int lineWidth;
        int midLineWidth;
        int margin;
        int indent;
        bool wordWrap;
        Qt::TextFormat format;
        QMargins contents;
        Qt::LayoutDirection direction;
        bool operator==(const Look&) const = default;
    };

    // The look drawn by a plain label: a widget cannot draw itself from
    // within its own paint, so a twin that is never shown draws it.
    QPixmap drawLook(const Look& look);

    KeptLooks<Look> looks_;
    std::unique_ptr<QLabel> twin_;
};

} // namespace vorunda
