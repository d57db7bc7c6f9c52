// Prints, for each file named on the command line, what the picture reader
// makes of it: a hash of the picture's pixels and its size, or "refused".
// Run under different MALLOC_PERTURB_ values it shows whether any pixel came
// from memory the decoder never wrote. With --peak first, it ends with a
// line "peak N": the most memory the process ever held, in kilobytes. With
// --reasons first, a refusal is followed by ": " and its reason.
#include "reader/PictureReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList paths = application.arguments().mid(1);
    const bool peak = !paths.isEmpty() && paths.front() == QStringLiteral("--peak");
    if (peak) {
        paths.pop_front();
    }
    const bool reasons = !paths.isEmpty() && paths.front() == QStringLiteral("--reasons");
    if (reasons) {
        paths.pop_front();
    }
    for (const QString& path : paths) {
        const vorunda::PictureRead read = vorunda::readPicture(path, QSize(213, 221));
        QByteArray line = QFile::encodeName(path) + ' ';
        if (!read.ok()) {
            line += "refused";
            if (reasons) {
                line += ": " + read.failure.toUtf8();
            }
        } else {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (int y = 0; y < read.picture.height(); ++y) {
                hash.addData(
                    QByteArrayView(read.picture.constScanLine(y), read.picture.width() * 4));
            }
            line += QByteArray::number(read.picture.width()) + 'x' +
                    QByteArray::number(read.picture.height()) + ' ' + hash.result().toHex();
        }
        std::puts(line.constData());
    }
    if (peak) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak %ld\n", usage.ru_maxrss);
    }
    return 0;
}
