#include "reader/JpegDecoder.h"

#include "reader/PictureLimits.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <span>

// The library's header needs FILE and size_t declared before it.
#include <jpeglib.h>
// after it: the codes of its messages
#include <jerror.h>

namespace vorunda {

namespace {

// How much of the file one refill of the library's input reads: a few rows
// of a wide picture, and few reads for a small one.
constexpr std::size_t CHUNK_BYTES = 64 * 1024;

// What the library may allocate for one picture: the coefficients of a
// picture in several scans, within their limit, and its tables and rows.
constexpr long LIBRARY_MEMORY_LIMIT = long(MAX_JPEG_COEFFICIENT_BYTES + 32LL * 1024 * 1024);

// Blue, green, red, then 0xFF in memory is an opaque RGB32 pixel on a
// little-endian machine; the other way round on a big-endian one.
constexpr J_COLOR_SPACE OPAQUE_RGB32 =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// The library reports a fault by calling error_exit, which must not return:
// it jumps back to the setjmp of the step that was running. Every structure
// below is plain data, so the jump skips no destructor.
struct ErrorExit {
    jpeg_error_mgr manager; // first: the library's pointer to it is ours
    std::jmp_buf jump;
};

struct FileInput {
    jpeg_source_mgr manager; // first, as above
    ByteSource* file;
    std::uint64_t next; // where the next chunk starts
    bool outOfMemory;
    JOCTET endOfImage[2];
};

struct StopCheck {
    jpeg_progress_mgr manager; // first, as above
    const std::stop_token* stop;
    bool stopped;
};

// Everything one decoding holds while the library may jump out of it.
struct Session {
    jpeg_decompress_struct info;
    ErrorExit error;
    FileInput input;
    StopCheck progress;
    char reason[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpOut(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

// Warnings (a premature end, corrupt data the library passes over) are not
// faults: the picture is decoded as far as it goes, as Qt's decoder does.
void stayQuiet(j_common_ptr) {}

void startInput(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info) {
    auto* input = reinterpret_cast<FileInput*>(info->src);
    std::span<const std::uint8_t> chunk;
    // Nothing may be thrown through the library's frames: a failure is
    // noted here and reported by a jump once the handler is left.
    try {
        chunk = input->file->view(input->next, CHUNK_BYTES);
    } catch (...) {
        input->outOfMemory = true;
    }
    if (input->outOfMemory) {
        jumpOut(reinterpret_cast<j_common_ptr>(info));
    }
    if (chunk.empty()) {
        // The file ends early: an end-of-image marker ends the picture there,
        // its rows still to come grey, as the library's own readers do.
        WARNMS(info, JWRN_JPEG_EOF);
        input->endOfImage[0] = 0xFF;
        input->endOfImage[1] = JPEG_EOI;
        input->manager.next_input_byte = input->endOfImage;
        input->manager.bytes_in_buffer = 2;
        return TRUE;
    }
    input->next += chunk.size();
    input->manager.next_input_byte = chunk.data();
    input->manager.bytes_in_buffer = chunk.size();
    return TRUE;
}

// Segments the decoder does not need (metadata, thumbnails) are passed over
// without being read.
void skipInput(j_decompress_ptr info, long count) {
    auto* input = reinterpret_cast<FileInput*>(info->src);
    if (count <= 0) {
        return;
    }
    const std::size_t skipped = std::size_t(count);
    if (skipped <= input->manager.bytes_in_buffer) {
        input->manager.next_input_byte += skipped;
        input->manager.bytes_in_buffer -= skipped;
        return;
    }
    input->next += skipped - input->manager.bytes_in_buffer;
    input->manager.next_input_byte = nullptr;
    input->manager.bytes_in_buffer = 0;
}

void endInput(j_decompress_ptr) {}

// Called by the library as it passes over the scans of a picture in several.
void checkStop(j_common_ptr info) {
    auto* check = reinterpret_cast<StopCheck*>(info->progress);
    if (check->stop->stop_requested()) {
        check->stopped = true;
        jumpOut(info);
    }
}

// The library's state ready to read `file`, or false after a fault while
// making it or reading the headers before the first scan.
bool readHeaders(Session& session, ByteSource& file, const std::stop_token& stop) {
    jpeg_decompress_struct& info = session.info;
    info.err = jpeg_std_error(&session.error.manager);
    session.error.manager.error_exit = jumpOut;
    session.error.manager.output_message = stayQuiet;
    if (setjmp(session.error.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = LIBRARY_MEMORY_LIMIT;
    session.input.manager.init_source = startInput;
    session.input.manager.fill_input_buffer = fillInput;
    session.input.manager.skip_input_data = skipInput;
    session.input.manager.resync_to_restart = jpeg_resync_to_restart;
    session.input.manager.term_source = endInput;
    session.input.file = &file;
    info.src = &session.input.manager;
    session.progress.manager.progress_monitor = checkStop;
    session.progress.stop = &stop;
    info.progress = &session.progress.manager;
    jpeg_read_header(&info, TRUE);
    return true;
}

enum class RowsRead { All, Fault, Stopped };

// Decodes the `part` of the stored picture into `pixels` (rows `stride`
// bytes apart), then leaves the rest unread.
RowsRead readRows(Session& session, std::uint8_t* pixels, std::size_t stride, QRect part) {
    jpeg_decompress_struct& info = session.info;
    if (setjmp(session.error.jump) != 0) {
        return session.progress.stopped ? RowsRead::Stopped : RowsRead::Fault;
    }
    // The settings of Qt's decoder at its default quality, which are the
    // library's defaults: pixels identical to its own.
    info.dct_method = JDCT_ISLOW;
    info.do_fancy_upsampling = TRUE;
    info.out_color_space = OPAQUE_RGB32;
    jpeg_start_decompress(&info);
    // Upsampled colour at either edge of a crop takes the edge's colour
    // instead of its neighbour's: one unit more on each side keeps the shown
    // pixels what they are in the whole picture. The library moves the left
    // edge further left, to the unit's boundary.
    const JDIMENSION unit = JDIMENSION(info.max_h_samp_factor) * DCTSIZE;
    const JDIMENSION partLeft = JDIMENSION(part.left());
    const JDIMENSION partEnd = partLeft + JDIMENSION(part.width());
    JDIMENSION left = partLeft > unit ? partLeft - unit : 0;
    JDIMENSION width = std::min<JDIMENSION>(partEnd + unit, info.output_width) - left;
    if (width < info.output_width) {
        jpeg_crop_scanline(&info, &left, &width);
    } else {
        left = 0;
    }
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 4, 1);
    const std::size_t rowBytes = std::size_t(part.width()) * 4;
    const std::size_t rowStart = std::size_t(partLeft - left) * 4;
    const JDIMENSION top = JDIMENSION(part.top());
    const JDIMENSION end = top + JDIMENSION(part.height());
    while (info.output_scanline < end) {
        if (session.progress.stop->stop_requested()) {
            session.progress.stopped = true;
            return RowsRead::Stopped;
        }
        const JDIMENSION y = info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1) {
            return RowsRead::Fault;
        }
        if (y >= top) {
            std::memcpy(pixels + std::size_t(y - top) * stride, row[0] + rowStart, rowBytes);
        }
    }
    return RowsRead::All;
}

bool ourColorModel(const jpeg_decompress_struct& info) {
    return (info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1) ||
           ((info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) &&
            info.num_components == 3);
}

DecodedJpeg failed(Session& session, JpegProblem problem) {
    DecodedJpeg result;
    // The library tells a failed allocation as a fault of its own.
    if (session.input.outOfMemory || session.error.manager.msg_code == JERR_OUT_OF_MEMORY) {
        problem = JpegProblem::OutOfMemory;
    } else if (session.progress.stopped) {
        problem = JpegProblem::Stopped;
    }
    result.problem = problem;
    if (problem == JpegProblem::SizeUnreadable || problem == JpegProblem::DataUnreadable) {
        (*session.error.manager.format_message)(reinterpret_cast<j_common_ptr>(&session.info),
                                                session.reason);
        result.libraryReason = session.reason;
    }
    return result;
}

DecodedJpeg decode(Session& session, ByteSource& file, QSize box, JpegScans scans,
                   const std::stop_token& stop, PictureOrientation orientation) {
    if (!readHeaders(session, file, stop)) {
        return failed(session, JpegProblem::SizeUnreadable);
    }
    const jpeg_decompress_struct& info = session.info;
    DecodedJpeg result;
    result.width = info.image_width;
    result.height = info.image_height;
    if (!ourColorModel(info)) {
        result.problem = JpegProblem::NotOurs;
        return result;
    }
    if (result.width > MAX_PICTURE_SIDE || result.height > MAX_PICTURE_SIDE ||
        result.width * result.height > MAX_PICTURE_PIXELS) {
        result.problem = JpegProblem::TooLarge;
        return result;
    }
    if (scans == JpegScans::One && jpeg_has_multiple_scans(&session.info)) {
        result.problem = JpegProblem::WholeFileNeeded;
        return result;
    }
    const QRect part =
        storedPartShown(QSize(int(result.width), int(result.height)), box, orientation);
    if (part.isEmpty()) {
        result.problem = JpegProblem::NothingToShow;
        return result;
    }
    QImage picture(part.size(), QImage::Format_RGB32);
    if (picture.isNull()) {
        return failed(session, JpegProblem::OutOfMemory);
    }
    switch (readRows(session, picture.bits(), std::size_t(picture.bytesPerLine()), part)) {
    case RowsRead::All:
        result.picture = turned(picture, orientation);
        if (result.picture.isNull()) {
            return failed(session, JpegProblem::OutOfMemory);
        }
        return result;
    case RowsRead::Stopped:
        return failed(session, JpegProblem::Stopped);
    case RowsRead::Fault:
        break;
    }
    return failed(session, JpegProblem::DataUnreadable);
}

} // namespace

bool isJpegSignature(const std::uint8_t* bytes, std::size_t count) {
    return count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

DecodedJpeg decodeJpeg(ByteSource& file, QSize box, JpegScans scans, const std::stop_token& stop,
                       PictureOrientation orientation) {
    Session session{};
    DecodedJpeg result = decode(session, file, box, scans, stop, orientation);
    // Safe after any fault, and on a state never made: it frees what the
    // library holds, the rows never read included.
    jpeg_destroy_decompress(&session.info);
    return result;
}

} // namespace vorunda
