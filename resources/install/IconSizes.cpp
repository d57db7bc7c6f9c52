// Writes the program icon at the sizes a desktop theme wants, each a whole
// multiple of the 32 x 32 pixel art scaled without smoothing, so the larger
// icons stay as crisp as the original.
//
//   icon_sizes ICON OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/SIZE.png
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0 || size % icon.width() != 0 || size % icon.height() != 0) {
            std::fprintf(stderr, "%s is not a whole multiple of the icon's size\n", argv[i]);
            return 1;
        }
        const QImage scaled =
            icon.convertToFormat(QImage::Format_ARGB32)
                .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QString path = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1.png").arg(size);
        if (!scaled.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
