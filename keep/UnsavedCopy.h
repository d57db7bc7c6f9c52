#pragma once

#include "keep/CopyFiles.h"

#include <QImage>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace vorunda {

// This program's copy of its changed picture, so that the picture survives
// any end of the program: a kill, a crash, the display going away. The
// window hands over the picture after each change, and asks for the copy to
// go once the picture is kept (opened, pasted, saved), discarded, or no longer
// differs. The copy lives in a folder of copies (CopyFiles.h) under a name of
// this program's own, locked while the program runs, so that programs running
// at once never take each other's copies; the next start offers it back
// (LeftPicture.h).
//
// The copy is a PNG (its checksums tell a damaged copy) written on a thread of
// its own, off the window's: each is written whole beside its place and then
// renamed into it, so the copy on disk is always a complete picture, the
// latest or the one before. Requests overtake each other: only the last one
// waiting is carried out.
class UnsavedCopy {
public:
    // Keeps copies in `folder`, made when the first copy is.
    explicit UnsavedCopy(QString folder);
    // The user's folder of copies: "unsaved" in the program's own data
    // folder. (Qt 6.4 has no place for state of its own; the data folder
    // follows XDG_DATA_HOME as the state folder would follow XDG_STATE_HOME.)
    static QString standardFolder();
    // Carries out the last request first; the copy stays for the next start.
    ~UnsavedCopy();
    UnsavedCopy(const UnsavedCopy&) = delete;
    UnsavedCopy& operator=(const UnsavedCopy&) = delete;

    // Keeps `picture` (at most 300 x 300 pixels), which came from the file
    // `sourceName` (empty for a pasted picture), as the copy.
    void keep(QImage picture, const QString& sourceName);
    // The copy goes, if there is one.
    void remove();
    // Waits until the requests made so far are carried out.
    void finish();

    // The copy's files, for the tests; current once finish() returned.
    const CopyFiles& files() const { return files_; }

private:
    struct Request {
        QImage picture; // null: remove the copy
        QString sourceName;
    };
    void ask(Request request);
    void serve(std::stop_token stopping);
    void carryOut(const Request& request);

    CopyFiles files_;
    std::unique_ptr<CopyLock> lock_;     // taken with the first copy; the worker's
    std::optional<QString> writtenName_; // the source name on disk; the worker's
    bool copyOnDisk_ = false;            // the worker's

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Request> waiting_; // guarded by mutex_
    bool working_ = false;           // guarded by mutex_
    std::jthread worker_;            // last: it starts once all else is made
};

} // namespace vorunda
