#include "PainelFretesDados.h"

#include "db/DayCount.h"
#include "db/Query.h"
#include "grid/DisplayFormat.h"

#include <QDate>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace painel {
namespace {

const QString kValor = QStringLiteral("#,###,###,##0.00");
const QString kCusto = QStringLiteral("#,###,###,##0.000");
const QString kPercentual = QStringLiteral(" ,0.00%;- ,0.00%");

double round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

// The statement's ratio rule: 0 unless both sides are greater than 0; the
// ratio rounded to 4 decimals, then scaled (the outer round drops the binary
// residue of the product).
double razao(double numerador, double denominador, double escala)
{
    if (!(numerador > 0 && denominador > 0))
        return 0;
    return round4(round4(numerador / denominador) * escala);
}

// Whole cents, so that a difference exactly at a tolerance compares equal.
long long centavos(double v)
{
    return std::llround(v * 100.0);
}

void somar(Resumo& r, const Carga& c)
{
    ++r.cargas;
    r.capacidadeTon += c.capacidade / 1000.0;
    r.pesoTon += c.peso / 1000.0;
    r.valorCarga += c.valorCarga;
    r.valorFrete += c.valorFrete;
    r.valorPago += c.valorPago;
    r.diferenca += c.diferenca;
}

void fechar(Resumo& r)
{
    r.capacidadeTon = round4(r.capacidadeTon * 1000.0) / 1000.0;
    r.pesoTon = round4(r.pesoTon * 1000.0) / 1000.0;
    r.ocupacao = razao(r.pesoTon, r.capacidadeTon, 100);
    r.percentualFrete = razao(r.valorFrete, r.valorCarga, 100);
    r.freteTon = razao(r.valorFrete, r.pesoTon * 1000.0, 1000);
}

// "MM/yyyy" of a day count.
QString mesAnoDe(double dia)
{
    return db::fromDayCount(dia).date().toString(QStringLiteral("MM/yyyy"));
}

QDate inicioMes(const QString& mesAno)
{
    return QDate::fromString(QStringLiteral("01/") + mesAno, QStringLiteral("dd/MM/yyyy"));
}

std::vector<Alerta> alertasDe(const std::vector<Carga>& cargas, const Tolerancias& t)
{
    std::vector<Alerta> alertas;
    for (int i = 0; i < int(cargas.size()); ++i) {
        const Carga& c = cargas[size_t(i)];
        auto add = [&](TipoAlerta tipo, const QString& motivo) { alertas.push_back({i, tipo, motivo}); };
        if (c.valorFrete > 0 && c.valorPago <= 0)
            add(TipoAlerta::FreteSemCte,
                QStringLiteral("Frete de R$ %1 registrado sem valor pago por CT-e.").arg(textoValor(c.valorFrete)));
        if (c.valorPago > 0 && c.valorFrete <= 0)
            add(TipoAlerta::CteSemFrete,
                QStringLiteral("R$ %1 pagos por CT-e sem frete registrado.").arg(textoValor(c.valorPago)));
        if (c.valorFrete > 0 && c.valorPago > 0) {
            // The larger of the two tolerances is the one that applies.
            const long long porValor = centavos(t.valor);
            const long long porPercentual = centavos(c.valorFrete * t.percentual / 100.0);
            const long long limite = std::max(porValor, porPercentual);
            if (std::llabs(centavos(c.diferenca)) > limite)
                add(TipoAlerta::Diferenca,
                    QStringLiteral("Diferença de R$ %1 entre frete e CT-e acima da tolerância de R$ %2 "
                                   "(R$ %3 ou %4% do frete).")
                        .arg(textoValor(c.diferenca), textoValor(double(limite) / 100.0), textoValor(t.valor),
                             textoValor(t.percentual)));
        }
        if (!(c.capacidade > 0))
            add(TipoAlerta::SemCapacidade, QStringLiteral("Capacidade de carga do veículo não informada."));
        else if (c.ocupacao > 100)
            add(TipoAlerta::Sobrecarga,
                QStringLiteral("Ocupação de %1% acima da capacidade do veículo.").arg(textoValor(c.ocupacao)));
        else if (c.ocupacao < t.ocupacaoMinima)
            add(TipoAlerta::Ociosidade, QStringLiteral("Ocupação de %1% abaixo do mínimo de %2%.")
                                            .arg(textoValor(c.ocupacao), textoValor(t.ocupacaoMinima)));
    }
    return alertas;
}

std::vector<FaixaOcupacao> distribuicao(const std::vector<Carga>& cargas)
{
    std::vector<FaixaOcupacao> faixas{{QStringLiteral("Até 20%"), 0},         {QStringLiteral("20% a 40%"), 0},
                                      {QStringLiteral("40% a 60%"), 0},       {QStringLiteral("60% a 80%"), 0},
                                      {QStringLiteral("80% a 100%"), 0},      {QStringLiteral("Acima de 100%"), 0},
                                      {QStringLiteral("Sem capacidade"), 0}};
    for (const Carga& c : cargas)
        ++faixas[size_t(faixaOcupacao(c))].cargas;
    return faixas;
}

} // namespace

int faixaOcupacao(const Carga& c)
{
    if (!(c.capacidade > 0))
        return 6;
    if (c.ocupacao > 100)
        return 5;
    return c.ocupacao <= 20 ? 0 : c.ocupacao <= 40 ? 1 : c.ocupacao <= 60 ? 2 : c.ocupacao <= 80 ? 3 : 4;
}

QString nomeAlerta(TipoAlerta tipo)
{
    switch (tipo) {
    case TipoAlerta::FreteSemCte: return QStringLiteral("Frete sem CT-e");
    case TipoAlerta::CteSemFrete: return QStringLiteral("CT-e sem frete");
    case TipoAlerta::Diferenca: return QStringLiteral("Diferença fora da tolerância");
    case TipoAlerta::Sobrecarga: return QStringLiteral("Sobrecarga");
    case TipoAlerta::Ociosidade: return QStringLiteral("Capacidade ociosa");
    case TipoAlerta::SemCapacidade: return QStringLiteral("Sem capacidade");
    }
    return {};
}

Painel montarPainel(std::vector<Carga> cargas, const Tolerancias& tolerancias, double dataInicial,
                    double dataFinal)
{
    Painel p;
    p.tolerancias = tolerancias;

    QMap<QString, Resumo> porTransportadora;  // keyed by name and code, for the order
    QMap<QDate, Resumo> porMes;
    Resumo semData;
    semData.rotulo = QStringLiteral("Sem data de entrega");
    QDate primeiro = inicioMes(mesAnoDe(dataInicial)), ultimo = inicioMes(mesAnoDe(dataFinal));
    for (const Carga& c : cargas) {
        const QString codigo = QString::number(qlonglong(c.transportadora));
        Resumo& t = porTransportadora[c.razaoTransportadora + QChar(0) + codigo.rightJustified(12, u'0')];
        t.chave = codigo;
        t.rotulo = c.razaoTransportadora;
        somar(t, c);
        somar(p.total, c);
        const QDate mes = inicioMes(c.mesAno);
        if (!mes.isValid()) {
            somar(semData, c);
            continue;
        }
        somar(porMes[mes], c);
        primeiro = std::min(primeiro, mes);
        ultimo = std::max(ultimo, mes);
    }
    for (Resumo& t : porTransportadora) {
        fechar(t);
        p.transportadoras.push_back(t);
    }
    if (primeiro.isValid() && ultimo.isValid())
        for (QDate m = primeiro; m <= ultimo; m = m.addMonths(1)) {
            Resumo r = porMes.value(m);
            r.chave = m.toString(QStringLiteral("MM/yyyy"));
            r.rotulo = r.chave;
            fechar(r);
            p.meses.push_back(r);
        }
    if (semData.cargas > 0) {
        fechar(semData);
        p.meses.push_back(semData);
    }
    p.total.rotulo = QStringLiteral("Total");
    fechar(p.total);
    p.alertas = alertasDe(cargas, tolerancias);
    p.ocupacao = distribuicao(cargas);
    p.cargas = std::move(cargas);
    return p;
}

std::vector<Carga> lerCargas(const cargas::FiltroRomaneio& filtro)
{
    if (filtro.codigoEmpresa != 0) {
        db::Query permissao(QStringLiteral("Data_Base"));
        permissao.sql().setLines({QStringLiteral("select VELOR.PERMISSAO_EMPRESA(:codigo_empresa) PERMITIDA from dual")});
        permissao.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(filtro.codigoEmpresa);
        permissao.open();
        if (permissao.isEmpty() || permissao.field(0).asInteger() != 1)
            throw std::runtime_error(QStringLiteral("Sem permissão para consultar a empresa %1.")
                                         .arg(qlonglong(filtro.codigoEmpresa))
                                         .toStdString());
    }
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(cargas::romaneioStatement());
    cargas::bindFiltro(q, filtro);
    q.open();
    auto campo = [&](const char* nome) { return q.fieldByName(QLatin1String(nome)).index(); };
    const int romaneio = campo("SEQUENCIAL_ROMANEIO"), data = campo("DATA"), entrega = campo("DATA_ENTREGA"),
              mesAno = campo("MES_ANO"), transportadora = campo("SEQUENCIAL_TRANSPORTADORA"),
              razao = campo("RAZAO_SOCIAL_TRANSPORTADORA"), placa = campo("PLACA_VEICULO"),
              capacidade = campo("CAPACIDADE_CARGA"), peso = campo("PESO_BRUTO"), ocupacao = campo("PERCENTUAL_OCUPACAO"),
              valorCarga = campo("VALOR_CARGA"), valorFrete = campo("VALOR_FRETE"), pago = campo("VALOR_PAGO_CTE"),
              diferenca = campo("DIFERENCA"), percentual = campo("PERCENTUAL_FRETE"), ton = campo("CUSTO_FRETE_TON");
    std::vector<Carga> cargas;
    for (q.first(); !q.eof(); q.next()) {
        Carga c;
        c.romaneio = q.field(romaneio).asFloat();
        c.data = q.field(data).asDateTime();
        c.dataEntrega = q.field(entrega).asDateTime();
        c.mesAno = q.field(mesAno).asString();
        c.transportadora = q.field(transportadora).asFloat();
        c.razaoTransportadora = q.field(razao).asString();
        c.placa = q.field(placa).asString();
        c.capacidade = q.field(capacidade).asFloat();
        c.peso = q.field(peso).asFloat();
        c.ocupacao = q.field(ocupacao).asFloat();
        c.valorCarga = q.field(valorCarga).asFloat();
        c.valorFrete = q.field(valorFrete).asFloat();
        c.valorPago = q.field(pago).asFloat();
        c.diferenca = q.field(diferenca).asFloat();
        c.percentualFrete = q.field(percentual).asFloat();
        c.custoFreteTon = q.field(ton).asFloat();
        cargas.push_back(std::move(c));
    }
    return cargas;
}

QString descricaoEmpresa(double codigo)
{
    if (codigo == 0)
        return QStringLiteral("<Todas>");
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("select razao_social from velor_fis.empresa where codigo_empresa = :codigo_empresa")});
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(codigo);
    q.open();
    const QString numero = QString::number(qlonglong(codigo));
    return q.isEmpty() ? numero : numero + QStringLiteral(" - ") + q.field(0).asString();
}

QStringList cabecalhoFiltro(const cargas::FiltroRomaneio& f, const QString& empresa)
{
    const auto codigo = [](double v, const QString& todos) { return v != 0 ? QString::number(qlonglong(v)) : todos; };
    return {QStringLiteral("Empresa: %1").arg(empresa),
            QStringLiteral("Período: %1 a %2").arg(textoData(f.dataInicial), textoData(f.dataFinal)),
            QStringLiteral("Transportadora: %1   Veículo: %2")
                .arg(codigo(f.sequencialTransportadora, QStringLiteral("<Todas>")),
                     codigo(f.codigoVeiculo, QStringLiteral("<Todos>")))};
}

Tolerancias lerTolerancias()
{
    // Every column of the row: a table made before these settings existed
    // lacks them, and then the defaults hold.
    Tolerancias t;
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setLines({QStringLiteral("select * from velor.config_velor")});
    q.open();
    if (q.isEmpty())
        return t;
    auto valor = [&](const char* coluna, double& destino) {
        const db::Field* f = q.findField(QLatin1String(coluna));
        if (f && !f->isNull() && f->asFloat() >= 0)
            destino = f->asFloat();
    };
    valor("TOLERANCIA_FRETE_VALOR", t.valor);
    valor("TOLERANCIA_FRETE_PERCENTUAL", t.percentual);
    valor("OCUPACAO_MINIMA_CARGA", t.ocupacaoMinima);
    return t;
}

QString textoValor(double v)
{
    return grid::formatFloat(kValor, v);
}

QString textoPercentual(double v)
{
    return grid::formatFloat(kPercentual, v).trimmed();
}

QString textoTon(double v)
{
    return grid::formatFloat(kCusto, v);
}

QString textoData(double dayCount)
{
    return dayCount > 0 ? db::fromDayCount(dayCount).date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace painel
