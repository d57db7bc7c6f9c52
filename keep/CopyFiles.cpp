#include "keep/CopyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorunda {

std::optional<QString> CopyFiles::copyOfPicture(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^(copy-[0-9a-f]{16})\\.png$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1);
}

QString CopyFiles::newCopy() {
    return QStringLiteral("copy-%1").arg(QRandomGenerator::system()->generate64(), 16, 16,
                                         QLatin1Char('0'));
}

void CopyFiles::remove() const {
    removeRegularFile(picture());
    removeRegularFile(sourceName());
}

void removeRegularFile(const QString& path) {
    const QFileInfo file(path);
    if (file.isFile() && !file.isSymLink()) {
        QFile::remove(path);
    }
}

std::unique_ptr<CopyLock> CopyLock::take(const CopyFiles& files, bool fresh) {
    const QByteArray name = QFile::encodeName(files.lock());
    // Without blocking and never through a link: a pipe or a link put in the
    // lock's place is refused, not waited on.
    const int flags =
        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (fresh ? O_EXCL : 0);
    const int descriptor = ::open(name.constData(), flags, 0600);
    if (descriptor < 0) {
        return nullptr;
    }
    // The lock counts only while its file is still in the folder: a program
    // that let go of a copy removes the file before it lets go of the lock,
    // and a lock taken on a file removed meanwhile would guard nothing.
    struct stat opened {};
    struct stat named {};
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::lstat(name.constData(), &named) != 0 ||
        named.st_dev != opened.st_dev || named.st_ino != opened.st_ino) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<CopyLock>(new CopyLock(files.lock(), descriptor));
}

CopyLock::~CopyLock() {
    ::close(descriptor_);
}

void CopyLock::removeFile() {
    removeRegularFile(path_);
}

bool makeCopyFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    // The copies are the user's pictures: nobody else reads them.
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
}

} // namespace vorunda
