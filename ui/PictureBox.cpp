#include "ui/PictureBox.h"

namespace vorunda {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {}

double PictureBox::W() const { return image_.width(); }
double PictureBox::H() const { return image_.height(); }
Color PictureBox::readPixel(float, float) const { return NO_COLOR; }
void PictureBox::writePixel(float, float, Color) {}

} // namespace vorunda
