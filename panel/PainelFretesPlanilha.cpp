/*
 * Builds the panel's workbook from a Painel and writes it out as XLSX or as CSV text.
 * pastaDoPainel appends six sheets in a fixed order: carriers 0, months 1, alerts 2, occupancy 3,
 * vehicles 4 and comparison 5. Each sheet gets a layout pushed alongside it, and chart entries
 * then refer to sheets and columns by those positions. textoCsv rebuilds the same workbook and
 * renders five of its sheets as text, choosing each cell's formatter from its column's type and
 * display format. Reordering sheets or columns therefore changes the charts and the CSV together.
 */
#include "PainelFretesPlanilha.h"

#include "fileio/ReplacingFile.h"
#include "spreadsheet/CsvField.h"

#include <QDateTime>

#include <initializer_list>

#include <stdexcept>

namespace painel {
namespace {

using spreadsheet::Column;
using spreadsheet::ValueType;

// These three display formats also act as tags. textoCelula compares a Number column's format with
// kPercentual and kCusto to pick its text formatter, so a column given kCusto goes through
// textoTon in the CSV.
const QString kValor = QStringLiteral("#,###,###,##0.00");
const QString kCusto = QStringLiteral("#,###,###,##0.000");
const QString kPercentual = QStringLiteral(" ,0.00%;- ,0.00%");

// A percentage column is a Number with kPercentual plus the percent flag. Every percentage column
// of the three tables is built here, so their CSV text always goes through textoPercentual.
Column percentual(const QString& titulo)
{
    Column c{titulo, ValueType::Number, kPercentual};
    c.percent = true;
    return c;
}

// The columns of a summary, after its first (the group's name).
QList<Column> colunasResumo(const QString& primeira)
{
    // Other code relies on the positions of these seventeen columns. linhaResumo yields its values
    // in this order, and the charts in pastaDoPainel name column 10 (Frete R$/Ton), 6 (Frete
    // Terceiros), 7 (Frete Pago) and 11 (Custo Frota Própria).
    return {
        {primeira, ValueType::Text, {}},
        {QStringLiteral("Cargas"), ValueType::Integer, {}},
        {QStringLiteral("Capacidade (t)"), ValueType::Number, kCusto},
        {QStringLiteral("Peso (t)"), ValueType::Number, kCusto},
        percentual(QStringLiteral("%Ocupação")),
        {QStringLiteral("Valor Carga"), ValueType::Number, kValor},
        {QStringLiteral("Frete Terceiros"), ValueType::Number, kValor},
        {QStringLiteral("Frete Pago"), ValueType::Number, kValor},
        {QStringLiteral("Diferença"), ValueType::Number, kValor},
        percentual(QStringLiteral("% Frete s/ NF")),
        {QStringLiteral("Frete R$/Ton"), ValueType::Number, kValor},
        {QStringLiteral("Custo Frota Própria"), ValueType::Number, kValor},
        {QStringLiteral("Sem Capacidade"), ValueType::Integer, {}},
        {QStringLiteral("Km"), ValueType::Number, kValor},
        {QStringLiteral("Entregas"), ValueType::Integer, {}},
        {QStringLiteral("Frete R$/km"), ValueType::Number, kValor},
        {QStringLiteral("Frete R$/Entrega"), ValueType::Number, kValor},
    };
}

// Gives one value per column of colunasResumo, in the same order: valorFrete fills "Frete
// Terceiros" and valorPago fills "Frete Pago". It is used for each group and again for the total
// row.
QVariantList linhaResumo(const Resumo& r)
{
    return {r.rotulo,        r.cargas,    r.capacidadeTon, r.pesoTon,         r.ocupacao,    r.valorCarga,
            r.valorFrete,    r.valorPago, r.diferenca,     r.percentualFrete, r.freteTon,    r.custoFrota,
            r.semCapacidade, r.kmRodado,  r.entregas,      r.freteKm,         r.freteEntrega};
}

QList<Column> colunasAlertas()
{
    return {
        {QStringLiteral("Romaneio"), ValueType::Integer, {}},
        {QStringLiteral("Data"), ValueType::DateTime, {}},
        {QStringLiteral("Data Entrega"), ValueType::DateTime, {}},
        {QStringLiteral("Transportadora"), ValueType::Text, {}},
        {QStringLiteral("Placa"), ValueType::Text, {}},
        {QStringLiteral("Alerta"), ValueType::Text, {}},
        {QStringLiteral("Motivo"), ValueType::Text, {}},
        {QStringLiteral("Valor Frete"), ValueType::Number, kValor},
        {QStringLiteral("Frete Pago"), ValueType::Number, kValor},
        {QStringLiteral("Diferença"), ValueType::Number, kValor},
        percentual(QStringLiteral("%Ocupação")),
    };
}

// a.carga is an index into p.cargas, so the alert's row takes its figures from the load. The
// carrier column shows the load's group name from grupoDaCarga.
QVariantList linhaAlerta(const Painel& p, const Alerta& a)
{
    const Carga& c = p.cargas[size_t(a.carga)];
    return {c.romaneio, c.data,       c.dataEntrega, grupoDaCarga(c), c.placa,   nomeAlerta(a.tipo),
            a.motivo,   c.valorFrete, c.valorPago,   c.diferenca,     c.ocupacao};
}

QList<Column> colunasComparacao()
{
    return {
        {QStringLiteral("Indicador"), ValueType::Text, {}},
        {QStringLiteral("Período"), ValueType::Number, kValor},
        {QStringLiteral("Período Anterior"), ValueType::Number, kValor},
        percentual(QStringLiteral("Variação")),
        {QStringLiteral("Ano Anterior"), ValueType::Number, kValor},
        percentual(QStringLiteral("Variação Ano")),
    };
}

// Where a variation is missing, the cell gets a null QVariant, which textoCelula turns into an
// empty CSV field rather than a zero.
QVariantList linhaComparacao(const LinhaComparacao& l)
{
    return {l.indicador,   l.atual,
            l.anterior,    l.temVariacaoAnterior ? QVariant(l.variacaoAnterior) : QVariant(),
            l.anoAnterior, l.temVariacaoAnoAnterior ? QVariant(l.variacaoAnoAnterior) : QVariant()};
}

// Turns one cell into CSV text. A null value gives an empty field, Integer goes through qlonglong
// and DateTime through textoData of the day number. Number columns go by format: a %Ocupação cell
// (kPercentual) uses textoPercentual, a Peso (t) cell (kCusto) uses textoTon, and any kValor cell
// such as Km uses textoValor.
QString textoCelula(const Column& c, const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (c.type) {
    case ValueType::Text:
        return v.toString();
    case ValueType::Integer:
        return QString::number(v.toLongLong());
    case ValueType::DateTime:
        return textoData(v.toDouble());
    case ValueType::Number:
        return c.displayFormat == kPercentual ? textoPercentual(v.toDouble())
               : c.displayFormat == kCusto    ? textoTon(v.toDouble())
                                              : textoValor(v.toDouble());
    }
    // Reached only for a ValueType the switch does not list.
    return {};
}

}  // namespace

spreadsheet::Workbook pastaDoPainel(const Painel& p, const QDateTime& geradoEm)
{
    spreadsheet::Workbook book;
    // The heading lines, in order, are the title, the Painel's own header lines, the tolerances
    // and the generation time as dd/MM/yyyy HH:mm. Every sheet gets this same heading.
    QStringList cabecalho{QStringLiteral("Painel de Fretes")};
    cabecalho << p.cabecalho;
    cabecalho << QStringLiteral("Tolerâncias: ") + textoTolerancias(p.tolerancias);
    cabecalho << QStringLiteral("Gerado em %1").arg(geradoEm.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    // Appends a sheet and its layout together, keeping book.sheets[i] paired with book.layouts[i].
    // When `total` is set, the last row (the total) is made bold; an empty sheet gets no bold row.
    const auto folha = [&](spreadsheet::Sheet sheet, bool total) {
        spreadsheet::SheetLayout layout;
        layout.heading = cabecalho;
        layout.autofilter = true;
        layout.freezeHeader = true;
        layout.landscape = true;
        layout.fitWidth = true;
        layout.reverseCategories = true;
        if (total && !sheet.rows.empty())
            layout.boldRows.push_back(qsizetype(sheet.rows.size()) - 1);
        book.sheets.push_back(std::move(sheet));
        book.layouts.push_back(std::move(layout));
    };
    // Writes a summary sheet with one row per group followed by the panel's total row, and returns
    // the group count without the total. With four carriers, rows 0 to 3 hold the groups and row 4
    // the total, so 4 comes back and the chart spans rows 0 to 3.
    const auto resumos = [&](const QString& nome, const QString& primeira, const std::vector<Resumo>& grupos) {
        spreadsheet::Sheet sheet{nome, colunasResumo(primeira), {}};
        for (const Resumo& r : grupos)
            sheet.rows.push_back(linhaResumo(r));
        sheet.rows.push_back(linhaResumo(p.total));
        folha(std::move(sheet), true);
        return qsizetype(grupos.size());
    };
    const qsizetype nTransportadoras = resumos(QStringLiteral("Transportadoras"), QStringLiteral("Transportadora"),
                                               p.transportadoras);
    const qsizetype nMeses = resumos(QStringLiteral("Meses"), QStringLiteral("Mês"), p.meses);

    // The alerts have no total row, so folha is called with false.
    spreadsheet::Sheet alertas{QStringLiteral("Alertas"), colunasAlertas(), {}};
    for (const Alerta& a : p.alertas)
        alertas.rows.push_back(linhaAlerta(p, a));
    folha(std::move(alertas), false);

    // The occupancy sheet has one row per band: its label and its number of loads.
    spreadsheet::Sheet ocupacao{QStringLiteral("Ocupação"),
                                {{QStringLiteral("Faixa de ocupação"), ValueType::Text, {}},
                                 {QStringLiteral("Cargas"), ValueType::Integer, {}}},
                                {}};
    for (const FaixaOcupacao& f : p.ocupacao)
        ocupacao.rows.push_back({f.rotulo, f.cargas});
    folha(std::move(ocupacao), false);

    // The vehicles sheet lands at position 4, after occupancy. No chart uses it, so its group
    // count is dropped.
    resumos(QStringLiteral("Veículos"), QStringLiteral("Placa"), p.veiculos);

    spreadsheet::Sheet comparacao{QStringLiteral("Comparação"), colunasComparacao(), {}};
    for (const LinhaComparacao& l : p.comparacao)
        comparacao.rows.push_back(linhaComparacao(l));
    folha(std::move(comparacao), false);

    // Charts under their tables, each starting a printed page; the total
    // rows stay out of them, and bars list the groups in the table's order.
    if (nTransportadoras > 0)
        book.charts.push_back({spreadsheet::ChartKind::Bar,
                               QStringLiteral("Frete por tonelada por transportadora"),
                               0,
                               0,
                               0,
                               nTransportadoras - 1,
                               {{QStringLiteral("Frete R$/Ton"), 10}},
                               QStringLiteral("R$/t"),
                               0,
                               int(nTransportadoras) + 3});
    // As with the carrier chart, this one is added only when there are months. Its three series
    // read columns 6, 7 and 11 of sheet 1 over the month rows only.
    if (nMeses > 0)
        book.charts.push_back({spreadsheet::ChartKind::Column,
                               QStringLiteral("Frete, frete pago e custo da frota própria por mês"),
                               1,
                               0,
                               0,
                               nMeses - 1,
                               {{QStringLiteral("Frete Terceiros"), 6},
                                {QStringLiteral("Frete Pago"), 7},
                                {QStringLiteral("Custo Frota Própria"), 11}},
                               QStringLiteral("R$"),
                               0,
                               int(nMeses) + 3});
    // The occupancy chart is added regardless of the band count and spans rows 0 to size-1 of
    // sheet 3, reading column 1 (Cargas).
    book.charts.push_back({spreadsheet::ChartKind::Column,
                           QStringLiteral("Distribuição da ocupação das cargas"),
                           3,
                           0,
                           0,
                           qsizetype(p.ocupacao.size()) - 1,
                           {{QStringLiteral("Cargas"), 1}},
                           QStringLiteral("Cargas"),
                           3,
                           1});
    return book;
}

// Stamps the workbook heading with the current local time.
void gravarXlsx(const Painel& painel, const QString& path)
{
    spreadsheet::writeXlsxWorkbook(pastaDoPainel(painel, QDateTime::currentDateTime()), path);
}

// Builds the whole text in memory, starting with the UTF-8 byte order mark, so gravarCsv writes it
// in a single call.
QByteArray textoCsv(const Painel& painel)
{
    QByteArray texto("\xEF\xBB\xBF");
    const auto escrever = [&](const QByteArray& bytes) { texto += bytes; };
    // The CSV never writes the heading, so a null generation time is enough here.
    const spreadsheet::Workbook book = pastaDoPainel(painel, QDateTime());
    // The summaries, the alerts, the vehicles and the comparison.
    for (const size_t s : std::initializer_list<size_t>{0, 1, 2, 4, 5}) {
        // The positions follow pastaDoPainel's sheet order; 3, the occupancy bands, is left out.
        const spreadsheet::Sheet& sheet = book.sheets[s];
        // A blank line separates each section from the one before it.
        if (s > 0)
            escrever("\r\n");
        escrever((spreadsheet::csvField(sheet.name) + QStringLiteral("\r\n")).toUtf8());
        QStringList head;
        for (const Column& c : sheet.columns)
            head << spreadsheet::csvField(c.caption);
        escrever((head.join(u';') + QStringLiteral("\r\n")).toUtf8());
        for (const QVariantList& row : sheet.rows) {
            QStringList fields;
            // row.value(i) gives a null QVariant past the end of a short row, which comes out as
            // an empty field.
            for (int i = 0; i < sheet.columns.size(); ++i)
                fields << spreadsheet::csvField(textoCelula(sheet.columns[i], row.value(i)));
            escrever((fields.join(u';') + QStringLiteral("\r\n")).toUtf8());
        }
    }
    return texto;
}

void gravarCsv(const Painel& painel, const QString& path)
{
    fileio::ReplacingFile file(path);
    // The calls short-circuit: write runs only after open succeeds, and commit only after the
    // whole text is written. Any failed step throws with the file's error text.
    if (!file.open() || !file.write(textoCsv(painel)) || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo: %1").arg(file.errorString()).toStdString());
}

}  // namespace painel
