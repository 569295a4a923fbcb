#include "PainelFretesPlanilha.h"

#include "fileio/ReplacingFile.h"


#include <stdexcept>

namespace painel {
namespace {

using spreadsheet::Column;
using spreadsheet::ValueType;

const QString kValor = QStringLiteral("#,###,###,##0.00");
const QString kCusto = QStringLiteral("#,###,###,##0.000");
const QString kPercentual = QStringLiteral(" ,0.00%;- ,0.00%");

// The columns of a summary, after its first (the group's name).
QList<Column> colunasResumo(const QString& primeira)
{
    return {
        {primeira, ValueType::Text, {}},
        {QStringLiteral("Cargas"), ValueType::Integer, {}},
        {QStringLiteral("Capacidade (t)"), ValueType::Number, kCusto},
        {QStringLiteral("Peso (t)"), ValueType::Number, kCusto},
        {QStringLiteral("%Ocupação"), ValueType::Number, kPercentual},
        {QStringLiteral("Valor Carga"), ValueType::Number, kValor},
        {QStringLiteral("Valor Frete"), ValueType::Number, kValor},
        {QStringLiteral("Frete Pago"), ValueType::Number, kValor},
        {QStringLiteral("Diferença"), ValueType::Number, kValor},
        {QStringLiteral("% Frete s/ NF"), ValueType::Number, kPercentual},
        {QStringLiteral("Frete R$/Ton"), ValueType::Number, kCusto},
    };
}

QVariantList linhaResumo(const Resumo& r)
{
    return {r.rotulo,     r.cargas,     r.capacidadeTon, r.pesoTon,           r.ocupacao, r.valorCarga,
            r.valorFrete, r.valorPago,  r.diferenca,     r.percentualFrete,   r.freteTon};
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
        {QStringLiteral("%Ocupação"), ValueType::Number, kPercentual},
    };
}

QVariantList linhaAlerta(const Painel& p, const Alerta& a)
{
    const Carga& c = p.cargas[size_t(a.carga)];
    return {c.romaneio,   c.data,       c.dataEntrega,  c.razaoTransportadora, c.placa,     nomeAlerta(a.tipo),
            a.motivo,     c.valorFrete, c.valorPago,    c.diferenca,           c.ocupacao};
}

QString textoCelula(const Column& c, const QVariant& v)
{
    switch (c.type) {
    case ValueType::Text: return v.toString();
    case ValueType::Integer: return QString::number(v.toLongLong());
    case ValueType::DateTime: return textoData(v.toDouble());
    case ValueType::Number:
        return c.displayFormat == kPercentual ? textoPercentual(v.toDouble())
               : c.displayFormat == kCusto    ? textoTon(v.toDouble())
                                              : textoValor(v.toDouble());
    }
    return {};
}

QString campoCsv(const QString& text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

spreadsheet::Workbook pastaDoPainel(const Painel& p)
{
    spreadsheet::Workbook book;
    spreadsheet::Sheet transportadoras{QStringLiteral("Transportadoras"), colunasResumo(QStringLiteral("Transportadora")), {}};
    for (const Resumo& r : p.transportadoras)
        transportadoras.rows.push_back(linhaResumo(r));
    const qsizetype nTransportadoras = qsizetype(transportadoras.rows.size());
    transportadoras.rows.push_back(linhaResumo(p.total));
    book.sheets.push_back(std::move(transportadoras));

    spreadsheet::Sheet meses{QStringLiteral("Meses"), colunasResumo(QStringLiteral("Mês")), {}};
    for (const Resumo& r : p.meses)
        meses.rows.push_back(linhaResumo(r));
    const qsizetype nMeses = qsizetype(meses.rows.size());
    meses.rows.push_back(linhaResumo(p.total));
    book.sheets.push_back(std::move(meses));

    spreadsheet::Sheet alertas{QStringLiteral("Alertas"), colunasAlertas(), {}};
    for (const Alerta& a : p.alertas)
        alertas.rows.push_back(linhaAlerta(p, a));
    book.sheets.push_back(std::move(alertas));

    spreadsheet::Sheet ocupacao{QStringLiteral("Ocupação"),
                                {{QStringLiteral("Faixa de ocupação"), ValueType::Text, {}},
                                 {QStringLiteral("Cargas"), ValueType::Integer, {}}},
                                {}};
    for (const FaixaOcupacao& f : p.ocupacao)
        ocupacao.rows.push_back({f.rotulo, f.cargas});
    book.sheets.push_back(std::move(ocupacao));

    // Charts beside their tables; the total rows stay out of them.
    if (nTransportadoras > 0)
        book.charts.push_back({spreadsheet::ChartKind::Bar, QStringLiteral("Frete por tonelada por transportadora"), 0, 0, 0,
                               nTransportadoras - 1, {{QStringLiteral("Frete R$/Ton"), 10}}, QStringLiteral("R$/t"), 12, 1});
    if (nMeses > 0)
        book.charts.push_back({spreadsheet::ChartKind::Column, QStringLiteral("Frete e frete pago por mês"), 1, 0, 0,
                               nMeses - 1,
                               {{QStringLiteral("Valor Frete"), 6}, {QStringLiteral("Frete Pago"), 7}},
                               QStringLiteral("R$"), 12, 1});
    book.charts.push_back({spreadsheet::ChartKind::Column, QStringLiteral("Distribuição da ocupação das cargas"), 3, 0, 0,
                           qsizetype(p.ocupacao.size()) - 1, {{QStringLiteral("Cargas"), 1}}, QStringLiteral("Cargas"), 3, 1});
    return book;
}

void gravarXlsx(const Painel& painel, const QString& path)
{
    spreadsheet::writeXlsxWorkbook(pastaDoPainel(painel), path);
}

QByteArray textoCsv(const Painel& painel)
{
    QByteArray texto("\xEF\xBB\xBF");
    const auto escrever = [&](const QByteArray& bytes) { texto += bytes; };
    const spreadsheet::Workbook book = pastaDoPainel(painel);
    for (size_t s = 0; s < 3; ++s) {
        const spreadsheet::Sheet& sheet = book.sheets[s];
        if (s > 0)
            escrever("\r\n");
        escrever((campoCsv(sheet.name) + QStringLiteral("\r\n")).toUtf8());
        QStringList head;
        for (const Column& c : sheet.columns)
            head << campoCsv(c.caption);
        escrever((head.join(u';') + QStringLiteral("\r\n")).toUtf8());
        for (const QVariantList& row : sheet.rows) {
            QStringList fields;
            for (int i = 0; i < sheet.columns.size(); ++i)
                fields << campoCsv(textoCelula(sheet.columns[i], row.value(i)));
            escrever((fields.join(u';') + QStringLiteral("\r\n")).toUtf8());
        }
    }
    return texto;
}

void gravarCsv(const Painel& painel, const QString& path)
{
    fileio::ReplacingFile file(path);
    if (!file.open() || !file.write(textoCsv(painel)) || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo: %1").arg(file.errorString()).toStdString());
}

} // namespace painel
