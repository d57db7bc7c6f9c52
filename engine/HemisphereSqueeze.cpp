#include "ImageEngine.h"

namespace vorunda {

void ImageEngine::SqueezeCircle() {}
void ImageEngine::SqueezeLowerLeft() {}
void ImageEngine::SqueezeLowerRight() {}
void ImageEngine::SqueezeUpperLeft() {}
void ImageEngine::SqueezeUpperRight() {}
void ImageEngine::PaintCircle() {}

} // namespace vorunda
