#pragma once

// JPEG files made by the library itself, in the variants Qt's writer never
// makes: every chroma sampling, progressive scans of our own choosing,
// restart markers, colour stored as RGB or CMYK, arithmetic coding, an EXIF
// orientation.

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <utility>
#include <vector>

namespace vorunda::test {

struct JpegRecipe {
    int width = 333;
    int height = 301;
    // Sampling of each component, horizontal and vertical; one component is
    // grey, three colour, four CMYK.
    std::vector<std::pair<int, int>> sampling{{2, 2}, {1, 1}, {1, 1}};
    bool progressive = false;
    int restartInterval = 0; // in MCUs; 0: no restart markers
    bool storedAsRgb = false;
    bool arithmetic = false;
    int quality = 90;
    int orientation = 0;               // an EXIF orientation tag when not 0
    QByteArray exif;                   // else this APP1 segment, when not empty
    std::vector<jpeg_scan_info> scans; // a scan script of our own when not empty
};

// Smooth colour with sharp edges and some noise: upsampled chroma differs
// from one column to the next, so a wrong neighbour shows.
inline std::uint8_t jpegSample(int x, int y, int component) {
    const unsigned noise = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 27;
    const bool cell = ((x / 5) + (y / 3)) % 2 == 0;
    int value = 0;
    switch (component) {
    case 0:
        value = (x * 3 + y) % 256;
        break;
    case 1:
        value = cell ? 220 : 30;
        break;
    case 2:
        value = (y * 5 + x / 2) % 256;
        break;
    default:
        value = (x * y) % 256;
        break;
    }
    return std::uint8_t(std::min(255, value + int(noise)));
}

// The EXIF segment of one tag, the orientation.
inline QByteArray exifSegmentOf(int orientation) {
    QByteArray exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
    exif.append(char(orientation));
    exif.append(QByteArray(7, '\0'));
    return exif;
}

inline QByteArray encodeJpeg(const JpegRecipe& recipe) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    const int components = int(recipe.sampling.size());
    info.image_width = JDIMENSION(recipe.width);
    info.image_height = JDIMENSION(recipe.height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    if (recipe.storedAsRgb) {
        jpeg_set_colorspace(&info, JCS_RGB);
    }
    jpeg_set_quality(&info, recipe.quality, TRUE);
    for (int c = 0; c < components; ++c) {
        info.comp_info[c].h_samp_factor = recipe.sampling[std::size_t(c)].first;
        info.comp_info[c].v_samp_factor = recipe.sampling[std::size_t(c)].second;
    }
    if (recipe.progressive) {
        jpeg_simple_progression(&info);
    }
    if (!recipe.scans.empty()) {
        info.scan_info = recipe.scans.data();
        info.num_scans = int(recipe.scans.size());
    }
    info.restart_interval = unsigned(recipe.restartInterval);
    info.arith_code = recipe.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    if (recipe.orientation != 0 || !recipe.exif.isEmpty()) {
        const QByteArray exif =
            recipe.exif.isEmpty() ? exifSegmentOf(recipe.orientation) : recipe.exif;
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          unsigned(exif.size()));
    }
    std::vector<JSAMPLE> row(std::size_t(recipe.width) * std::size_t(components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < recipe.width; ++x) {
            for (int c = 0; c < components; ++c) {
                row[std::size_t(x * components + c)] = jpegSample(x, y, c);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

// A sequential scan script of one component a scan: the library keeps the
// whole picture's coefficients as for a progressive one.
inline std::vector<jpeg_scan_info> oneComponentPerScan() {
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < 3; ++c) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = 1;
        scan.component_index[0] = c;
        scan.Se = 63;
        scans.push_back(scan);
    }
    return scans;
}

// A progressive scan script of one coefficient band per scan and component:
// 64 scans a component.
inline std::vector<jpeg_scan_info> oneBandPerScan(int components) {
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < components; ++c) {
        for (int band = 0; band < 64; ++band) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.component_index[0] = c;
            scan.Ss = band;
            scan.Se = band;
            scans.push_back(scan);
        }
    }
    return scans;
}

} // namespace vorunda::test
