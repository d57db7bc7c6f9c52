#include "tests/support/FakePrompts.h"

namespace vorunda::test {

std::optional<QString> FakePrompts::askOpenFileName(QWidget*, const QString& proposedName,
                                                    const QStringList& nameFilters) {
    asked.push_back({false, proposedName, nameFilters, false});
    return nextAnswer();
}

std::optional<QString> FakePrompts::askSaveFileName(QWidget*, const QString& proposedName,
                                                    const QStringList& nameFilters,
                                                    bool confirmOverwrite) {
    asked.push_back({true, proposedName, nameFilters, confirmOverwrite});
    return nextAnswer();
}

void FakePrompts::warn(QWidget*, const QString& message) {
    warnings << message;
}

std::optional<QString> FakePrompts::nextAnswer() {
    if (answers.empty()) {
        return std::nullopt;
    }
    const std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace vorunda::test
