#pragma once

#include "keep/CopyFiles.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace vorunda {

// The copies in `folder` (UnsavedCopy.h) that no running program owns: their
// programs ended with the picture changed and not saved. Newest first, at most
// MAX_LEFT_COPIES of them. Also clears away what ended programs left besides
// copies: lock files, names and unfinished writes of their own.
QStringList leftCopies(const QString& folder);
constexpr int MAX_LEFT_COPIES = 64;

// One of those copies, claimed by this program while the object lives: no
// other program offers it meanwhile.
class LeftPicture {
public:
    // Claims `copy` in `folder` and reads its picture as a box of `box` would
    // show it, through the picture reader and its limits: the copy is a file
    // on disk like any other, and may have been damaged or put there by
    // someone else. Nothing when another program holds it, or it is no
    // regular file, or no picture; it is then left as it is.
    static std::unique_ptr<LeftPicture> claim(const QString& folder, const QString& copy,
                                              QSize box);
    ~LeftPicture();
    LeftPicture(const LeftPicture&) = delete;
    LeftPicture& operator=(const LeftPicture&) = delete;

    const QImage& picture() const { return picture_; }
    // The name of the file the picture came from; empty for a pasted picture,
    // or when the name kept with it is unreadable or makes no sense as one.
    const QString& sourceName() const { return sourceName_; }

    // The copy goes for good: restored, or let go by the user.
    void discard();

private:
    LeftPicture(CopyFiles files, std::unique_ptr<CopyLock> lock)
        : files_(std::move(files)), lock_(std::move(lock)) {}

    CopyFiles files_;
    std::unique_ptr<CopyLock> lock_;
    QImage picture_;
    QString sourceName_;
    bool discarded_ = false;
};

} // namespace vorunda
