#include "files/NameOnlyIconProvider.h"

#include <QMimeDatabase>

namespace vorunda {

namespace {

// The type that the name's extension suggests, without looking inside.
QMimeType typeByName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (info.isRoot()) {
        return icon(Drive);
    }
    if (info.isDir()) {
        return icon(Folder);
    }
    if (info.isFile()) {
        const QIcon themed = QIcon::fromTheme(typeByName(info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }
    return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (info.isRoot() || info.isDir() || !info.isFile()) {
        // Folders, drives and the entries that are neither (pipes, devices,
        // sockets, broken links) keep Qt's own words: for those it does not
        // read.
        return QFileIconProvider::type(info);
    }
    const QMimeType byName = typeByName(info);
    return byName.comment().isEmpty() ? byName.name() : byName.comment();
}

} // namespace vorunda
