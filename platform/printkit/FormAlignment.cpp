/*
 * Applies a form alignment to a document and keeps alignments per queue and layout in INI
 * settings. alignDocument builds a shifted copy of the document, trimming or dropping texts that
 * leave the form and writing a Portuguese warning for each one. parseOffset reads an offset the
 * user typed. AlignmentStore turns a queue and layout into a settings group and clamps each value
 * it reads to the accepted limits. It writes only after checking that no file read before the
 * writable one holds the value.
 */
#include "FormAlignment.h"

#include <algorithm>
#include <cmath>

namespace printkit {

namespace {

// Width of a pitch's character in 1/120 inch (condensed pica is 7).
int width120(Pitch pitch)
{
    // Rounded to whole 1/120 inch: 10 cpi gives 12, 12 cpi gives 10, 17 cpi gives 7 (3.5/60 × 120)
    // and 20 cpi gives 6.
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
    // A form length of 0 keeps the layout's line count, and every later range check uses this
    // result.
    if (a.formLength > 0)
        out.document.format.lines = a.formLength;
    const int lines = out.document.format.lines;
    const int columns = out.document.format.columns;
    // The column offset counts columns of the layout's default pitch, so a shift is measured in
    // that pitch's width, whatever the text's own pitch.
    const int columnWidth = width120(document.format.defaultPitch);

    for (size_t p = 0; p < document.pages.size(); ++p) {
        Page page;
        for (const PlacedText& original : document.pages[p].texts()) {
            // This check uses the layout's own line count, not the aligned one, so a text the
            // unaligned job would not print is dropped without a warning.
            if (original.line > document.format.lines)
                continue;  // never printed in the first place
            PlacedText t = original;
            t.line += a.lines;
            t.column += a.columns;
            // The warning gives the text's page (1-based) and its position before the shift, as
            // the layout states it.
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
                // A text with nothing left after the cut is dropped like one off the form; an
                // empty text pushed left of column 1 always ends here.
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
        // A page is kept even when all its texts were left out, so page numbers still match the
        // layout.
        out.document.pages.push_back(std::move(page));
    }
    return out;
}

bool parseOffset(const QString& text, FormAlignment* alignment)
{
    // Exactly one comma is required: "3, -2" gives 3 lines down and 2 columns left, while "3" or
    // "1,2,3" fails.
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return false;
    bool okLines = false;
    bool okColumns = false;
    const int lines = parts[0].trimmed().toInt(&okLines);
    const int columns = parts[1].trimmed().toInt(&okColumns);
    // Values out of range fail instead of being clamped, and *alignment is changed only on
    // success.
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
    // An empty queue becomes "-" so the key keeps its three parts; for example, queue "a/b" and
    // layout "fretes" give "Alinhamento/a_b/fretes".
    return QStringLiteral("Alinhamento/%1/%2").arg(q.isEmpty() ? QStringLiteral("-") : q, l);
}

bool noFile(QString* error)
{
    if (error)
        *error = QStringLiteral(u"nenhum arquivo de configuração para guardar o ajuste");
    return false;
}

}  // namespace

AlignmentStore::AlignmentStore(fileio::SettingsFiles files) : m_files(std::move(files)) {}

// An empty path gives no file to read and no writable file, so every write fails through noFile.
AlignmentStore::AlignmentStore(const QString& path) : m_files{path.isEmpty() ? QStringList() : QStringList{path}, path}
{}

FormAlignment AlignmentStore::alignment(const QString& queue, const QString& layout) const
{
    FormAlignment a;
    const QString key = pairKey(queue, layout);
    auto number = [&](const QString& name, int low, int high) {
        // A missing or non-numeric value reads as 0, and the result is then clamped: a stored 150
        // becomes 99, and a negative form length becomes 0.
        return std::clamp(fileio::readSetting(m_files, key + name).toInt(), low, high);
    };
    a.lines = number(QStringLiteral("/Linhas"), -maxAlignmentOffset, maxAlignmentOffset);
    a.columns = number(QStringLiteral("/Colunas"), -maxAlignmentOffset, maxAlignmentOffset);
    a.formLength = number(QStringLiteral("/Comprimento"), 0, maxFormLength);
    return a;
}

bool AlignmentStore::setAlignment(const QString& queue, const QString& layout, const FormAlignment& a,
                                  QString* error)
{
    if (m_files.writable.isEmpty())
        return noFile(error);
    const QString key = pairKey(queue, layout);
    // If any of the three values is held in a file read before the writable one, the whole change
    // is refused and nothing is written.
    for (const char* name : {"/Linhas", "/Colunas", "/Comprimento"})
        if (const QString fixedIn = fileio::settingShadowedBy(m_files, key + QLatin1String(name)); !fixedIn.isEmpty()) {
            if (error)
                *error = QStringLiteral(u"o ajuste da fila %1 está fixado em %2").arg(queue, fixedIn);
            return false;
        }
    // Zeros are written too, so saving a null alignment stores explicit zeros rather than removing
    // the group.
    return fileio::setIniValues(m_files.writable,
                                {{key + QStringLiteral("/Linhas"), QString::number(a.lines)},
                                 {key + QStringLiteral("/Colunas"), QString::number(a.columns)},
                                 {key + QStringLiteral("/Comprimento"), QString::number(a.formLength)}},
                                error);
}

QString AlignmentStore::lastQueue(const QString& layout) const
{
    // This key sits in its own group per layout, apart from the alignment keys, and the layout
    // name is used as given.
    return fileio::readSetting(m_files, QStringLiteral("Impressao/%1/UltimaFila").arg(layout)).toString();
}

bool AlignmentStore::setLastQueue(const QString& layout, const QString& queue, QString* error)
{
    if (m_files.writable.isEmpty())
        return noFile(error);
    return fileio::setIniValues(m_files.writable, {{QStringLiteral("Impressao/%1/UltimaFila").arg(layout), queue}},
                                error);
}

}  // namespace printkit
