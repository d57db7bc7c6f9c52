#pragma once

#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <vector>

namespace vorunda::bench {

// The least decoding that gives the rows a box shows of a JPEG in one scan:
// the library on the file's bytes in memory, the box's columns cropped (one
// unit wider, for the upsampling of the last shown ones), the rows read down
// to the box's last one into `pixels`, and the rest left. No checks.
void decodeShownJpeg(const QByteArray& bytes, QSize box, std::vector<std::uint32_t>& pixels);

} // namespace vorunda::bench
