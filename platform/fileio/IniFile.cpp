/*
 * Reads layered INI settings through QSettings and changes them by editing the file's text lines.
 * readSetting and settingShadowedBy walk readOrder in turn, opening each existing file with
 * QSettings. setIniValues loads the target as UTF-8 lines and tracks sections with sectionOf and
 * keys with keyOf. For each pair it replaces, inserts or appends one line built by escapedKey and
 * escapedValue. It then writes the whole text through ReplacingFile, after making the folder.
 */
#include "IniFile.h"

#include "ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace fileio {

namespace {

// A key as QSettings writes it in an INI file: '/' becomes '\', letters,
// digits, '_', '-' and '.' stay, anything else is %XX (or %UXXXX).
QString escapedKey(const QString& key)
{
    // Each UTF-16 unit is handled on its own, e.g. "a b/c" gives "a%20b\c", é (0xE9) gives "%E9",
    // and toUpper only affects the hex digits and the U.
    QString out;
    for (const QChar ch : key) {
        const char16_t c = ch.unicode();
        if (c == u'/')
            out += u'\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                 || c == u'-' || c == u'.')
            out += ch;
        else if (c <= 0xFF)
            out += QStringLiteral("%%1").arg(int(c), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%U%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// A value as QSettings reads it back: plain when that is unambiguous, else
// quoted with its quotes, backslashes and control characters escaped.
QString escapedValue(const QString& value)
{
    // An empty value, one starting with '@', and one with a leading or trailing space always take
    // the quoted form.
    bool plain = !value.isEmpty() && !value.startsWith(u'@') && !value.startsWith(u' ') && !value.endsWith(u' ');
    // Any character outside letters, digits and " _-.+:/" forces quoting, so "a,b" is written as
    // "a,b" in quotes and is not read back as a list.
    for (const QChar ch : value)
        if (!(ch.isLetterOrNumber() || QStringLiteral(" _-.+:/").contains(ch)))
            plain = false;
    if (plain)
        return value;
    QString out = QStringLiteral("\"");
    // E.g. a tab becomes \t, a double quote \", and the control character 0x01 becomes \x01.
    for (const QChar ch : value) {
        if (ch == u'"' || ch == u'\\')
            out += u'\\', out += ch;
        else if (ch == u'\n')
            out += QStringLiteral("\\n");
        else if (ch == u'\t')
            out += QStringLiteral("\\t");
        else if (ch.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(int(ch.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out + u'"';
}

// The section a line opens, or a null string for any other line.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

// The key a "key = value" line sets, or a null string (comment, blank, section).
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || t.startsWith(u'['))
        return {};
    const qsizetype eq = t.indexOf(u'=');
    // eq > 0 rejects a line that starts with '='. The key is the text before the first '=', so "a
    // = b=c" gives "a".
    return eq > 0 ? t.left(eq).trimmed() : QString();
}

}  // namespace

QVariant readSetting(const SettingsFiles& files, const QString& key)
{
    // The first existing file that contains the key wins, even when its value there is empty. An
    // empty path or a missing file is skipped before QSettings sees it.
    for (const QString& path : files.readOrder) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        const QSettings ini(path, QSettings::IniFormat);
        if (ini.contains(key))
            return ini.value(key);
    }
    return {};
}

QString settingShadowedBy(const SettingsFiles& files, const QString& key)
{
    for (const QString& path : files.readOrder) {
        // Files after the writable one never shadow it. If writable is not in readOrder, the first
        // file holding the key is returned.
        if (path == files.writable)
            return {};
        if (!path.isEmpty() && QFileInfo(path).isFile() && QSettings(path, QSettings::IniFormat).contains(key))
            return path;
    }
    return {};
}

bool setIniValues(const QString& path, const QList<std::pair<QString, QString>>& values, QString* error)
{
    // error may be null, and then only false is returned.
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("não foi possível gravar %1: %2").arg(path, why);
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("nenhum arquivo de configuração"));
    QStringList lines;
    QFile in(path);
    // A missing file starts as no lines and is created. An existing file that cannot be read stops
    // the call before anything is written.
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return fail(in.errorString());
        const QString text = QString::fromUtf8(in.readAll());
        if (in.error() != QFileDevice::NoError)
            return fail(in.errorString());
        // Dropping one trailing empty entry and each '\r' lets a final newline and CRLF lines be
        // read. The file is always written back with '\n' endings.
        lines = text.split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString& l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
    }

    // Pairs are applied in order to the same lines, so a later pair for the same key overwrites
    // the line an earlier one set.
    for (const auto& [fullKey, value] : values) {
        const qsizetype slash = fullKey.indexOf(u'/');
        // E.g. "Janela/x" goes to section "Janela" with key "x", and "Tema" goes to [General].
        const QString section = slash < 0 ? QStringLiteral("General") : escapedKey(fullKey.left(slash));
        const QString key = escapedKey(slash < 0 ? fullKey : fullKey.mid(slash + 1));
        const QString entry = key + u'=' + escapedValue(value);
        QString current;
        qsizetype lastOfSection = -1;  // the section's header or its last entry
        bool done = false;
        // A section that appears twice is treated as one. Only the first line with the key is
        // replaced, and lastOfSection ends at the last nonblank line of the last occurrence.
        for (qsizetype i = 0; i < lines.size() && !done; ++i) {
            if (const QString s = sectionOf(lines[i]); !s.isNull()) {
                current = s;
                if (current == section)
                    lastOfSection = i;
                continue;
            }
            if (current != section)
                continue;
            // The escaped key is compared with the trimmed text before '=', so "x = 1" matches. A
            // hand-written key only matches when it uses the same escaping.
            if (keyOf(lines[i]) == key) {
                lines[i] = entry;
                done = true;
            } else if (!lines[i].trimmed().isEmpty()) {
                lastOfSection = i;
            }
        }
        if (done)
            continue;
        if (lastOfSection >= 0) {
            lines.insert(lastOfSection + 1, entry);
        } else {
            // A new section is set apart from nonblank text by one blank line. In an empty file
            // its header becomes the first line.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << QStringLiteral("[%1]").arg(section) << entry;
        }
    }

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("a pasta não pôde ser criada"));
    ReplacingFile out(path);
    // The text reaches path only through commit(). A failure in open, write or commit goes to fail
    // with ReplacingFile's reason.
    if (!out.open() || !out.write((lines.join(u'\n') + u'\n').toUtf8()) || !out.commit())
        return fail(out.errorString());
    return true;
}

}  // namespace fileio
