#include "HeadlessFreightScreen.h"

#include "FretesStatements.h"

#include "printkit/FreightScreenDesign.h"

#include <QMultiHash>

#include <algorithm>

namespace host {

HeadlessFreightScreen::HeadlessFreightScreen()
    : m_fretes(QStringLiteral("Data_Base")), m_propriedade(QStringLiteral("Data_Base"))
{
    m_fretes.sql().setLines(fretesSql());
    m_propriedade.sql().setLines(propriedadeRuralSql());
    printkit::applyFreightScreenDesign(m_print);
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
    m_fretes.afterOpen = nullptr;
    m_fretes.afterScroll = nullptr;
    m_fretes.afterClose = nullptr;
}

QList<long long> HeadlessFreightScreen::selecionarPorNumero(const QList<long long>& numeros)
{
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
        std::sort(achadas.begin(), achadas.end());
        selecionadas << achadas;
    }
    return faltando;
}

}  // namespace host
