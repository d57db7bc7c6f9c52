#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QMimeData;

namespace vorunda {

// Picture files handed to the program from outside its File menu: named on
// the command line (by a shell, or by a file manager's "Open with" through the
// desktop entry) or dragged onto the main window. Both only name the file;
// FileCommands::OpenFile opens it as Open would.

// The file named by the program's arguments as QApplication leaves them, the
// program first and Qt's own options already taken out: the first argument
// that is not an option, made absolute against `currentFolder` and cleaned of
// "." and "..", so the title shows a full path as after Open. "--" ends the
// options, so a name that starts with "-" can follow it. Empty arguments name
// nothing; further files are left alone. Nothing when no file is named.
std::optional<QString> fileFromCommandLine(const QStringList& arguments,
                                           const QString& currentFolder);

// The first argument that looks like an option of the program's, among the
// arguments as QApplication leaves them (Qt's own options already taken out)
// before "--": the program has none, so such an argument is a mistake, often
// a file whose name starts with "-". Nothing when there is none.
std::optional<QString> unknownOption(const QStringList& arguments);

// What the program says on its error output about `option` before it ends
// with status 2, as command-line programs do: the option, and how to open a
// file of that name.
QString unknownOptionMessage(const QString& option);

// How many of the program's `argc` arguments `argv` Qt may see: those before
// the first "--". Qt takes its own options (-display, -reverse, ...) wherever
// they stand among the arguments it is given, so that a file named after
// "--" must never reach it.
int argumentsForQt(int argc, const char* const* argv);

// The arguments Qt did not see, from that "--" on, as text: they follow
// QApplication's arguments for fileFromCommandLine. Read them before the
// application object is made, which may reorder the arguments it sees.
QStringList argumentsAfterQt(int argc, const char* const* argv);

// The absolute path of the one local file a drag carries. Several files, a
// folder, a location on another host or of another kind than a file, and
// anything that is no location at all (plain text) give nothing.
std::optional<QString> droppedFile(const QMimeData& data);

} // namespace vorunda
