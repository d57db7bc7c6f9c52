#include "files/FilePrompts.h"

#include "files/NameOnlyIconProvider.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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
                                     const QStringList& nameFilters, qsizetype filterIndex = 0) {
    dialog.setNameFilters(nameFilters);
    if (filterIndex > 0 && filterIndex < nameFilters.size()) {
        dialog.selectNameFilter(nameFilters[filterIndex]);
    }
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
                                                      bool confirmOverwrite,
                                                      qsizetype& filterIndex) {
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent);
    useQtDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    std::optional<QString> chosen = runFileDialog(dialog, proposedName, nameFilters, filterIndex);
    if (chosen) {
        filterIndex = qMax<qsizetype>(nameFilters.indexOf(dialog.selectedNameFilter()), 0);
    }
    return chosen;
}

void QtFilePrompts::warn(QWidget* parent, const QString& message) {
    QMessageBox::warning(parent, QStringLiteral("Vorunda"), message);
}

SaveChangesAnswer QtFilePrompts::askSaveChanges(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vorunda"), question,
                    QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("保存する(&S)"), QMessageBox::AcceptRole);
    QPushButton* dontSave =
        box.addButton(QStringLiteral("保存しない(&N)"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    // Enter saves; Escape and the close box cancel, so that no key pressed by
    // chance lets the changes go.
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save) {
        return SaveChangesAnswer::Save;
    }
    if (box.clickedButton() == dontSave) {
        return SaveChangesAnswer::DontSave;
    }
    return SaveChangesAnswer::Cancel;
}

} // namespace vorunda
