#pragma once

#include <QMap>
#include <QString>

namespace vorunda {

// The program's few settings: choices of the user's kept from one run to the
// next, in a small text file of "[group]" lines and "key=value" lines (keys
// here are "group/key"). A convenience, never a danger: the file is read once,
// when the settings are made, and only when it is a regular file of at most
// MAX_BYTES; anything odd about it (a folder, a named pipe, a device, a link
// to one of them or to nothing, a huge file, lines that make no sense) gives
// the defaults. A choice holds for the session from the moment it is set,
// whether or not the file could be written; the whole file is then written
// atomically, without any lock to wait for, and never in place of anything
// but a regular file. Two programs that set a choice at once each write
// their own whole file, and the last one stays.
class Settings {
public:
    // A settings file is a few lines; anything much larger is no settings file.
    static constexpr qint64 MAX_BYTES = 64 * 1024;

    // The settings kept in `file`; with an empty name, for the session only.
    explicit Settings(QString file);

    // The user's settings file: in the desktop's folder for settings, under
    // the organization's and the application's names.
    static QString standardFile();

    // The choice under `key`, or `fallback` when there is none that reads as
    // "true" or "false".
    bool flag(const QString& key, bool fallback) const;
    // Sets the choice for the session and writes it to the file if it can.
    // False when the file was not written.
    bool setFlag(const QString& key, bool value);

private:
    QString file_;
    QMap<QString, QString> values_; // "group/key" to its text
};

} // namespace vorunda
