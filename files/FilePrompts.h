#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace vorunda {

// What the user answers when asked whether to save changes before they would
// be lost.
enum class SaveChangesAnswer {
    Save,     // save them first, then go on
    DontSave, // let them go and go on
    Cancel,   // go back to the picture: nothing happens
};

// Everything the file commands ask or tell the user: the Open and Save As
// dialogs, the warning when a file cannot be read or written, and the question
// before changes would be lost. The program
// always uses QtFilePrompts; tests put a stand-in in its place so that the
// commands run offscreen without a modal window.
class FilePrompts {
public:
    virtual ~FilePrompts() = default;

    // Shows the Open dialog with `proposedName` in its file name field and
    // `nameFilters` (Qt's "description (*.ext)" form) in its list of types.
    // Gives the chosen path, or nothing when the user closed the dialog
    // without choosing a file.
    virtual std::optional<QString> askOpenFileName(QWidget* parent, const QString& proposedName,
                                                   const QStringList& nameFilters) = 0;

    // As above for the Save As dialog, which shows `folder` (when given)
    // with a relative `proposedName` in it. With `confirmOverwrite` the dialog
    // asks before it returns the name of a file that already exists.
    // `filterIndex` (0 the first of `nameFilters`) is the type shown selected
    // and, once a name is chosen, the type the user left selected. A name
    // typed without an extension gets the selected type's, as desktop dialogs
    // do; the name returned is the one to write.
    virtual std::optional<QString> askSaveFileName(QWidget* parent, const QString& proposedName,
                                                   const QString& folder,
                                                   const QStringList& nameFilters,
                                                   bool confirmOverwrite,
                                                   qsizetype& filterIndex) = 0;

    // Tells the user that something went wrong, and waits until they have read it.
    virtual void warn(QWidget* parent, const QString& message) = 0;

    // Asks `question` with three answers: save, don't save, cancel.
    virtual SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& question) = 0;

    // Asks `question` before a file is overwritten with less than it holds:
    // true to overwrite it, false to go back with nothing written.
    virtual bool askOverwrite(QWidget* parent, const QString& question) = 0;
};

// The real prompts: Qt's own (non-native, so they look and behave the same on
// every desktop) file dialogs, a warning message box and question boxes with
// Japanese buttons. The program sets no title: the dialogs use Qt's.
class QtFilePrompts : public FilePrompts {
public:
    std::optional<QString> askOpenFileName(QWidget* parent, const QString& proposedName,
                                           const QStringList& nameFilters) override;
    std::optional<QString> askSaveFileName(QWidget* parent, const QString& proposedName,
                                           const QString& folder, const QStringList& nameFilters,
                                           bool confirmOverwrite, qsizetype& filterIndex) override;
    void warn(QWidget* parent, const QString& message) override;
    SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& question) override;
    bool askOverwrite(QWidget* parent, const QString& question) override;
};

} // namespace vorunda
