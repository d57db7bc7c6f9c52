// Measures what Open makes of a file that another thread keeps replacing:
// rewritten in place, 4 KB at a time, without pause or every 200 ms, or
// replaced whole by renaming a complete file over it. Every read must give the old picture, the new
// one or a refusal; a picture the file never held counts as wrong.
//
//   ReplacementRace [opens per writer, default 3000; a tenth of them for the
//   writer that pauses]
#include "reader/PictureReader.h"
#include "tests/files/TestSupport.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace vorunda;
using namespace vorunda::test;

struct Counts {
    int opens = 0;
    int old = 0;
    int replaced = 0;
    int refused = 0;
    int wrong = 0;
};

void rewriteInPlace(const QByteArray& path, const QByteArray& bytes) {
    const int file = ::open(path.constData(), O_WRONLY);
    for (qsizetype at = 0; at < bytes.size(); at += 4096) {
        const qsizetype count = std::min<qsizetype>(4096, bytes.size() - at);
        if (::pwrite(file, bytes.constData() + at, size_t(count), off_t(at)) != count) {
            break;
        }
    }
    ::close(file);
}

// As a program that saves now and then: a rewrite every 200 ms.
void rewriteInPlaceNowAndThen(const QByteArray& path, const QByteArray& bytes) {
    rewriteInPlace(path, bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void renameOver(const QByteArray& path, const QByteArray& bytes) {
    const QByteArray temporary = path + ".new";
    const int file = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(file, bytes.constData(), size_t(bytes.size())) == bytes.size()) {
        ::close(file);
        ::rename(temporary.constData(), path.constData());
    } else {
        ::close(file);
    }
}

Counts race(const QString& path, const QByteArray& first, const QByteArray& second,
            void (*replace)(const QByteArray&, const QByteArray&), int opens) {
    const QSize box(213, 221);
    writeBytes(path, first);
    const QImage firstPicture = readPicture(path, box).picture;
    writeBytes(path, second);
    const QImage secondPicture = readPicture(path, box).picture;

    std::atomic<bool> stop = false;
    std::thread writer([&] {
        const QByteArray name = QFile::encodeName(path);
        for (int turn = 0; !stop; ++turn) {
            replace(name, turn % 2 == 0 ? first : second);
        }
    });
    Counts counts;
    counts.opens = opens;
    for (int i = 0; i < opens; ++i) {
        const PictureRead read = readPicture(path, box);
        if (!read.ok()) {
            ++counts.refused;
        } else if (read.picture == firstPicture) {
            ++counts.old;
        } else if (read.picture == secondPicture) {
            ++counts.replaced;
        } else {
            ++counts.wrong;
        }
    }
    stop = true;
    writer.join();
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const int opens = argc > 1 ? std::atoi(argv[1]) : 3000;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.bmp"));
    QImage inverted = channelMixedPicture(200, 200);
    inverted.invertPixels();
    const QByteArray first = bitmapBytes(channelMixedPicture(200, 200));
    const QByteArray second = bitmapBytes(inverted);
    // A file of another size: a reader that mixes states shows one file's
    // pixels at the other's size.
    const QByteArray smaller = bitmapBytes(channelMixedPicture(150, 120));

    const Counts inPlace = race(path, first, second, rewriteInPlace, opens);
    const Counts nowAndThen = race(path, first, second, rewriteInPlaceNowAndThen, opens / 10);
    const Counts renamed = race(path, first, smaller, renameOver, opens);
    for (const auto& [name, counts] :
         {std::pair{"rewritten in place", inPlace}, std::pair{"rewritten every 200 ms", nowAndThen},
          std::pair{"renamed over", renamed}}) {
        std::printf("%-24s opens %d: old %d, new %d, refused %d, wrong %d\n", name, counts.opens,
                    counts.old, counts.replaced, counts.refused, counts.wrong);
    }
    return inPlace.wrong + nowAndThen.wrong + renamed.wrong == 0 ? 0 : 1;
}
