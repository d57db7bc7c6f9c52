#pragma once

#include "files/FileCommands.h"
#include "files/ReadWorker.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

class QMimeData;
class QWidget;

namespace vorunda {

class CommonDialog1;

// Copy and Paste of the Edit menu. Copy puts a picture on the clipboard;
// Paste takes a picture from it as Open takes a file: through the same reader,
// with the same limits and refusals, told in the same words. Like the file
// commands, they return what happened and the main window applies it.
class ClipboardCommands {
public:
    // `window` is the parent of every message box.
    // `reader` reads the pasted pictures, one at a time with any other reads
    // it runs (Open's).
    ClipboardCommands(CommonDialog1& dialog, QWidget& window, ReadWorker& reader);

    // Puts `picture` on the clipboard, for this program and any other.
    void Copy(const QImage& picture);

    // Reads the clipboard's picture for a picture box whose inner area is
    // `shownArea`, on the read worker as Open reads a file, with the same
    // wait, キャンセル included. Another program's picture on X is asked for
    // on a connection of the worker's own, once, with every wait for that
    // program bounded (files/XClipboardTransfer.h): the window never waits
    // on it. NotRead: the clipboard holds no picture, its owner did not
    // answer, or the picture was refused (the user was told why each time),
    // or the read was cancelled; Read: `picture` is its shown part. The
    // dialog's file name is left alone.
    OpenResult Paste(QSize shownArea);

private:
    CommonDialog1& dialog_;
    QWidget& window_;
    ReadWorker& readWorker_;
};

// The picture a clipboard's data offers, as the bytes of a picture file: the
// first of PNG, a Windows bitmap, or any other picture format Qt reads that
// the data offers, else a picture put there as an image by this program (or
// another Qt program in this process), written as PNG. Nothing when it
// offers no picture.
std::optional<QByteArray> pictureBytesOf(const QMimeData& data);

} // namespace vorunda
