#pragma once

#include "engine/PictureSurface.h"

namespace vorunda {

// The distance of every pan, in pixels.
inline constexpr int PAN_SHIFT = 30;

// The four arrow buttons: each shifts the whole picture by PAN_SHIFT pixels
// with wrap-around, through the picture surface alone; the grids are
// untouched. After a click, with 0 <= x < W and 0 <= y < H and "mod" taken
// from 0 upward, the colour at (x, y) is the old colour at
//   PanUp:    (x, (y + 30) mod H)      PanDown:  (x, (y - 30) mod H)
//   PanLeft:  ((x + 30) mod W, y)      PanRight: ((x - 30) mod W, y)
// so PanUp undoes PanDown and PanLeft undoes PanRight, bit for bit.
//
// Each pan runs three passes, save, shift and restore, over rows or columns 0
// to W or H with both ends included; the extra row or column lies outside the
// area, where a read gives NO_COLOR and a write has no effect. The save pass keeps the 30 rows or
// columns that wrap around in a strip buffer, zero-filled afresh for each
// click. The save pass reads, and the restore pass writes, one block of rows
// or columns; the shift pass moves one row (or row segment) at a time,
// walking so that every row is read before it is overwritten. Through a
// surface that offers single pixels only, this fixes the order of every read
// and write.
//
// The passes need 30 <= extent <= 300 along the shift and at most 300 across
// it. A surface outside those limits is left unchanged: with fewer than 30
// rows the save pass would read beyond the area and paint NO_COLOR into
// visible pixels, and more than 300 would not fit the strip buffer. The
// picture box of the main window is always 213 x 221, well inside.
void PanUp(PictureSurface& surface);
void PanDown(PictureSurface& surface);
void PanLeft(PictureSurface& surface);
void PanRight(PictureSurface& surface);

// The four pan buttons by direction, for those that keep a pan to make later.
enum class PanDirection { Up, Down, Left, Right };

// Pans the surface as the button of `direction` does.
void panPicture(PictureSurface& surface, PanDirection direction);

// The pan that takes back a pan of `direction`.
PanDirection opposite(PanDirection direction);

} // namespace vorunda
