#include "files/FilePrompts.h"

#include "files/NameOnlyIconProvider.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vorunda {

namespace {

// Qt's own dialog rather than the desktop's, chosen before anything else is set
// so that every later setting goes to the dialog that will be shown. Its
// entries get icons and types from their names only, so that listing a folder
// never reads a file. `icons` must outlive the dialog.
void useQtDialog(QFileDialog& dialog, NameOnlyIconProvider& icons) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
}

std::optional<QString> runFileDialog(QFileDialog& dialog, const QString& proposedName,
                                     const QStringList& nameFilters) {
    dialog.setNameFilters(nameFilters);
    // A full path also moves the dialog to that file's folder.
    if (!proposedName.isEmpty()) {
        dialog.selectFile(proposedName);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.first();
}

} // namespace

std::optional<QString> QtFilePrompts::askOpenFileName(QWidget* parent, const QString& proposedName,
                                                      const QStringList& nameFilters) {
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent);
    useQtDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog, proposedName, nameFilters);
}

std::optional<QString> QtFilePrompts::askSaveFileName(QWidget* parent, const QString& proposedName,
                                                      const QStringList& nameFilters,
                                                      bool confirmOverwrite) {
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent);
    useQtDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    return runFileDialog(dialog, proposedName, nameFilters);
}

void QtFilePrompts::warn(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, QStringLiteral("Vorunda"), message);
}

} // namespace vorunda
