/*
 * Decodes only the top-left, box-sized part of a JPEG with libjpeg: the scanlines are cropped near
 * the box's width, and rows are read one at a time only down to the box's height, with each row's
 * shown pixels copied into a packed output.
 */
#include "bench/JpegFloor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace vorunda::bench {

void decodeShownJpeg(const QByteArray& bytes, QSize box, std::vector<std::uint32_t>& pixels) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Four bytes per pixel, so each decoded row lands directly in the uint32 row buffer.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    const JDIMENSION shownWidth = std::min<JDIMENSION>(JDIMENSION(box.width()), info.output_width);
    const JDIMENSION shownHeight =
        std::min<JDIMENSION>(JDIMENSION(box.height()), info.output_height);
    // For example, a box 213 wide with a sampling factor of 2 gives 213 + 16 = 229 columns;
    // libjpeg may widen this to whole iMCUs.
    JDIMENSION width = shownWidth + JDIMENSION(info.max_h_samp_factor) * DCTSIZE;
    if (width < info.output_width) {
        JDIMENSION left = 0;
        jpeg_crop_scanline(&info, &left, &width);
    }
    std::vector<std::uint32_t> row(info.output_width);
    pixels.resize(std::size_t(shownWidth) * shownHeight);
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row.data())};
    while (info.output_scanline < shownHeight) {
        const JDIMENSION y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        std::memcpy(&pixels[std::size_t(y) * shownWidth], row.data(), shownWidth * 4);
    }
    jpeg_destroy_decompress(&info);
}

} // namespace vorunda::bench
