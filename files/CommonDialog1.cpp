/*
 * Shows the Open and Save As dialogs through the replaceable prompts object and writes the chosen
 * path back into the public fields. The filter in the component's "|" syntax is first turned into
 * Qt name filters by nameFiltersOf. Warnings and questions are passed straight to the prompts.
 */
#include "files/CommonDialog1.h"

namespace vorunda {

// The real Qt prompts until setPrompts replaces them.
CommonDialog1::CommonDialog1() : prompts_(std::make_unique<QtFilePrompts>()) {}

CommonDialog1::~CommonDialog1() = default;

bool CommonDialog1::showOpen(QWidget* parent) {
    const std::optional<QString> chosen =
        prompts_->askOpenFileName(parent, fileName, nameFiltersOf(filter));
    // Nothing chosen: fileName keeps its value.
    if (!chosen) {
        return false;
    }
    fileName = *chosen;
    return true;
}

bool CommonDialog1::showSave(QWidget* parent) {
    const bool confirmOverwrite = (options & OVERWRITE_PROMPT) != 0;
    // filterIndex counts from 1, the prompts from 0: filterIndex 2 is passed as 1, and a returned
    // 0 becomes 1 again.
    qsizetype index = filterIndex - 1;
    const std::optional<QString> chosen = prompts_->askSaveFileName(
        parent, fileName, initialFolder, nameFiltersOf(filter), confirmOverwrite, index);
    if (!chosen) {
        return false;
    }
    fileName = *chosen;
    // Written back only after a choice, so a cancelled dialog leaves the selected type as it was.
    filterIndex = static_cast<int>(index) + 1;
    return true;
}

void CommonDialog1::warn(QWidget* parent, const QString& message) {
    prompts_->warn(parent, message);
}

SaveChangesAnswer CommonDialog1::askSaveChanges(QWidget* parent, const QString& question) {
    return prompts_->askSaveChanges(parent, question);
}

bool CommonDialog1::askOverwrite(QWidget* parent, const QString& question) {
    return prompts_->askOverwrite(parent, question);
}

void CommonDialog1::setPrompts(std::unique_ptr<FilePrompts> prompts) {
    prompts_ = std::move(prompts);
}

QStringList CommonDialog1::nameFiltersOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList nameFilters;
    // Pairs of description and pattern; a description left without a pattern
    // is dropped, as it selects nothing.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // Empty patterns are skipped: "*.png;;*.jpg" gives two.
        const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QString listed = QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
        // Qt reads the patterns from the parentheses, apart by blanks only.
        const QString listedWithSemicolons =
            QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(';')));
        // "Pics (*.png)" with "*.png" is kept as it is.
        if (description.endsWith(listed)) {
            nameFilters << description;
        } else if (description.endsWith(listedWithSemicolons)) {
            // "Pics (*.png;*.jpg)" becomes "Pics (*.png *.jpg)".
            nameFilters << description.chopped(listedWithSemicolons.size()) + listed;
        } else if (description.isEmpty()) {
            nameFilters << listed;
        } else {
            // "Pics" with "*.png" gives "Pics (*.png)".
            nameFilters << QStringLiteral("%1 %2").arg(description, listed);
        }
    }
    return nameFilters;
}

} // namespace vorunda
