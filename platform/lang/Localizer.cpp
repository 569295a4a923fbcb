/*
 * loadFromData parses the INI content into one name-to-text table per section, in file order, and
 * resets the selection. Text lookups use the selected table only while the localizer is active and
 * an index is selected.
 */
#include "Localizer.h"

#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace lang {

void Localizer::loadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo de traduções \"%1\": %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
    const QByteArray raw = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo de traduções \"%1\": %2")
                                     .arg(path, f.errorString())
                                     .toStdString());
    loadFromData(raw);
}

void Localizer::loadFromData(const QByteArray& raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString content = utf8.decode(raw);
    // On any UTF-8 error, the whole content is decoded again as Latin-1.
    if (utf8.hasError())
        content = QString::fromLatin1(raw);
    std::vector<Language> languages;
    for (QString line : content.split(u'\n')) {
        // Trimming also strips the '\r' of CRLF line endings.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            languages.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        // Lines without '=', lines with an empty name, and lines before the first section are
        // dropped.
        if (eq <= 0 || languages.empty())
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // A single pair of surrounding quotes is removed; a lone '"' stays as it is.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // A name repeated in a section keeps its last value.
        languages.back().texts.insert(line.left(eq).trimmed(), value);
    }
    m_languages = std::move(languages);
    // A new load clears the selection, so setLanguageIndex must be called again.
    m_index = -1;
}

QStringList Localizer::languages() const
{
    QStringList names;
    for (const auto& l : m_languages)
        names << l.name;
    return names;
}

void Localizer::setLanguageIndex(int index)
{
    // With exactly one language, any index, even a negative one, selects it.
    if (m_languages.size() == 1)
        index = 0;
    m_index = index >= 0 && index < int(m_languages.size()) ? index : -1;
}

QString Localizer::text(const QString& name, const QString& builtIn) const
{
    if (!m_active || m_index < 0)
        return builtIn;
    // A name missing from the selected language falls back to `builtIn`.
    return m_languages[m_index].texts.value(name, builtIn);
}

} // namespace lang
