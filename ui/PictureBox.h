#pragma once

#include "engine/PictureSurface.h"

#include <QFrame>
#include <QImage>

namespace vorunda {

// The picture box picOne: a widget that keeps its own image and is the
// picture surface of the engine and of every handler.
class PictureBox : public QFrame, public PictureSurface {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    double W() const override;
    double H() const override;
    Color readPixel(float x, float y) const override;
    void writePixel(float x, float y, Color color) override;

private:
    QImage image_;
};

} // namespace vorunda
