/*
 * Explains a failed save by looking at the path, checking causes in a fixed order: its length, a
 * folder at the target, then the parent folder's existence, kind, file system and permissions,
 * then write permission on an existing file. The first cause found is the reason. Only when none
 * applies does the step that failed give a general sentence.
 */
#include "files/SaveFailure.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vorunda {

namespace {

// Longer than a file system takes, in bytes of the system's encoding.
bool tooLong(const QByteArray& name) {
    // PATH_MAX counts the terminating zero, so a name of exactly that many bytes is already too
    // long.
    if (name.size() >= PATH_MAX) {
        return true;
    }
    // Each part between slashes is measured on its own; empty parts from "//" or a leading "/"
    // pass.
    for (const QByteArray& part : name.split('/')) {
        if (part.size() > NAME_MAX) {
            return true;
        }
    }
    return false;
}

// Why the folder the file goes into cannot take it, or nothing.
QString folderReason(const QByteArray& folder) {
    struct stat info {};
    if (::stat(folder.constData(), &info) != 0) {
        // Errors other than these three give no reason here, so the later checks or the step
        // decide.
        switch (errno) {
        case ENOENT:
            return QStringLiteral("保存先のフォルダーが見つかりません。");
        case ENOTDIR:
            return QStringLiteral("保存先のパスの途中に、フォルダーではないファイルがあります。");
        case EACCES:
            return QStringLiteral("保存先のフォルダーに入る権限がありません。");
        default:
            return QString();
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("保存先のパスの途中に、フォルダーではないファイルがあります。");
    }
    struct statvfs space {};
    if (::statvfs(folder.constData(), &space) == 0) {
        if ((space.f_flag & ST_RDONLY) != 0) {
            return QStringLiteral("保存先は読み取り専用です。");
        }
        // Only a file system with no block free to ordinary users is reported; a nearly full one
        // falls through to the step.
        if (space.f_bavail == 0) {
            return QStringLiteral("ディスクの空き容量が足りません。");
        }
    }
    // Creating a file needs both writing the folder and entering it.
    if (::access(folder.constData(), W_OK | X_OK) != 0) {
        return QStringLiteral("保存先のフォルダーに書き込む権限がありません。");
    }
    return QString();
}

} // namespace

QString saveFailureReason(const QString& path, SaveStep step) {
    const QByteArray name = QFile::encodeName(path);
    if (tooLong(name)) {
        return QStringLiteral("ファイルの名前かパスが長すぎます。");
    }
    const QFileInfo target(path);
    if (target.isDir()) {
        return QStringLiteral("同じ名前のフォルダーがあるため、保存できません。");
    }
    if (const QString reason = folderReason(QFile::encodeName(target.absolutePath()));
        !reason.isEmpty()) {
        return reason;
    }
    // A target that does not exist yet skips this check.
    if (target.exists() && ::access(name.constData(), W_OK) != 0) {
        return QStringLiteral("既存のファイルに書き込む権限がありません。");
    }
    switch (step) {
    case SaveStep::Create:
        return QStringLiteral("保存先にファイルを作れません。");
    case SaveStep::Write:
        return QStringLiteral("ファイルの書き込み中にエラーが起きました。");
    case SaveStep::Commit:
        return QStringLiteral("書き終えたファイルを保存先に置けませんでした。");
    }
    return QString();
}

} // namespace vorunda
