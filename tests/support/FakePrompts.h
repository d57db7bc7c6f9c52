#pragma once

#include "files/FilePrompts.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace vorunda::test {

// Stands in for the dialogs and the message boxes: answers from queues and
// keeps what the commands proposed, asked and told the user.
class FakePrompts : public FilePrompts {
public:
    struct Asked {
        bool save = false;
        QString proposedName;
        QStringList nameFilters;
        bool confirmOverwrite = false;
        qsizetype filterIndex = 0; // the type shown selected (Save As)
        QString folder;            // the folder shown (Save As)
    };

    std::deque<std::optional<QString>> answers; // std::nullopt: closed without a choice
    // The type left selected by each Save As that chose a name, 0 the first;
    // with none left, the type shown selected stays.
    std::deque<qsizetype> chosenFilters;
    std::vector<Asked> asked;
    QStringList warnings;
    // The answers to "save the changes?", in turn; with none left, don't save.
    std::deque<SaveChangesAnswer> saveChangesAnswers;
    QStringList saveChangesQuestions; // every such question asked
    // The answers to "overwrite with less?", in turn; with none left, overwrite.
    std::deque<bool> overwriteAnswers;
    QStringList overwriteQuestions; // every such question asked

    std::optional<QString> askOpenFileName(QWidget*, const QString& proposedName,
                                           const QStringList& nameFilters) override;
    std::optional<QString> askSaveFileName(QWidget*, const QString& proposedName,
                                           const QString& folder, const QStringList& nameFilters,
                                           bool confirmOverwrite, qsizetype& filterIndex) override;
    void warn(QWidget*, const QString& message) override;
    SaveChangesAnswer askSaveChanges(QWidget*, const QString& question) override;
    bool askOverwrite(QWidget*, const QString& question) override;

private:
    // The next answer; a dialog with none left is closed without a choice.
    std::optional<QString> nextAnswer();
};

} // namespace vorunda::test
