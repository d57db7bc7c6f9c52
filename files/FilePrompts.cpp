#include "files/FilePrompts.h"

#include "files/NameOnlyIconProvider.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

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

// The extension of a type's first pattern ("*.bmp" gives "bmp"), or none
// when it is no plain extension (all files).
QString extensionOf(const QString& nameFilter) {
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const QString first = nameFilter.mid(open + 1).section(QLatin1Char(' '), 0, 0);
    static const QRegularExpression plainExtension(QStringLiteral("^\\*\\.([A-Za-z0-9]+)\\)?$"));
    const QRegularExpressionMatch match = plainExtension.match(first);
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<QString> runFileDialog(QFileDialog& dialog, const QString& proposedName,
                                     const QStringList& nameFilters, qsizetype filterIndex = 0) {
    dialog.setNameFilters(nameFilters);
    if (filterIndex > 0 && filterIndex < nameFilters.size()) {
        dialog.selectNameFilter(nameFilters[filterIndex]);
    }
    if (dialog.acceptMode() == QFileDialog::AcceptSave) {
        // A name typed without an extension gets the selected type's, and
        // follows the type while the user changes it.
        dialog.setDefaultSuffix(extensionOf(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& nameFilter) {
                             dialog.setDefaultSuffix(extensionOf(nameFilter));
                         });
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
                                                      const QString& folder,
                                                      const QStringList& nameFilters,
                                                      bool confirmOverwrite,
                                                      qsizetype& filterIndex) {
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent);
    useQtDialog(dialog, icons);
    if (!folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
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

bool QtFilePrompts::askOverwrite(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vorunda"), question,
                    QMessageBox::NoButton, parent);
    QPushButton* overwrite =
        box.addButton(QStringLiteral("上書きする(&O)"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    // What is lost cannot come back: only a deliberate click overwrites.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == overwrite;
}

} // namespace vorunda
