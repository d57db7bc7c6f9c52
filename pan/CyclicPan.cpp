#include "CyclicPan.h"

namespace vorunda {

void PanUp(PictureSurface&) {}
void PanDown(PictureSurface&) {}
void PanLeft(PictureSurface&) {}
void PanRight(PictureSurface&) {}

} // namespace vorunda
