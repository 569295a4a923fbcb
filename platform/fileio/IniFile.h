#pragma once

// Settings kept in INI files that people also edit by hand: read in layers
// (the first file that holds a key gives its value) and changed in place,
// line by line, so that comments, blank lines and the order of what is
// there survive every write. The keys are QSettings key paths: the first
// part names the section ("Alinhamento/bruta/Varzelo/Linhas" is the key
// "bruta\Varzelo\Linhas" of section [Alinhamento]), as QSettings reads them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace fileio {

// The files a program's settings come from, in the order they are read, and
// the one its changes go to (it may also stand in the read order, or be
// empty: nothing can be kept).
struct SettingsFiles {
    QStringList readOrder;
    QString writable;
};

// The value of `key` in the first file of `files.readOrder` that holds it;
// an invalid QVariant when none does. Absent or unreadable files are passed over.
QVariant readSetting(const SettingsFiles& files, const QString& key);

// The file of `files.readOrder` before the writable one that holds `key`,
// so that a change written would not be read back; empty when none does.
QString settingShadowedBy(const SettingsFiles& files, const QString& key);

// Sets each key of `values` in the INI file `path`: a line that holds the
// key is replaced, a new key goes after its section's last entry, a new
// section at the end. Every other line stays as it was. The file and its
// folder are created when absent; the file is replaced whole or not at all.
// False, with the reason in *error, when it cannot be read or written.
bool setIniValues(const QString& path, const QList<std::pair<QString, QString>>& values, QString* error);

}  // namespace fileio
