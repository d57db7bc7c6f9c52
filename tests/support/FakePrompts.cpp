/*
 * Answers the file dialogs and message boxes from the public queues and records every request in
 * asked, warnings and the question lists, so a test queues its answers before a command and checks
 * what was asked after it.
 */
#include "tests/support/FakePrompts.h"

namespace vorunda::test {

std::optional<QString> FakePrompts::askOpenFileName(QWidget*, const QString& proposedName,
                                                    const QStringList& nameFilters) {
    // An Open request records no folder, no overwrite confirmation and type index 0.
    asked.push_back({false, proposedName, nameFilters, false, 0, QString()});
    return nextAnswer();
}

std::optional<QString> FakePrompts::askSaveFileName(QWidget*, const QString& proposedName,
                                                    const QString& folder,
                                                    const QStringList& nameFilters,
                                                    bool confirmOverwrite, qsizetype& filterIndex) {
    // The type index recorded is the one shown before the answer; a dialog closed without a choice
    // leaves both filterIndex and chosenFilters untouched.
    asked.push_back({true, proposedName, nameFilters, confirmOverwrite, filterIndex, folder});
    std::optional<QString> answer = nextAnswer();
    if (answer && !chosenFilters.empty()) {
        filterIndex = chosenFilters.front();
        chosenFilters.pop_front();
    }
    return answer;
}

void FakePrompts::warn(QWidget*, const QString& message) {
    warnings << message;
}

SaveChangesAnswer FakePrompts::askSaveChanges(QWidget*, const QString& question) {
    // The question is recorded even when no answer is queued.
    saveChangesQuestions << question;
    if (saveChangesAnswers.empty()) {
        return SaveChangesAnswer::DontSave;
    }
    const SaveChangesAnswer answer = saveChangesAnswers.front();
    saveChangesAnswers.pop_front();
    return answer;
}

bool FakePrompts::askOverwrite(QWidget*, const QString& question) {
    overwriteQuestions << question;
    if (overwriteAnswers.empty()) {
        return true;
    }
    const bool answer = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return answer;
}

std::optional<QString> FakePrompts::nextAnswer() {
    if (answers.empty()) {
        return std::nullopt;
    }
    // A queued std::nullopt is taken like any other answer: it closes one dialog without a choice,
    // and the next dialog gets the answer after it.
    const std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace vorunda::test
