#include "reader/PictureSize.h"

#include "reader/JpegDecoder.h"
#include "reader/PictureFile.h"
#include "reader/PictureOrientation.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>

namespace vorunda {

namespace {

// Every header the reader knows ends well within this; an EXIF block or a
// colour profile before a JPEG's frame may take most of it.
constexpr std::uint64_t HEADER_BYTES = 1024 * 1024;

} // namespace

std::optional<QSize> shownPictureSize(const QString& path) {
    try {
        PictureFile file;
        if (!file.open(path).isEmpty()) {
            return std::nullopt;
        }
        QByteArray head(qsizetype(std::min(file.size(), HEADER_BYTES)), '\0');
        head.resize(qsizetype(file.readAt(0, reinterpret_cast<std::uint8_t*>(head.data()),
                                          std::size_t(head.size()))));
        QBuffer buffer(&head);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        QSize size = reader.size();
        if (!size.isValid() || size.isEmpty()) {
            return std::nullopt;
        }
        if (isJpegSignature(reinterpret_cast<const std::uint8_t*>(head.constData()),
                            std::size_t(head.size())) &&
            turnsSideways(jpegOrientation(file))) {
            size.transpose();
        }
        return size;
    } catch (...) {
        // Out of memory for the header: no size to tell.
        return std::nullopt;
    }
}

} // namespace vorunda
