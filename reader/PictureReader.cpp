#include "reader/PictureReader.h"

#include "reader/BitmapDecoder.h"
#include "reader/DecoderInput.h"
#include "reader/GifPicture.h"
#include "reader/JpegDecoder.h"
#include "reader/JpegPicture.h"
#include "reader/PictureFile.h"
#include "reader/PictureOrientation.h"
#include "reader/PngChunks.h"
#include "reader/PngDecoder.h"
#include "reader/ReadBuffers.h"
#include "reader/Refusals.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>

namespace vorunda {

namespace {

// A file rewritten while it is read is read again this many times before it
// is refused.
constexpr int READ_ATTEMPTS = 3;
// How long a file must have been left alone before what was read of it is
// trusted.
constexpr std::chrono::milliseconds SETTLE_TIME{100};

// What Qt's decoders may allocate is a setting of the whole program, not of
// one reader: it is set once, as the application object is made, before any
// read can start, and no read changes it.
void limitDecoderAllocations() {
    QImageReader::setAllocationLimit(PICTURE_ALLOCATION_LIMIT_MB);
}

// The bytes of a file for Qt's decoders, which read them piece by piece:
// once a stop is requested, every further piece fails, and the decoder gives
// up at its next read instead of decoding to the end.
class StoppableBuffer : public QBuffer {
public:
    StoppableBuffer(QByteArray* bytes, std::stop_token stop)
        : QBuffer(bytes), stop_(std::move(stop)) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (stop_.stop_requested()) {
            return -1;
        }
        return QBuffer::readData(data, maxSize);
    }

private:
    std::stop_token stop_;
};

// The Japanese sentence, followed by Qt's reason where it has one.
QString withQtReason(const QString& sentence, const QImageReader& reader) {
    return refusal::withReason(
        sentence, reader.error() == QImageReader::UnknownError ? QString() : reader.errorString());
}

// Qt's decoders, and ours on a picture of Qt's, tell a failed allocation as
// data they could not read: when the memory for a picture of the `decoded`
// size cannot be had now either, memory is what is short, and `sentence`,
// which would blame the file, gives way.
QString unreadable(const QString& sentence, QSize decoded) {
    const std::size_t bytes = std::size_t(decoded.width()) * std::size_t(decoded.height()) * 4;
    void* const probe = std::malloc(std::max<std::size_t>(bytes, 1));
    if (probe == nullptr) {
        return refusal::outOfMemory();
    }
    std::free(probe);
    return sentence;
}

// The pixels of a decoded bitmap, lent to the picture made on them and given
// back to the buffers they came from once nobody holds that picture.
struct LentPixels {
    std::vector<std::uint32_t> pixels;
    std::shared_ptr<ReadBuffers> home; // null: the pixels are simply freed

    static void giveBack(void* lent) {
        auto* owned = static_cast<LentPixels*>(lent);
        if (owned->home != nullptr) {
            owned->home->givePixels(std::move(owned->pixels));
        }
        delete owned;
    }
};

// A bitmap of a kind the decoder does not read, `detail` naming the field.
QString unsupportedBitmap(const QString& detail) {
    return QStringLiteral("この種類のビットマップには対応していません（%1）。").arg(detail);
}

PictureRead readBitmap(PictureFile& file, QSize box, const std::shared_ptr<ReadBuffers>& buffers) {
    DecodedBitmap bitmap =
        decodeBitmap(file, box.width(), box.height(),
                     buffers != nullptr ? buffers->takePixels() : std::vector<std::uint32_t>());
    switch (bitmap.problem) {
    case BitmapProblem::None:
        break;
    case BitmapProblem::SizeUnreadable:
        return refused(refusal::sizeUnreadable());
    case BitmapProblem::UnknownHeader:
        return refused(
            unsupportedBitmap(QStringLiteral("ヘッダーの大きさ %1 バイト").arg(bitmap.headerSize)));
    case BitmapProblem::Unsupported:
        return refused(unsupportedBitmap(QStringLiteral("%1 ビット、圧縮方式 %2")
                                             .arg(bitmap.bitsPerPixel)
                                             .arg(bitmap.compression)));
    case BitmapProblem::Planes:
        return refused(unsupportedBitmap(
            QStringLiteral("プレーン数 %1、対応するのは 1 のみ").arg(bitmap.planes)));
    case BitmapProblem::ColorsUsed:
        return refused(
            unsupportedBitmap(QStringLiteral("使用色数 %1、上限 256").arg(bitmap.colorsUsed)));
    case BitmapProblem::Masks:
        return refused(unsupportedBitmap(QStringLiteral("ビットフィールドのマスク 0x%1")
                                             .arg(QString::number(bitmap.badMask, 16)
                                                      .toUpper()
                                                      .rightJustified(8, QLatin1Char('0')))));
    case BitmapProblem::Reserved:
        return refused(unsupportedBitmap(QStringLiteral("ヘッダーの予約欄が 0 ではありません")));
    case BitmapProblem::TooLarge:
        return refused(refusal::tooLarge(bitmap.width, bitmap.height));
    case BitmapProblem::CutShort:
        return refused(refusal::cutShort());
    case BitmapProblem::NothingToShow:
        return refused(refusal::noRoom());
    }
    // The decoded pixels already have the layout of the picture's rows: the
    // picture takes them over instead of copying them.
    auto* lent = new LentPixels{std::move(bitmap.pixels), buffers};
    const QImage picture(reinterpret_cast<uchar*>(lent->pixels.data()), bitmap.shownWidth,
                         bitmap.shownHeight,
                         qsizetype(bitmap.shownWidth) * qsizetype(sizeof(std::uint32_t)),
                         bitmap.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32,
                         &LentPixels::giveBack, lent);
    if (picture.isNull()) {
        // A picture refused its pixels without taking them over.
        LentPixels::giveBack(lent);
        return refused(refusal::dataUnreadable());
    }
    return PictureRead{forDrawing(picture), QString()};
}

PictureRead readOtherFormat(PictureFile& file, QSize box, const std::stop_token& stop) {
    if (file.size() > std::uint64_t(MAX_PICTURE_FILE_BYTES)) {
        return refused(refusal::fileTooLarge(file.size()));
    }
    QByteArray bytes = file.readAll(std::uint64_t(MAX_PICTURE_FILE_BYTES));
    if (bytes.size() != qsizetype(file.size())) {
        return refused(refusal::cutShort());
    }
    // What the picture does not need is taken out before any decoder sees it.
    QSize hidden;
    const QString narrowing = keepPictureData(bytes, &hidden);
    if (!narrowing.isEmpty()) {
        return refused(narrowing);
    }
    StoppableBuffer buffer(&bytes, stop);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The content decides the format, not the name: a picture saved under a
    // wrong extension still opens.
    reader.setDecideFormatFromContent(true);
    // The way up is applied here, to the part shown only.
    reader.setAutoTransform(false);
    if (!reader.canRead()) {
        return refused(withQtReason(refusal::notAPicture(), reader));
    }
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty()) {
        return refused(withQtReason(refusal::sizeUnreadable(), reader));
    }
    // What the decoder holds: a picture inside the file may be larger than
    // what the file's own header says.
    const QSize decoded = declared.expandedTo(hidden);
    const std::int64_t width = decoded.width();
    const std::int64_t height = decoded.height();
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE ||
        width * height > MAX_PICTURE_PIXELS) {
        return refused(refusal::tooLarge(width, height));
    }
    // A decoder that cannot clip decodes the whole picture first, at the
    // depth of its own format: what it allocates must fit the limit.
    if (!reader.supportsOption(QImageIOHandler::ClipRect)) {
        const QImage::Format format = reader.imageFormat();
        const std::int64_t bitsPerPixel =
            format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
        if (width * height * bitsPerPixel / 8 > std::int64_t(PICTURE_ALLOCATION_LIMIT_MB) << 20) {
            return refused(refusal::tooLarge(width, height));
        }
    }
    if (reader.format() == "jpeg") {
        const QString refusal = jpegRefusal(bytes);
        if (!refusal.isEmpty()) {
            return refused(refusal);
        }
    }

    // Only the part of the picture inside the box is ever shown or captured,
    // a JPEG's turned the way up its file says.
    const PictureOrientation orientation =
        reader.format() == "jpeg" ? jpegOrientation(file) : PictureOrientation::Normal;
    const QRect shown = storedPartShown(declared, box, orientation);
    if (shown.isEmpty()) {
        return refused(refusal::noRoom());
    }
    // Qt's GIF decoder leaves pixels unwritten: our own defines every one.
    if (reader.format() == "gif") {
        const QImage gif = gifPicture(bytes, shown.size());
        return gif.isNull() ? refused(unreadable(refusal::dataUnreadable(), shown.size()))
                            : PictureRead{forDrawing(gif), QString()};
    }
    reader.setClipRect(shown);
    QImage picture = reader.read();
    if (picture.isNull()) {
        return refused(unreadable(withQtReason(refusal::dataUnreadable(), reader), decoded));
    }
    // A decoder that ignores the clip gives the whole picture.
    if (picture.size() != shown.size()) {
        picture = picture.copy(shown);
    }
    picture = turned(picture, orientation);
    return PictureRead{forDrawing(picture), QString()};
}

PictureRead readOpened(PictureFile& file, QSize box, const std::shared_ptr<ReadBuffers>& buffers,
                       const std::stop_token& stop) {
    std::array<std::uint8_t, 8> signature{};
    const std::size_t got = file.readAt(0, signature.data(), signature.size());
    if (isBitmapSignature(signature.data(), got)) {
        return readBitmap(file, box, buffers);
    }
    if (isPngSignature(signature.data(), got)) {
        return readPng(file, box, stop);
    }
    if (isJpegSignature(signature.data(), got)) {
        if (std::optional<PictureRead> jpeg = readJpeg(file, box, stop)) {
            return std::move(*jpeg);
        }
    }
    return readOtherFormat(file, box, stop);
}

PictureRead readAttempts(const QString& path, QSize box,
                         const std::shared_ptr<ReadBuffers>& buffers, const std::stop_token& stop) {
    for (int attempt = 0; attempt < READ_ATTEMPTS; ++attempt) {
        PictureFile file(buffers.get(), stop);
        const QString failure = file.open(path);
        if (!failure.isEmpty()) {
            return refused(failure);
        }
        PictureRead read = readOpened(file, box, buffers, stop);
        if (file.stopped()) {
            return refused(refusal::stopped());
        }
        if (file.readFailed()) {
            return refused(QStringLiteral("ファイルの読み取り中にエラーが起きました。"));
        }
        if (file.settled(SETTLE_TIME)) {
            return read;
        }
        if (file.stopped()) {
            return refused(refusal::stopped());
        }
    }
    return refused(QStringLiteral("読み取っている間にファイルが書き換えられました。"
                                  "書き換えが終わってから開き直してください。"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(limitDecoderAllocations)

PictureRead readPicture(const QString& path, QSize box, const std::shared_ptr<ReadBuffers>& buffers,
                        std::stop_token stop) {
    try {
        return readAttempts(path, box, buffers, stop);
    } catch (...) {
        return refusalForException(std::current_exception());
    }
}

PictureRead refusalForException(const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return refused(refusal::outOfMemory());
    } catch (...) {
        return refused(QStringLiteral("画像の読み込み中に予期しないエラーが起きました。"));
    }
}

} // namespace vorunda
