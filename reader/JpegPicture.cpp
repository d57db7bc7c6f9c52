#include "reader/JpegPicture.h"

#include "reader/JpegDecoder.h"
#include "reader/JpegFacts.h"
#include "reader/PictureFile.h"
#include "reader/PictureLimits.h"
#include "reader/Refusals.h"

#include <algorithm>
#include <new>
#include <span>

namespace vorunda {

namespace {

// Bytes read whole into memory, lent where they lie.
class HeldBytes : public ByteSource {
public:
    explicit HeldBytes(const QByteArray& bytes) : bytes_(bytes) {}

    std::uint64_t size() const override { return std::uint64_t(bytes_.size()); }

    std::size_t readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) override {
        const std::span<const std::uint8_t> part = view(offset, count);
        std::copy(part.begin(), part.end(), into);
        return part.size();
    }

    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t count) override {
        if (offset >= size()) {
            return {};
        }
        const std::size_t available = std::size_t(size() - offset);
        return {reinterpret_cast<const std::uint8_t*>(bytes_.constData()) + offset,
                std::min(count, available)};
    }

private:
    const QByteArray& bytes_;
};

// The Japanese sentence, followed by the library's reason where it has one.
QString withLibraryReason(const QString& sentence, const std::string& reason) {
    return refusal::withReason(sentence, QString::fromStdString(reason));
}

} // namespace

std::optional<PictureRead> readJpeg(PictureFile& file, QSize box, const std::stop_token& stop) {
    // A camera stores its rows as the sensor read them and says in the EXIF
    // block how they are turned: the picture is shown that way up.
    const PictureOrientation orientation = jpegOrientation(file);
    DecodedJpeg jpeg = decodeJpeg(file, box, JpegScans::One, stop, orientation);
    if (jpeg.problem == JpegProblem::WholeFileNeeded) {
        // Every scan passes over the whole picture: all of the file is
        // needed, and what its scans would cost is known before decoding.
        if (file.size() > std::uint64_t(MAX_PICTURE_FILE_BYTES)) {
            return refused(refusal::fileTooLarge(file.size()));
        }
        const QByteArray bytes = file.readAll(std::uint64_t(MAX_PICTURE_FILE_BYTES));
        if (bytes.size() != qsizetype(file.size())) {
            return refused(refusal::cutShort());
        }
        const QString limits = jpegRefusal(bytes);
        if (!limits.isEmpty()) {
            return refused(limits);
        }
        HeldBytes held(bytes);
        jpeg = decodeJpeg(held, box, JpegScans::Any, stop, orientation);
    }
    switch (jpeg.problem) {
    case JpegProblem::None:
        return PictureRead{std::move(jpeg.picture), QString()};
    case JpegProblem::NotOurs:
    case JpegProblem::WholeFileNeeded:
        return std::nullopt;
    case JpegProblem::SizeUnreadable:
        return refused(withLibraryReason(refusal::sizeUnreadable(), jpeg.libraryReason));
    case JpegProblem::TooLarge:
        return refused(refusal::tooLarge(jpeg.width, jpeg.height));
    case JpegProblem::NothingToShow:
        return refused(refusal::noRoom());
    case JpegProblem::DataUnreadable:
        return refused(withLibraryReason(refusal::dataUnreadable(), jpeg.libraryReason));
    case JpegProblem::OutOfMemory:
        throw std::bad_alloc();
    case JpegProblem::Stopped:
        return refused(refusal::stopped());
    }
    return refused(refusal::dataUnreadable());
}

QString jpegRefusal(const QByteArray& bytes) {
    const JpegFacts facts = jpegFacts(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      std::size_t(bytes.size()));
    if (facts.scans > MAX_JPEG_SCANS) {
        return QStringLiteral("JPEG のスキャンが多すぎます（%1 回、上限 %2 回）。")
            .arg(facts.scans)
            .arg(MAX_JPEG_SCANS);
    }
    if ((facts.progressive || facts.scans > 1) &&
        facts.coefficientBytes > MAX_JPEG_COEFFICIENT_BYTES) {
        return refusal::tooLarge(facts.width, facts.height);
    }
    return QString();
}

} // namespace vorunda
