#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace lang {

// Translations of the grid suite's own texts, read from an INI file: each
// section is one language (in file order) holding "Name=translated text"
// lines for the suite's resource strings. Inactive, it gives the built-in
// texts.
class Localizer {
public:
    // Loads a file; throws std::runtime_error when it exists but cannot be
    // read. Loading does not activate.
    void loadFromFile(const QString& path);
    // Loads the content of such a file: UTF-8 when it decodes cleanly, else
    // the Windows code page of the suite's files. Any content loads.
    void loadFromData(const QByteArray& raw);
    QStringList languages() const;
    // Selects a language by 0-based index; an index past the end selects the
    // only language when the file defines just one.
    void setLanguageIndex(int index);
    int languageIndex() const { return m_index; }
    void setActive(bool on) { m_active = on; }
    bool active() const { return m_active; }

    // The active translation of a resource string, or `builtIn`.
    QString text(const QString& name, const QString& builtIn) const;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> m_languages;
    int m_index = -1;
    bool m_active = false;
};

} // namespace lang
