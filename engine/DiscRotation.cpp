#include "ImageEngine.h"

namespace vorunda {

void ImageEngine::RotateDisc() {}

} // namespace vorunda
