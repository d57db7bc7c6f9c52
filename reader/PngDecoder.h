#pragma once

#include "reader/ByteSource.h"
#include "reader/PictureReader.h"

#include <QSize>
#include <stop_token>

namespace vorunda {

// Reads the part of the PNG in `file` that a `box` drawn from the top-left
// corner shows, row by row through libpng, reading the file only as far as
// the last shown row needs: the rows below it and every chunk that is no
// picture data stay unread. An interlaced PNG is read up to the last shown
// row of its last pass, keeping full rows only for the shown rows. The
// pixels are those Qt's own PNG decoder gives for the same part, in the
// format drawing uses (forDrawing). A file that ends or is damaged below the
// shown rows still shows them; one whose rows are all shown is walked to its
// end chunk, chunk by chunk, and refused if it ends or is damaged before it,
// as Qt's decoder refuses it; the image data left after the last row is
// never inflated. The file must begin with the PNG signature; `stop` is
// looked at between rows.
PictureRead readPng(ByteSource& file, QSize box, const std::stop_token& stop);

} // namespace vorunda
