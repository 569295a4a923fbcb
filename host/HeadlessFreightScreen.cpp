/*
 * Gives the widgetless freight screen its two queries on "Data_Base", the screen's print design
 * and list handlers, and fills its filter and selection fields from document numbers.
 * filtrarPorNumeros asks the database for the company and issue period of the numbers and writes
 * the filters, so the list opened afterwards holds them. selecionarPorNumero reads the rows of the
 * open list and picks those of the numbers, so it is called after the list is open.
 */
#include "HeadlessFreightScreen.h"

#include "FretesStatements.h"

#include "printkit/FreightScreenDesign.h"

#include <QMultiHash>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace host {

HeadlessFreightScreen::HeadlessFreightScreen()
    : m_fretes(QStringLiteral("Data_Base")), m_propriedade(QStringLiteral("Data_Base"))
{
    m_fretes.sql().setLines(fretesSql());
    m_propriedade.sql().setLines(propriedadeRuralSql());
    printkit::applyFreightScreenDesign(m_print);
    // The query's handlers forward to the public std::function members, read at each event, so the
    // host may set or replace them after construction; an empty one is skipped.
    m_fretes.afterOpen = [this](db::Query& q) {
        if (Q_FretesAfterOpen)
            Q_FretesAfterOpen(q);
    };
    m_fretes.afterScroll = [this](db::Query& q) {
        if (Q_FretesAfterScroll)
            Q_FretesAfterScroll(q);
    };
}

HeadlessFreightScreen::~HeadlessFreightScreen()
{
    // Cleared first, while the whole object still exists, so no event the query raises while
    // members are torn down can call a lambda that holds this.
    m_fretes.afterOpen = nullptr;
    m_fretes.afterScroll = nullptr;
    m_fretes.afterClose = nullptr;
}

void HeadlessFreightScreen::filtrarPorNumeros(const QList<long long>& numeros, const QVariant& empresa,
                                              const std::function<bool(long long empresa)>& permitida)
{
    // Bound on the numbers per statement: 450 numbers take three statements, with 200, 200 and 50
    // placeholders from :N0 onward.
    constexpr qsizetype kSlice = 200;
    struct Period {
        double inicio, fim;
    };
    std::map<long long, Period> found;  // by company
    const bool umaEmpresa = !empresa.isNull();
    // The numbers go to the database in slices of a bounded size, so the time
    // grows with their count and not with its square.
    for (qsizetype from = 0; from < numeros.size(); from += kSlice) {
        const qsizetype count = std::min(kSlice, numeros.size() - from);
        db::Query q(QStringLiteral("Data_Base"));
        QStringList names;
        for (qsizetype i = 0; i < count; ++i)
            names << QStringLiteral(":N%1").arg(i);
        QStringList lines{QStringLiteral("SELECT CODIGO_EMPRESA, MIN(DATA_EMISSAO) INICIO, MAX(DATA_EMISSAO) FIM"),
                          QStringLiteral("  FROM VELOR_PEC.FRETE_CTRC WHERE NUMERO_CTRC IN (%1)").arg(names.join(u','))};
        if (umaEmpresa)
            lines << QStringLiteral("   AND CODIGO_EMPRESA = :EMPRESA");
        lines << QStringLiteral(" GROUP BY CODIGO_EMPRESA");
        q.sql().setLines(lines);
        for (qsizetype i = 0; i < count; ++i)
            q.paramByName(QStringLiteral("N%1").arg(i)).setAsFloat(double(numeros[from + i]));
        if (umaEmpresa)
            q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(empresa.toDouble());
        for (q.open(); !q.eof(); q.next()) {
            const long long codigo = q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger();
            const Period p{q.fieldByName(QStringLiteral("INICIO")).asFloat(),
                           q.fieldByName(QStringLiteral("FIM")).asFloat()};
            // A company met in an earlier slice widens its period: rows spanning 10 to 20, then 5
            // to 15, leave 5 to 20.
            auto [it, added] = found.try_emplace(codigo, p);
            if (!added)
                it->second = {std::min(it->second.inicio, p.inicio), std::max(it->second.fim, p.fim)};
        }
    }
    // Refused companies are dropped before the checks below, so they count neither for the
    // not-found error nor in the list of companies.
    if (permitida)
        std::erase_if(found, [&](const auto& entry) { return !permitida(entry.first); });
    // Also reached with an empty numeros, since no statement then runs.
    if (found.empty())
        throw std::runtime_error("nenhum conhecimento encontrado com esses números");
    if (found.size() > 1) {
        QStringList companies;
        for (const auto& entry : found)
            companies << QString::number(entry.first);
        throw std::runtime_error(QStringLiteral("os números existem em mais de uma empresa (%1): informe a empresa")
                                     .arg(companies.join(QStringLiteral(", ")))
                                     .toStdString());
    }
    // Exactly one company is left. Its code, as a double like the combo's key, and its earliest
    // and latest issue date-times become the filters. All three situations are switched on, so
    // every found document falls inside the list.
    this->empresa = double(found.begin()->first);
    dataInicial = found.begin()->second.inicio;
    dataFinal = found.begin()->second.fim;
    pendentes = impressos = cancelados = true;
}

QList<long long> HeadlessFreightScreen::selecionarPorNumero(const QList<long long>& numeros)
{
    // Each row of the open list by its NUMERO_CTRC; a closed list leaves this empty, so every
    // number comes back as missing.
    QMultiHash<long long, db::Query::Bookmark> linhas;
    QList<long long> ordemLista;
    if (m_fretes.active()) {
        const int n = m_fretes.recordCount();
        const int col = m_fretes.fieldByName(QStringLiteral("NUMERO_CTRC")).index();
        for (int row = 0; row < n; ++row) {
            const long long numero = m_fretes.valueAt(row, col).toLongLong();
            linhas.insert(numero, row);
        }
    }
    selecionadas.clear();
    QList<long long> faltando;
    for (long long numero : numeros) {
        QList<db::Query::Bookmark> achadas = linhas.values(numero);
        if (achadas.isEmpty()) {
            faltando << numero;
            continue;
        }
        // QMultiHash returns the most recent insertion first; sorting puts several rows of one
        // number back in Bookmark order.
        std::sort(achadas.begin(), achadas.end());
        selecionadas << achadas;
    }
    return faltando;
}

}  // namespace host
