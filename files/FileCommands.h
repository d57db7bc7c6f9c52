#pragma once

#include "files/ReadWorker.h"
#include "ui/CommandAvailability.h"

#include <QString>

namespace vorunda {

class Form1;

// Open, Save and Save As of the File menu, on the picture box picOne and the
// dialog component CommonDialog1 of the main window.
//
// Unlike a silent loader, every failure is told to the user and changes
// nothing: a file that cannot be read as a picture leaves the picture, the
// grids, the title, the menus, the readouts and the current file name as they
// were; a save that cannot be written leaves the file on disk as it was, and
// Save As then restores the previous file name as after a cancelled dialog.
class FileCommands {
public:
    // Connects the commands to mnuLoad, mnuSaven and mnuSaveu.
    explicit FileCommands(Form1& form);

    // Click of mnuLoad: asks for a picture file, shows it in picOne from the
    // top-left corner and captures it into origGrid and workGrid. Leaves the
    // selection, labMes, Redo, markGrid and stretchAmount alone.
    void Open();
    // Opens the picture file at `path` as Open does once its dialog has given
    // that name: the menu, the command line and a drop on the window all come
    // here, with the same rules and the same messages, also in the middle of a
    // selection. `path` is absolute. An empty path reads nothing and captures
    // what picOne shows. The file is read on a worker thread while the window
    // waits (files/BackgroundRead.h). Returns false when the file could not be
    // read, the user having been told, or when the user cancelled the read;
    // nothing changed then.
    bool OpenFile(const QString& path);
    // Click of mnuSaven: asks for a name and writes picOne's image under it.
    void SaveAs();
    // Click of mnuSaveu: writes picOne's image again under the current name.
    void Save();

private:
    // Writes picOne's image under `path`; tells the user and returns false
    // when the file could not be written.
    bool writePicture(const QString& path);
    void showFileNameInTitle();
    // The row of the availability table that an Open applies.
    AvailabilityEvent openEvent(bool gotFileName) const;

    Form1& form_;
    ReadWorker readWorker_; // reads the pictures Open shows
};

// The filter both dialogs offer: Windows bitmaps.
inline const QString BITMAP_FILTER = QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp");

} // namespace vorunda
