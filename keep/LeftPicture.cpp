#include "keep/LeftPicture.h"

#include "keep/SmallFile.h"
#include "reader/PictureReader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <vector>

namespace vorunda {

namespace {

// A file name, with its folders, is at most this long on the systems we run on.
constexpr qint64 MAX_NAME_BYTES = PATH_MAX;

// The copy a file of the folder belongs to: "copy-", sixteen digits, a dot.
QString copyOfEntry(const QString& fileName) {
    constexpr qsizetype COPY_LENGTH = 5 + 16;
    const QString copy = fileName.left(COPY_LENGTH);
    if (fileName.size() <= COPY_LENGTH || fileName[COPY_LENGTH] != u'.' ||
        !CopyFiles::copyOfPicture(copy + QStringLiteral(".png"))) {
        return {};
    }
    return copy;
}

// Regular files only: nothing else in the folder is ours to list or remove.
QFileInfoList regularEntries(const QString& folder) {
    QFileInfoList entries;
    for (const QFileInfo& entry :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!entry.isSymLink() && entry.isFile() && !copyOfEntry(entry.fileName()).isEmpty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// Removes the files of a copy that no program owns and that has no picture:
// a lock, a name or an unfinished write left by a program that ended.
void clearAway(const QString& folder, const QString& copy, const QFileInfoList& entries) {
    const CopyFiles files{folder, copy};
    const std::unique_ptr<CopyLock> lock = CopyLock::take(files, false);
    if (!lock) {
        return; // its program still runs
    }
    for (const QFileInfo& entry : entries) {
        if (copyOfEntry(entry.fileName()) == copy && entry.filePath() != files.lock()) {
            removeRegularFile(entry.filePath());
        }
    }
    lock->removeFile();
}

// The name kept with a copy, when it reads as one: UTF-8, no control characters.
QString readSourceName(const QString& path) {
    const std::optional<QByteArray> bytes = readSmallFile(path, MAX_NAME_BYTES, Links::Refuse);
    if (!bytes) {
        return {};
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString name = utf8(*bytes);
    if (utf8.hasError() || std::any_of(name.cbegin(), name.cend(), [](QChar character) {
            return character.category() == QChar::Other_Control;
        })) {
        return {};
    }
    return name;
}

} // namespace

QStringList leftCopies(const QString& folder) {
    const QFileInfoList entries = regularEntries(folder);
    std::vector<std::pair<QDateTime, QString>> pictures;
    QSet<QString> withPicture;
    for (const QFileInfo& entry : entries) {
        if (const std::optional<QString> copy = CopyFiles::copyOfPicture(entry.fileName())) {
            withPicture.insert(*copy);
            // Taken and let go at once: a running program holds its own.
            if (CopyLock::take(CopyFiles{folder, *copy}, false)) {
                pictures.emplace_back(entry.lastModified(), *copy);
            }
        }
    }
    QSet<QString> cleared;
    for (const QFileInfo& entry : entries) {
        const QString copy = copyOfEntry(entry.fileName());
        if (!withPicture.contains(copy) && !cleared.contains(copy)) {
            cleared.insert(copy);
            clearAway(folder, copy, entries);
        }
    }
    std::sort(pictures.begin(), pictures.end(), std::greater<>());
    QStringList copies;
    for (const auto& [modified, copy] : pictures) {
        if (copies.size() == MAX_LEFT_COPIES) {
            break;
        }
        copies.push_back(copy);
    }
    return copies;
}

std::unique_ptr<LeftPicture> LeftPicture::claim(const QString& folder, const QString& copy,
                                                QSize box) {
    CopyFiles files{folder, copy};
    std::unique_ptr<CopyLock> lock = CopyLock::take(files, false);
    const QFileInfo picture(files.picture());
    if (!lock || picture.isSymLink() || !picture.isFile()) {
        return nullptr;
    }
    PictureRead read = readPicture(files.picture(), box);
    if (!read.ok()) {
        return nullptr;
    }
    std::unique_ptr<LeftPicture> left(new LeftPicture(std::move(files), std::move(lock)));
    left->picture_ = std::move(read.picture);
    left->sourceName_ = readSourceName(left->files_.sourceName());
    return left;
}

void LeftPicture::discard() {
    files_.remove();
    discarded_ = true;
}

LeftPicture::~LeftPicture() {
    if (discarded_) {
        lock_->removeFile();
    }
}

} // namespace vorunda
