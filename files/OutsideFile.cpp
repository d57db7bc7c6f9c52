/*
 * Turns file names that come from outside the menus into absolute paths: the program's arguments
 * and a drag's single local URL. The arguments are split at the first "--". argumentsForQt gives
 * the count Qt may see, and argumentsAfterQt keeps the rest, "--" included, so they can be
 * appended to what QApplication leaves. fileFromCommandLine and unknownOption then scan from index
 * 1, past the program's name.
 */
#include "files/OutsideFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <cstring>

namespace vorunda {

std::optional<QString> fileFromCommandLine(const QStringList& arguments,
                                           const QString& currentFolder) {
    // Once true, later "-" names and a second "--" are plain names: {"vorunda", "--", "--"} gives
    // "--" made absolute.
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument.isEmpty() || (!optionsEnded && argument.startsWith(QLatin1Char('-')))) {
            continue;
        }
        // absoluteFilePath keeps an absolute argument as it is. cleanPath folds "." and "..", so
        // "/home/u" with "../a.bmp" gives "/home/a.bmp".
        return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(argument));
    }
    return std::nullopt;
}

std::optional<QString> unknownOption(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After the first "--", every argument is a file name, even one that starts with "-".
        if (argument == QLatin1String("--")) {
            return std::nullopt;
        }
        if (argument.startsWith(QLatin1Char('-'))) {
            return argument;
        }
    }
    return std::nullopt;
}

QString unknownOptionMessage(const QString& option) {
    return QStringLiteral("vorunda: 不明なオプション '%1' です。"
                          "名前が '-' で始まるファイルを開くには、その前に -- を置いてください"
                          "（例: vorunda -- %1）\n")
        .arg(option);
}

int argumentsForQt(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            // The index of "--" is the count Qt gets, so "--" itself goes to argumentsAfterQt and
            // ends the options there too.
            return i;
        }
    }
    return argc;
}

QStringList argumentsAfterQt(int argc, const char* const* argv) {
    QStringList after;
    for (int i = argumentsForQt(argc, argv); i < argc; ++i) {
        after.append(QString::fromLocal8Bit(argv[i]));
    }
    return after;
}

std::optional<QString> droppedFile(const QMimeData& data) {
    if (!data.hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1) {
        return std::nullopt;
    }
    QUrl url = urls.first();
    // "file://otherhost/..." is a local file to Qt, read through a network
    // share that this machine does not have; "file://localhost/..." names this
    // machine, but Qt would read it as such a share too.
    if (url.host() == QLatin1String("localhost")) {
        url.setHost(QString());
    }
    if (!url.isLocalFile() || !url.host().isEmpty()) {
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(url.toLocalFile());
    if (path.isEmpty() || QDir::isRelativePath(path) || QFileInfo(path).isDir()) {
        return std::nullopt;
    }
    return path;
}

} // namespace vorunda
