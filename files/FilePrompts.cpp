#include "files/FilePrompts.h"

#include "files/NameOnlyIconProvider.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <initializer_list>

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

struct BoxButton {
    QString caption;
    QMessageBox::ButtonRole role;
};

// Asks `question` in a warning box titled as the window, with `buttons` in
// their order. Enter presses the button at `defaultIndex`; Escape and the
// close box press the last one. Returns the index of the button pressed.
qsizetype askWarning(QWidget* parent, const QString& question,
                     std::initializer_list<BoxButton> buttons, qsizetype defaultIndex) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vorunda"), question,
                    QMessageBox::NoButton, parent);
    QList<QPushButton*> added;
    for (const BoxButton& button : buttons) {
        added.append(box.addButton(button.caption, button.role));
    }
    box.setDefaultButton(added[defaultIndex]);
    box.setEscapeButton(added.last());
    box.exec();
    return added.indexOf(box.clickedButton());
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
    // Enter saves; Escape and the close box cancel, so that no key pressed by
    // chance lets the changes go.
    switch (askWarning(parent, question,
                       {{QStringLiteral("保存する(&S)"), QMessageBox::AcceptRole},
                        {QStringLiteral("保存しない(&N)"), QMessageBox::DestructiveRole},
                        {QStringLiteral("キャンセル"), QMessageBox::RejectRole}},
                       0)) {
    case 0:
        return SaveChangesAnswer::Save;
    case 1:
        return SaveChangesAnswer::DontSave;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

bool QtFilePrompts::askOverwrite(QWidget* parent, const QString& question) {
    // What is lost cannot come back: only a deliberate click overwrites.
    return askWarning(parent, question,
                      {{QStringLiteral("上書きする(&O)"), QMessageBox::DestructiveRole},
                       {QStringLiteral("キャンセル"), QMessageBox::RejectRole}},
                      1) == 0;
}

} // namespace vorunda
