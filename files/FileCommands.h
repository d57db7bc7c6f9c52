#pragma once

#include "files/ReadWorker.h"
#include "files/SaveFormat.h"

#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

class QWidget;

namespace vorunda {

class CommonDialog1;

// What an Open did. The main window applies it: a picture read is shown and
// captured, an empty name captures what is shown, and the menus follow.
struct OpenResult {
    enum class Outcome {
        NoChoice,  // the dialog was closed without a choice
        EmptyName, // the dialog gave an empty name: nothing was read
        NotRead,   // the file could not be read (the user was told) or the
                   // read was cancelled: nothing changed
        Read,      // `picture` was read, and its path is the dialog's file name
    };
    Outcome outcome = Outcome::NoChoice;
    QImage picture;
};

// Open, Save and Save As of the File menu, with the dialog component
// CommonDialog1 of the main window. The commands see the window only as the
// parent of their dialogs and message boxes; what they change on it, the main
// window applies from what they return.
//
// Every failure is told to the user in a message box and changes nothing: a
// file that cannot be read as a picture leaves the picture, the
// grids, the title, the menus, the readouts and the current file name as they
// were; a save that cannot be written leaves the file on disk as it was, and
// Save As then restores the previous file name as after a cancelled dialog.
class FileCommands {
public:
    // `window` is the parent of every dialog and message box.
    // `reader` reads the pictures Open shows, one at a time with any other
    // reads it runs.
    FileCommands(CommonDialog1& dialog, QWidget& window, ReadWorker& reader);

    // Asks for a picture file and reads it, for a picture box whose inner
    // area is `shownArea`: only that much of the picture is ever shown.
    OpenResult Open(QSize shownArea);
    // Reads the picture file at `path` as Open does once its dialog has given
    // that name: the menu, the command line and a drop on the window all come
    // here, with the same rules and the same messages, also in the middle of a
    // selection. `path` is absolute; an empty path reads nothing (EmptyName).
    // The file is read on a worker thread while the window waits
    // (files/BackgroundRead.h). On success the path becomes the file name.
    OpenResult OpenFile(const QString& path, QSize shownArea);
    // Asks for a name and a type and writes `picture` under it: a Windows
    // bitmap, or PNG when that type was left selected or the name ends in
    // ".png"; a name of a picture format not written, or of a folder, is
    // refused with the reason (saveTargetOf). The dialog starts in the folder
    // of the picture last opened or saved. Returns whether it was written; if
    // not, the previous name, filter and type are current again.
    bool SaveAs(const QImage& picture);
    // Writes `picture` again under the current name, in the format of the
    // last Save As that wrote. Returns whether it was written.
    bool Save(const QImage& picture);

private:
    // Writes `picture` under `path`; tells the user and returns false when the
    // file could not be written.
    bool writePicture(const QImage& picture, const QString& path, SaveFormat format);
    // Whether `picture` may be written over the file at `path`. A picture
    // file there larger than `picture` would lose all but its top-left part:
    // the user is asked first, once a file for the whole run.
    bool mayCut(const QImage& picture, const QString& path);
    // Tells the user that nothing was written under `path`, and why.
    void tellNotSaved(const QString& path, const QString& reason);

    CommonDialog1& dialog_;
    QWidget& window_;
    ReadWorker& readWorker_;
    SaveFormat savedFormat_ = SaveFormat::Bitmap; // what Save writes
    QSet<QString> cutAccepted_;                   // files the user agreed to cut, by absolute path
};

// The filter the Open dialog offers: Windows bitmaps first and selected, then
// every picture the reader opens, then all files. (Save As offers
// SAVE_FILTER, bitmaps and PNG.)
QString openFilter();

} // namespace vorunda
