#pragma once

#include <QFileIconProvider>

namespace vorunda {

// Icons and type texts for the file dialogs, decided from an entry's name and
// kind (folder, file, link, other) alone. Qt's own provider guesses a file's
// type by reading its first bytes, and a read can block for good: /proc/kmsg
// waits for the next kernel message, a named pipe for a writer. The dialog
// lists whatever folder the user types, so it must never open an entry.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

} // namespace vorunda
