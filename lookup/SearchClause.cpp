/*
 * Writes a lookup's filter and ordering into its statement lines between the marker comments, with
 * the search value bound to a parameter rather than written in. filterLine builds the line and its
 * value, applySearch places it with applyFilter and binds the value, and applySort rewrites the
 * tail after the ORDER BY marker.
 */
#include "SearchClause.h"

#include "db/dataset/Query.h"

namespace lookup {

namespace {

// Index of the last line containing `marker`; 0 when none does (the
// framework's convention, on which the edits below rely).
int lastLineWith(const db::SqlLines& sql, const QString& marker)
{
    int found = 0;
    for (int i = 0; i < sql.count(); ++i)
        if (sql.at(i).contains(marker))
            found = i;
    return found;
}

} // namespace

QString sqlStringLiteral(const QString& text)
{
    QString body = text;
    // Example: O'Neil becomes 'O''Neil'.
    body.replace(u'\'', QStringLiteral("''"));
    return u'\'' + body + u'\'';
}

QString sqlQuotedIdentifier(const QString& name)
{
    QString body = name;
    body.replace(u'"', QStringLiteral("\"\""));
    return u'"' + body + u'"';
}

QString Predicado(const QString& operador, const QString& valor)
{
    const QString w = valor.trimmed();
    // Example: " ab " with "Contendo" gives LIKE '%ab%' followed by one blank.
    if (operador == u"Contendo")
        return QStringLiteral("LIKE ") + sqlStringLiteral(u'%' + w + u'%') + u' ';
    if (operador == u"Iniciado")
        return QStringLiteral("LIKE ") + sqlStringLiteral(w + u'%') + u' ';
    if (operador == u"Finalizado")
        return QStringLiteral("LIKE ") + sqlStringLiteral(u'%' + w) + u' ';
    return operador + u' ' + sqlStringLiteral(w) + u' ';
}

SearchFilter filterLine(const QString& fieldName, const QString& operador, const QString& typed, CaseOption caseOption)
{
    const QString column = sqlQuotedIdentifier(fieldName);
    QString expression;
    QString value;
    // The case option converts both sides the same way, so the field and the value are compared in
    // the same letter case.
    switch (caseOption) {
    case CaseOption::Maiusculas:
        expression = QStringLiteral("UPPER(") + column + u')';
        value = typed.toUpper();
        break;
    case CaseOption::Minusculas:
        expression = QStringLiteral("LOWER(") + column + u')';
        value = typed.toLower();
        break;
    case CaseOption::Identico:
        expression = column;
        value = typed;
        break;
    }
    const QString w = value.trimmed();
    const QString param = u':' + QString::fromUtf16(kSearchParam) + u' ';
    if (operador == u"Contendo")
        return {QStringLiteral("WHERE ") + expression + QStringLiteral(" LIKE ") + param, u'%' + w + u'%'};
    if (operador == u"Iniciado")
        return {QStringLiteral("WHERE ") + expression + QStringLiteral(" LIKE ") + param, w + u'%'};
    if (operador == u"Finalizado")
        return {QStringLiteral("WHERE ") + expression + QStringLiteral(" LIKE ") + param, u'%' + w};
    // Example: field Nome, ">=", Maiusculas, typed "ab" gives WHERE UPPER("Nome") >=
    // :PESQUISA_VALOR, with the value AB.
    return {QStringLiteral("WHERE ") + expression + u' ' + operador + u' ' + param, w};
}

void applySearch(db::Query& query, const SearchFilter& filter)
{
    applyFilter(query.sql(), filter.line);
    // The binding comes after the text change because the parameter exists only once the new
    // filter line holds it.
    query.paramByName(QString::fromUtf16(kSearchParam)).setAsString(filter.value);
}

void applyFilter(db::SqlLines& sql, const QString& line)
{
    const QString whereMarker = QString::fromUtf16(kWhereMarker);
    const int iW = lastLineWith(sql, whereMarker);
    const int iO = lastLineWith(sql, QString::fromUtf16(kOrderByMarker));
    QStringList lines = sql.lines();
    // Example: [select, WHERE marker, old filter, ORDER marker, order] gives iW=1 and iO=3, so two
    // lines are removed and the inserts leave [select, WHERE marker, new line, ORDER marker,
    // order].
    if (iO > iW)
        lines.remove(iW, iO - iW);
    lines.insert(iW, whereMarker);
    lines.insert(iW + 1, line);
    sql.setLines(lines);
}

void applySort(db::SqlLines& sql, const QString& fieldName)
{
    const QString orderMarker = QString::fromUtf16(kOrderByMarker);
    QStringList lines = sql.lines();
    // Truncating to the marker's index drops the marker and everything after it. With no marker
    // the index is 0, so the whole statement is cleared.
    lines.resize(lastLineWith(sql, orderMarker));
    lines << orderMarker << QStringLiteral("ORDER BY ") + sqlQuotedIdentifier(fieldName);
    sql.setLines(lines);
}

QString wordSearchPattern(const QString& text, SearchMode mode)
{
    const QString t = text.toUpper().trimmed();
    switch (mode) {
    case SearchMode::IniciadoPor:
        return t + u'%';
    case SearchMode::FinalizadoPor:
        return u'%' + t;
    case SearchMode::Conteudo:
        break;
    }
    return u'%' + t + u'%';
}

} // namespace lookup
