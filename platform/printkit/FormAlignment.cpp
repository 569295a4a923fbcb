#include "FormAlignment.h"

#include <QSettings>

#include <cmath>

namespace printkit {

namespace {

// Width of a pitch's character in 1/120 inch (condensed pica is 7).
int width120(Pitch pitch)
{
    return int(std::lround(cellWidthInches(pitch) * 120.0));
}

QString quoted(const PlacedText& t)
{
    return QStringLiteral("\"%1\"").arg(t.text);
}

}  // namespace

AlignedDocument alignDocument(const Document& document, const FormAlignment& a)
{
    AlignedDocument out;
    out.document.title = document.title;
    out.document.copies = document.copies;
    out.document.format = document.format;
    if (a.formLength > 0)
        out.document.format.lines = a.formLength;
    const int lines = out.document.format.lines;
    const int columns = out.document.format.columns;
    const int columnWidth = width120(document.format.defaultPitch);

    for (size_t p = 0; p < document.pages.size(); ++p) {
        Page page;
        for (const PlacedText& original : document.pages[p].texts()) {
            if (original.line > document.format.lines)
                continue;  // never printed in the first place
            PlacedText t = original;
            t.line += a.lines;
            t.column += a.columns;
            const QString where = QStringLiteral(u"Página %1, linha %2, coluna %3: texto %4")
                                      .arg(p + 1)
                                      .arg(original.line)
                                      .arg(original.column)
                                      .arg(quoted(original));
            if (t.line < 1 || t.line > lines) {
                out.warnings << QStringLiteral(u"%1 sairia do formulário (linha %2) e não será impresso.")
                                    .arg(where)
                                    .arg(t.line);
                continue;
            }
            if (t.column > columns) {
                out.warnings << QStringLiteral(u"%1 sairia do formulário (coluna %2) e não será impresso.")
                                    .arg(where)
                                    .arg(t.column);
                continue;
            }
            if (t.column < 1) {
                // The characters that would stand left of column 1, counted
                // in the text's own pitch, rounded up.
                const int cut120 = (1 - t.column) * columnWidth;
                const int ownWidth = width120(t.pitch);
                const qsizetype lost = (cut120 + ownWidth - 1) / ownWidth;
                if (lost >= t.text.size()) {
                    out.warnings << QStringLiteral(u"%1 sairia do formulário (coluna %2) e não será impresso.")
                                        .arg(where)
                                        .arg(t.column);
                    continue;
                }
                out.warnings << QStringLiteral(u"%1 foi cortado: %2 caractere(s) antes da coluna 1.")
                                    .arg(where)
                                    .arg(lost);
                t.text = t.text.mid(lost);
                t.column = 1;
            }
            page.place(std::move(t));
        }
        out.document.pages.push_back(std::move(page));
    }
    return out;
}

bool parseOffset(const QString& text, FormAlignment* alignment)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return false;
    bool okLines = false;
    bool okColumns = false;
    const int lines = parts[0].trimmed().toInt(&okLines);
    const int columns = parts[1].trimmed().toInt(&okColumns);
    if (!okLines || !okColumns || std::abs(lines) > maxAlignmentOffset || std::abs(columns) > maxAlignmentOffset)
        return false;
    alignment->lines = lines;
    alignment->columns = columns;
    return true;
}

namespace {

// One queue-and-layout pair as a settings group. Slashes would nest groups;
// CUPS queue names never hold one, and a layout name is ours.
QString pairKey(const QString& queue, const QString& layout)
{
    QString q = queue;
    QString l = layout;
    q.replace(u'/', u'_');
    l.replace(u'/', u'_');
    return QStringLiteral("Alinhamento/%1/%2").arg(q.isEmpty() ? QStringLiteral("-") : q, l);
}

bool syncChecked(QSettings& ini, QString* error)
{
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral(u"não foi possível gravar %1").arg(ini.fileName());
        return false;
    }
    return true;
}

bool noFile(QString* error)
{
    if (error)
        *error = QStringLiteral(u"nenhum arquivo de configuração para guardar o ajuste");
    return false;
}

}  // namespace

AlignmentStore::AlignmentStore(QString path) : m_path(std::move(path)) {}

FormAlignment AlignmentStore::alignment(const QString& queue, const QString& layout) const
{
    FormAlignment a;
    if (m_path.isEmpty())
        return a;
    const QSettings ini(m_path, QSettings::IniFormat);
    const QString key = pairKey(queue, layout);
    a.lines = std::clamp(ini.value(key + QStringLiteral("/Linhas"), 0).toInt(), -maxAlignmentOffset,
                         maxAlignmentOffset);
    a.columns = std::clamp(ini.value(key + QStringLiteral("/Colunas"), 0).toInt(), -maxAlignmentOffset,
                           maxAlignmentOffset);
    a.formLength = std::clamp(ini.value(key + QStringLiteral("/Comprimento"), 0).toInt(), 0, maxFormLength);
    return a;
}

bool AlignmentStore::setAlignment(const QString& queue, const QString& layout, const FormAlignment& a,
                                  QString* error)
{
    if (m_path.isEmpty())
        return noFile(error);
    QSettings ini(m_path, QSettings::IniFormat);
    const QString key = pairKey(queue, layout);
    ini.setValue(key + QStringLiteral("/Linhas"), a.lines);
    ini.setValue(key + QStringLiteral("/Colunas"), a.columns);
    ini.setValue(key + QStringLiteral("/Comprimento"), a.formLength);
    return syncChecked(ini, error);
}

QString AlignmentStore::lastQueue(const QString& layout) const
{
    if (m_path.isEmpty())
        return {};
    const QSettings ini(m_path, QSettings::IniFormat);
    return ini.value(QStringLiteral("Impressao/%1/UltimaFila").arg(layout)).toString();
}

bool AlignmentStore::setLastQueue(const QString& layout, const QString& queue, QString* error)
{
    if (m_path.isEmpty())
        return noFile(error);
    QSettings ini(m_path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Impressao/%1/UltimaFila").arg(layout), queue);
    return syncChecked(ini, error);
}

}  // namespace printkit
