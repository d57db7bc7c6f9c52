// Feeds each input to the picture reader as a file and checks what it gives:
// a picture no larger than the box in one of the two formats drawing uses,
// or a refusal with a reason. Crashes, hangs and sanitizer reports are what
// the fuzzer itself catches.
#include "reader/PictureReader.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int memoryFile = -1;
QString memoryFilePath;

// The box the picture is read for, from the input's last four bytes (each
// side 1 to 300 pixels, as the program's box may be), so that one target
// reads for every box: 1 x 1, the program's 213 x 221, 300 x 300, and boxes
// wider or taller than the picture. The bytes stay part of the file, where
// most formats ignore what follows the picture. A shorter input gets the
// program's box.
QSize boxFor(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return QSize(213, 221);
    }
    const std::uint8_t* last = data + size - 4;
    const int width = 1 + ((last[0] << 8) | last[1]) % 300;
    const int height = 1 + ((last[2] << 8) | last[3]) % 300;
    return QSize(width, height);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    // Qt's decoders say what they think of every broken input.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    memoryFile = memfd_create("picture", MFD_CLOEXEC);
    if (memoryFile < 0) {
        std::abort();
    }
    memoryFilePath = QStringLiteral("/proc/self/fd/%1").arg(memoryFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(memoryFile, 0) != 0 ||
        (size > 0 && pwrite(memoryFile, data, size, 0) != ssize_t(size))) {
        std::abort();
    }
    // A file changed a moment ago is read again once it has been quiet for a
    // while; the input is dated long ago so that each one is read at once.
    const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    if (futimens(memoryFile, longAgo) != 0) {
        std::abort();
    }
    const QSize box = boxFor(data, size);
    const vorunda::PictureRead read = vorunda::readPicture(memoryFilePath, box);
    if (read.ok() == read.picture.isNull()) {
        std::abort(); // a picture and a reason, or neither
    }
    if (read.ok()) {
        const QImage& picture = read.picture;
        const bool drawable = picture.format() == QImage::Format_RGB32 ||
                              picture.format() == QImage::Format_ARGB32_Premultiplied;
        if (!drawable || picture.width() > box.width() || picture.height() > box.height()) {
            std::abort();
        }
    }
    return 0;
}
