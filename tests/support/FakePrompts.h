#pragma once

#include "files/FilePrompts.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace vorunda::test {

// Stands in for the dialogs and the message box: answers from a queue and
// keeps what the commands proposed and what they told the user.
class FakePrompts : public FilePrompts {
public:
    struct Asked {
        bool save = false;
        QString proposedName;
        QStringList nameFilters;
        bool confirmOverwrite = false;
    };

    std::deque<std::optional<QString>> answers; // std::nullopt: closed without a choice
    std::vector<Asked> asked;
    QStringList warnings;

    std::optional<QString> askOpenFileName(QWidget*, const QString& proposedName,
                                           const QStringList& nameFilters) override;
    std::optional<QString> askSaveFileName(QWidget*, const QString& proposedName,
                                           const QStringList& nameFilters,
                                           bool confirmOverwrite) override;
    void warn(QWidget*, const QString& message) override;

private:
    // The next answer; a dialog with none left is closed without a choice.
    std::optional<QString> nextAnswer();
};

} // namespace vorunda::test
