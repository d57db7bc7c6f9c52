/*
 * Sets libpng's transformations so decoded rows come out in a QImage layout, and records the
 * format, colour table and row size in a PngRowLayout. pngReadHeader runs first and reads the
 * chunks up to the image data. pngPrepareRows then picks a layout by colour type (grey, palette,
 * or the rest) and adds byte-order fixes; after that, pngReadRow decodes one row per call. Each
 * exported call sets its own jump target and returns false when libpng jumps out of it.
 */
#include "reader/PngRows.h"

#include <QSysInfo>

namespace vorunda {

namespace {

// The grey levels of Qt's colour table for grey of fewer than 16 bits, the
// transparent one (tRNS) made fully transparent black.
void greyTable(png_structp png, png_infop info, int colorCount, PngRowLayout* layout) {
    layout->colorCount = colorCount;
    layout->colorsGiven = colorCount;
    for (int i = 0; i < colorCount; ++i) {
        // colorCount is 4, 16 or 256 here, since one-bit grey goes to monoGreyTable. For 4 levels
        // the steps run 0, 85, 170, 255.
        const int level = i * 255 / (colorCount - 1);
        layout->colors[std::size_t(i)] = qRgba(level, level, level, 0xFF);
    }
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) != 0 &&
        transparent != nullptr && transparent->gray < colorCount) {
        layout->colors[transparent->gray] = 0;
    }
}

// One bit of grey: white first, black second, as the row bits are inverted.
void monoGreyTable(png_structp png, png_infop info, PngRowLayout* layout) {
    png_set_invert_mono(png);
    layout->format = QImage::Format_Mono;
    layout->colorCount = 2;
    layout->colorsGiven = 2;
    layout->colors[0] = qRgb(255, 255, 255);
    layout->colors[1] = qRgb(0, 0, 0);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) != 0 &&
        transparent != nullptr) {
        // After inversion a stored 0 bit (black) reads as index 1, so a transparent grey of 0
        // clears entry 1 and a transparent grey of 1 clears entry 0.
        if (transparent->gray == 0) {
            layout->colors[1] = qRgba(0, 0, 0, 0);
        } else if (transparent->gray == 1) {
            layout->colors[0] = qRgba(255, 255, 255, 0);
        }
    }
}

void greyLayout(png_structp png, png_infop info, const PngHeader* header, PngRowLayout* layout) {
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (header->bitDepth == 1) {
        monoGreyTable(png, info, layout);
    } else if (header->bitDepth == 16 && !transparency) {
        layout->format = QImage::Format_Grayscale16;
    } else if (header->bitDepth == 16) {
        // Expansion turns the tRNS grey into an alpha sample, and grey to RGB gives the four
        // samples RGBA64 holds.
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        layout->format = QImage::Format_RGBA64;
    } else if (header->bitDepth == 8 && !transparency) {
        layout->format = QImage::Format_Grayscale8;
    } else {
        if (header->bitDepth < 8) {
            // Two- and four-bit samples are unpacked to one byte each, so each pixel's byte
            // indexes the table directly.
            png_set_packing(png);
        }
        layout->format = QImage::Format_Indexed8;
        greyTable(png, info, header->bitDepth < 8 ? 1 << header->bitDepth : 256, layout);
    }
}

void paletteLayout(png_structp png, png_infop info, const PngHeader* header, png_colorp palette,
                   int paletteSize, PngRowLayout* layout) {
    if (header->bitDepth != 1) {
        // Packing has no effect at eight bits; one bit stays packed for Format_Mono.
        png_set_packing(png);
    }
    const bool mono = header->bitDepth == 1;
    layout->format = mono ? QImage::Format_Mono : QImage::Format_Indexed8;
    layout->paletteIndexes = !mono;
    // The mono table has two entries whatever the palette size; setColors copies only the first
    // min(colorsGiven, colorCount) of them.
    layout->colorCount = mono ? 2 : paletteSize;
    layout->colorsGiven = paletteSize;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) == 0 || alphas == nullptr) {
        // Without tRNS alphas every palette entry is opaque; with them, only the first alphaCount
        // entries take a file alpha.
        alphaCount = 0;
    }
    for (int i = 0; i < paletteSize; ++i) {
        const png_color& color = palette[i];
        layout->colors[std::size_t(i)] =
            qRgba(color.red, color.green, color.blue, i < alphaCount ? alphas[i] : 0xFF);
    }
}

void colorLayout(png_structp png, png_infop info, const PngHeader* header, PngRowLayout* layout) {
    const bool alpha = (header->colorType & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (header->bitDepth == 16) {
        if (!alpha) {
            // The filler adds a fully opaque fourth sample after each pixel, giving the four
            // samples of RGBX64.
            png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
        } else if ((header->colorType & PNG_COLOR_MASK_ALPHA) == 0) {
            // Unlike Qt's decoder, which reads three samples a pixel into
            // rows of four and leaves the end of each row unwritten: the
            // transparent colour becomes the alpha sample.
            png_set_tRNS_to_alpha(png);
        }
        if ((header->colorType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_gray_to_rgb(png);
        }
        layout->format = alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
        return;
    }
    // Expansion turns a palette into RGB, grey below eight bits into eight, and tRNS into alpha.
    png_set_expand(png);
    if (header->colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!alpha) {
        // QImage holds ARGB32 and RGB32 pixels as one 32-bit word with alpha in the top byte. On a
        // big-endian machine that byte comes first in memory; on a little-endian one it comes
        // last, after the blue, green, red order set below.
        png_set_filler(png, 0xFF,
                       QSysInfo::ByteOrder == QSysInfo::BigEndian ? PNG_FILLER_BEFORE
                                                                  : PNG_FILLER_AFTER);
    } else if (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        png_set_swap_alpha(png);
    }
    layout->format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

} // namespace

bool pngReadHeader(png_structp png, png_infop info, PngHeader* header) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_info(png, info);
    int interlace = PNG_INTERLACE_NONE;
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colorType,
                 &interlace, nullptr, nullptr);
    header->interlaced = interlace != PNG_INTERLACE_NONE;
    return true;
}

bool pngPrepareRows(png_structp png, png_infop info, const PngHeader* header,
                    PngRowLayout* layout) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    // libpng returns 7 for an interlaced picture and 1 otherwise, so passes tells readInterlaced
    // how many sweeps to make.
    layout->passes = png_set_interlace_handling(png);
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (header->colorType == PNG_COLOR_TYPE_GRAY) {
        greyLayout(png, info, header, layout);
    } else if (header->colorType == PNG_COLOR_TYPE_PALETTE &&
               png_get_PLTE(png, info, &palette, &paletteSize) != 0 && paletteSize <= 256) {
        paletteLayout(png, info, header, palette, paletteSize, layout);
    } else {
        colorLayout(png, info, header, layout);
    }
    // Sixteen-bit samples in the order of the machine, and blue, green, red
    // in memory where the machine puts the low byte first: as QImage holds
    // them.
    if (header->bitDepth == 16 && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_swap(png);
    }
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
        (layout->format == QImage::Format_ARGB32 || layout->format == QImage::Format_RGB32)) {
        png_set_bgr(png);
    }
    // Applies every transformation set above, so png_get_rowbytes gives the size of a transformed
    // row. It must come after the last png_set call.
    png_read_update_info(png, info);
    layout->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool pngReadRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_read_row(png, row, nullptr);
    return true;
}

} // namespace vorunda
