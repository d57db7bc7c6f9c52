#pragma once

#include "engine/PictureSurface.h"

namespace vorunda {

// The four arrow buttons: each shifts the whole picture by 30 pixels with
// wrap-around, through readPixel and writePixel only; the grids are untouched.
void PanUp(PictureSurface& surface);
void PanDown(PictureSurface& surface);
void PanLeft(PictureSurface& surface);
void PanRight(PictureSurface& surface);

} // namespace vorunda
