#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace vorunda {

// The files of one kept copy of a changed picture, in the folder of copies:
// "<copy>.png", the picture; "<copy>.name", the name of the file it came from
// (UTF-8; missing for a pasted picture); and "<copy>.lock", which the program
// that owns the copy holds locked as long as it runs. The kernel lets the lock
// go however the program ends, a kill or a crash included, so a copy whose
// lock can be taken, or that has no lock file, belongs to nobody: its program
// has ended. A copy is named "copy-" and sixteen hexadecimal digits.
struct CopyFiles {
    QString folder;
    QString copy; // "copy-" and the digits

    QString picture() const { return path(QStringLiteral(".png")); }
    QString sourceName() const { return path(QStringLiteral(".name")); }
    QString lock() const { return path(QStringLiteral(".lock")); }

    // Whether `fileName` (no folder) is the picture of a copy; gives the copy.
    static std::optional<QString> copyOfPicture(const QString& fileName);
    // A new name, unlikely to have been used before.
    static QString newCopy();

    // Removes the copy's picture, then its name: a name without its picture
    // is never offered, so an end between the two loses nothing.
    void remove() const;

private:
    QString path(const QString& suffix) const { return folder + u'/' + copy + suffix; }
};

// The lock of one copy, held while this object lives. Never waits: a lock
// that another program holds is simply not taken.
class CopyLock {
public:
    // Takes the lock of `files`, making its lock file if it has none (or, with
    // `fresh`, only by making a new one). Nothing when the lock is held
    // elsewhere or its file is anything but a regular file.
    static std::unique_ptr<CopyLock> take(const CopyFiles& files, bool fresh);
    ~CopyLock();
    CopyLock(const CopyLock&) = delete;
    CopyLock& operator=(const CopyLock&) = delete;

    // Removes the lock file; the lock goes when this object does.
    void removeFile();

private:
    CopyLock(QString path, int descriptor) : path_(std::move(path)), descriptor_(descriptor) {}

    QString path_;
    int descriptor_;
};

// Removes the file at `path` if it is a regular one; anything else in the
// folder of copies is not the program's to remove.
void removeRegularFile(const QString& path);

// Makes the folder of copies if needed, readable by its owner alone. False
// when there is no such folder and none can be made.
bool makeCopyFolder(const QString& folder);

} // namespace vorunda
