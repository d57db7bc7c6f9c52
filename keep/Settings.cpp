/*
 * Reads the settings file once into a map from "group/key" to its text and writes the whole map
 * back on each change. The constructor passes the file's bytes to parse. flag looks values up in
 * the map. setFlag changes the map first and then rewrites the file from text of the whole map, so
 * the file always holds every value this object has, not just the last one set.
 */
#include "keep/Settings.h"

#include "keep/SmallFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vorunda {

namespace {

// A key before any group line, or after an empty "[]", is dropped. A repeated key keeps its last
// value. For example, "[view]" then " grid = true " gives "view/grid" as "true".
QMap<QString, QString> parse(const QByteArray& bytes) {
    QMap<QString, QString> values;
    QString group;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals).trimmed();
        // equals is -1 without '=' and 0 for a line starting with it, and both are skipped.
        if (equals <= 0 || group.isEmpty() || key.contains(u'/')) {
            continue; // not a line these settings write
        }
        values.insert(group + u'/' + key, line.mid(equals + 1).trimmed());
    }
    return values;
}

// QMap walks its keys in sorted order, which keeps each group's keys together, so every group's
// header is written once.
QByteArray text(const QMap<QString, QString>& values) {
    QByteArray bytes;
    QString group;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        const qsizetype slash = entry.key().indexOf(u'/');
        const QString entryGroup = entry.key().left(slash);
        if (entryGroup != group) {
            group = entryGroup;
            bytes += (bytes.isEmpty() ? "[" : "\n[") + group.toUtf8() + "]\n";
        }
        bytes += entry.key().mid(slash + 1).toUtf8() + '=' + entry.value().toUtf8() + '\n';
    }
    return bytes;
}

} // namespace

Settings::Settings(QString file) : file_(std::move(file)) {
    if (file_.isEmpty()) {
        return;
    }
    // An unreadable or refused file leaves the map empty, so every flag gives its fallback.
    if (const std::optional<QByteArray> bytes = readSmallFile(file_, MAX_BYTES, Links::Follow)) {
        values_ = parse(*bytes);
    }
}

QString Settings::standardFile() {
    QString name = QCoreApplication::applicationName() + QStringLiteral(".conf");
    // With organization "org" and application "app", the file is "org/app.conf" in the settings
    // folder.
    if (!QCoreApplication::organizationName().isEmpty()) {
        name = QCoreApplication::organizationName() + u'/' + name;
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(name);
}

// Only the exact lowercase words count: "True" or "1" gives the fallback.
bool Settings::flag(const QString& key, bool fallback) const {
    const QString value = values_.value(key);
    if (value == QStringLiteral("true")) {
        return true;
    }
    if (value == QStringLiteral("false")) {
        return false;
    }
    return fallback;
}

bool Settings::setFlag(const QString& key, bool value) {
    values_.insert(key, value ? QStringLiteral("true") : QStringLiteral("false"));
    if (file_.isEmpty()) {
        return false;
    }
    // A folder that cannot be made leaves nothing to write into.
    const QString folder = QFileInfo(file_).path();
    return QDir().mkpath(folder) && writeSmallFile(file_, text(values_), Links::Follow);
}

} // namespace vorunda
