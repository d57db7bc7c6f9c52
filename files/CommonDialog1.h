#pragma once

#include "files/FilePrompts.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace vorunda {

// The file dialog component of the main window. It keeps the file name, the
// filter and the options for the whole run, from one dialog to the next, and
// shows the Open and Save As dialogs from them. Its file name is the program's
// only record of the current file: Save writes under it.
//
// The filter is in the component's own syntax, description and pattern pairs
// separated by "|" ("BMPﾌｧｲﾙ (*.bmp)|*.bmp"), patterns within a pair by ";".
class CommonDialog1 {
public:
    // Options bit: the Save As dialog asks before it returns an existing file.
    static constexpr int OVERWRITE_PROMPT = 2;

    CommonDialog1();
    ~CommonDialog1();
    CommonDialog1(const CommonDialog1&) = delete;
    CommonDialog1& operator=(const CommonDialog1&) = delete;

    QString fileName;
    QString filter;
    int options = 0;
    // Which pair of the filter the Save As dialog shows selected, 1 the first;
    // after a name was chosen, the pair the user left selected.
    int filterIndex = 1;
    // The folder the Save As dialog shows a relative file name in: that of
    // the picture last opened or saved. Empty: Qt's default.
    QString initialFolder;

    // Show the dialog, modal over `parent`, with the current file name proposed
    // and the filter as its list of types. When the user chooses a file its
    // full path becomes the file name and the call returns true; closing the
    // dialog without choosing is a failure: false, and nothing changes.
    bool showOpen(QWidget* parent);
    bool showSave(QWidget* parent);

    // Tells the user that a file could not be read or written.
    void warn(QWidget* parent, const QString& message);
    // Asks whether to save changes before they are lost.
    SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& question);
    // Asks whether to overwrite a file with less than it holds.
    bool askOverwrite(QWidget* parent, const QString& question);

    // Replaces what the component shows (the dialogs and the warning); tests
    // put a stand-in here. The program keeps the real one.
    void setPrompts(std::unique_ptr<FilePrompts> prompts);

    // The filter turned into Qt's name filters, one "description (patterns)"
    // entry per pair. A description that already ends with its patterns in
    // parentheses is kept as it is, its ";" between them turned into the
    // blanks Qt reads.
    static QStringList nameFiltersOf(const QString& filter);

private:
    std::unique_ptr<FilePrompts> prompts_;
};

} // namespace vorunda
