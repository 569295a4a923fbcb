/*
 * Reads the loads of a filter from the database and folds them into summaries by carrier, by
 * vehicle and by month, plus a total. Each summary is first summed load by load with `somar` and
 * then closed once with `fechar`, which derives its tonnes and ratios, so `fechar` must come after
 * all sums. `montarPainel` also gathers the alerts and the occupancy bands.
 * `compararComAnteriores` rereads the earlier period and the same period a year before and
 * compares their totals. Further helpers read the tolerance settings and format values, dates and
 * filter headers.
 */
#include "PainelFretesDados.h"

#include "db/engine/DayCount.h"
#include "db/dataset/Query.h"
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
    // Rounds to four decimals: 0.123456 becomes 0.1235.
    return std::round(v * 10000.0) / 10000.0;
}

// The statement's ratio rule: 0 unless both sides are greater than 0; the
// ratio rounded to 4 decimals, then scaled (the outer round drops the binary
// residue of the product).
double razao(double numerador, double denominador, double escala)
{
    // Example: 30 over 40 with scale 100 gives 0.75, then 75; for 1 over 3, 0.3333 × 100 gives
    // 33.33 once the outer round drops the residue.
    if (!(numerador > 0 && denominador > 0))
        return 0;
    return round4(round4(numerador / denominador) * escala);
}

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// A ratio of sums with two decimals; 0 unless both are greater than 0.
double razao2(double numerador, double denominador, double escala)
{
    if (!(numerador > 0 && denominador > 0))
        return 0;
    // Example: a freight of 1500 over 12000 kg, scaled by 1000, gives 125.00 per tonne.
    return round2(numerador / denominador * escala);
}

void somar(Resumo& r, const Carga& c)
{
    ++r.cargas;
    // Weight arrives in kilograms and is summed in tonnes.
    r.pesoTon += c.peso / 1000.0;
    r.kmRodado += c.kmRodado;
    r.entregas += int(c.entregas);
    r.valorCarga += c.valorCarga;
    // Only loads with a capacity feed capacity and the weight compared against it, so occupancy
    // ignores loads without one; those are counted in `semCapacidade`.
    if (c.capacidade > 0) {
        r.capacidadeTon += c.capacidade / 1000.0;
        r.pesoComCapacidadeTon += c.peso / 1000.0;
    } else {
        ++r.semCapacidade;
    }
    // The own fleet's freight is summed as fleet cost; only hired loads feed freight, paid and
    // difference.
    if (c.frotaPropria()) {
        r.custoFrota += c.valorFrete;
    } else {
        r.valorFrete += c.valorFrete;
        r.valorPago += c.valorPago;
        r.diferenca += c.diferenca;
    }
    // The ratios take the group's own kind of money over the loads that carry it.
    if (r.propria == c.frotaPropria()) {
        r.baseValor += c.valorFrete;
        r.baseValorCarga += c.valorCarga;
        r.basePesoKg += c.peso;
        r.baseKm += c.kmRodado;
        r.baseEntregas += int(c.entregas);
    }
}

void fechar(Resumo& r)
{
    // Multiplies to kilograms, rounds to four decimals and divides back, which drops the residue
    // left by adding many kg/1000 terms.
    const auto ton = [](double v) { return round4(v * 1000.0) / 1000.0; };
    r.capacidadeTon = ton(r.capacidadeTon);
    r.pesoTon = ton(r.pesoTon);
    r.pesoComCapacidadeTon = ton(r.pesoComCapacidadeTon);
    // Occupancy uses the capacity sums, while the freight ratios use the base sums of the group's
    // own kind of load.
    r.ocupacao = razao(r.pesoComCapacidadeTon, r.capacidadeTon, 100);
    r.percentualFrete = razao(r.baseValor, r.baseValorCarga, 100);
    r.freteTon = razao2(r.baseValor, r.basePesoKg, 1000);
    r.freteKm = razao2(r.baseValor, r.baseKm, 1);
    r.freteEntrega = razao2(r.baseValor, double(r.baseEntregas), 1);
}

// "MM/yyyy" of a day count.
QString mesAnoDe(double dia)
{
    return db::fromDayCount(dia).date().toString(QStringLiteral("MM/yyyy"));
}

QDate inicioMes(const QString& mesAno)
{
    // A string that is not "MM/yyyy" gives an invalid date, which `montarPainel` treats as a load
    // without a month.
    return QDate::fromString(QStringLiteral("01/") + mesAno, QStringLiteral("dd/MM/yyyy"));
}

std::vector<FaixaOcupacao> distribuicao(const std::vector<Carga>& cargas)
{
    // The seven bands follow the indexes returned by `faixaOcupacao`.
    std::vector<FaixaOcupacao> faixas{{QStringLiteral("Até 20%"), 0},       {QStringLiteral("20% a 40%"), 0},
                                      {QStringLiteral("40% a 60%"), 0},     {QStringLiteral("60% a 80%"), 0},
                                      {QStringLiteral("80% a 100%"), 0},    {QStringLiteral("Acima de 100%"), 0},
                                      {QStringLiteral("Sem capacidade"), 0}};
    for (const Carga& c : cargas)
        ++faixas[size_t(faixaOcupacao(c))].cargas;
    return faixas;
}

}  // namespace

int faixaOcupacao(const Carga& c)
{
    // Upper bounds are inclusive: 20 falls in band 0, 20.01 in band 1, 100 in band 4 and 100.01 in
    // band 5.
    if (!(c.capacidade > 0))
        return 6;
    if (c.ocupacao > 100)
        return 5;
    return c.ocupacao <= 20 ? 0 : c.ocupacao <= 40 ? 1 : c.ocupacao <= 60 ? 2 : c.ocupacao <= 80 ? 3 : 4;
}

QString chaveDaCarga(const Carga& c)
{
    // Own-fleet loads share the key "PR"; hired loads use their carrier code.
    return c.frotaPropria() ? QStringLiteral("PR") : QString::number(qlonglong(c.transportadora));
}

QString grupoDaCarga(const Carga& c)
{
    return c.frotaPropria() ? QStringLiteral("Frota própria") : c.razaoTransportadora;
}

double freteTonCarga(const Carga& c)
{
    return razao2(c.valorFrete, c.peso, 1000);
}

int Painel::cargasComAlerta() const
{
    // `alertasDe` adds alerts in load order, so one load's alerts are adjacent and each change of
    // index counts one more load.
    int n = 0;
    int anterior = -1;
    for (const Alerta& a : alertas)
        if (a.carga != anterior) {
            ++n;
            anterior = a.carga;
        }
    return n;
}

// Gives only a closed total, as used for the comparison periods.
Resumo resumir(const std::vector<Carga>& cargas)
{
    Resumo r;
    r.rotulo = QStringLiteral("Total");
    for (const Carga& c : cargas)
        somar(r, c);
    fechar(r);
    return r;
}

Painel montarPainel(std::vector<Carga> cargas, const Tolerancias& tolerancias, double dataInicial, double dataFinal)
{
    Painel p;
    p.tolerancias = tolerancias;
    p.dataInicial = dataInicial;
    p.dataFinal = dataFinal;

    Resumo propria;
    propria.chave = QStringLiteral("PR");
    propria.rotulo = QStringLiteral("Frota própria");
    propria.propria = true;
    QMap<QString, Resumo> porTransportadora;  // keyed by name and code, for the order
    QMap<QString, Resumo> porVeiculo;
    QMap<QDate, Resumo> porMes;
    Resumo semData;
    semData.rotulo = QStringLiteral("Sem data de entrega");
    // The range starts from the filter's own months, so months in the filter without loads still
    // get empty rows; loads outside the range widen it.
    QDate primeiro = inicioMes(mesAnoDe(dataInicial)), ultimo = inicioMes(mesAnoDe(dataFinal));
    for (const Carga& c : cargas) {
        if (c.frotaPropria()) {
            somar(propria, c);
        } else {
            const QString codigo = QString::number(qlonglong(c.transportadora));
            // The key is the name, a NUL and the code padded to 12 digits, so carriers sort by
            // name and two carriers with one name stay apart in code order; for example, code 7
            // pads to 000000000007.
            Resumo& t = porTransportadora[c.razaoTransportadora + QChar(0) + codigo.rightJustified(12, u'0')];
            t.chave = codigo;
            t.rotulo = c.razaoTransportadora;
            somar(t, c);
        }
        Resumo& v = porVeiculo[c.placa];
        v.chave = c.placa;
        // Loads without a plate share the empty key and the label "Sem placa".
        v.rotulo = c.placa.isEmpty() ? QStringLiteral("Sem placa") : c.placa;
        somar(v, c);
        somar(p.total, c);
        const QDate mes = inicioMes(c.mesAno);
        // A load without a valid month still counts in the total, carrier and vehicle summaries,
        // but it goes to `semData` and does not widen the month range.
        if (!mes.isValid()) {
            somar(semData, c);
            continue;
        }
        somar(porMes[mes], c);
        primeiro = std::min(primeiro, mes);
        ultimo = std::max(ultimo, mes);
    }
    // The own-fleet summary is listed first, and only when it has loads.
    if (propria.cargas > 0) {
        fechar(propria);
        p.transportadoras.push_back(propria);
    }
    // QMap iterates in key order, which gives the name-then-code order of carriers.
    for (Resumo& t : porTransportadora) {
        fechar(t);
        p.transportadoras.push_back(t);
    }
    for (Resumo& v : porVeiculo) {
        fechar(v);
        p.veiculos.push_back(v);
    }
    // Steps month by month inclusive; a month without loads gets a default summary with its key
    // and label set and ratios closed to 0.
    if (primeiro.isValid() && ultimo.isValid())
        for (QDate m = primeiro; m <= ultimo; m = m.addMonths(1)) {
            Resumo r = porMes.value(m);
            r.chave = m.toString(QStringLiteral("MM/yyyy"));
            r.rotulo = r.chave;
            fechar(r);
            p.meses.push_back(r);
        }
    // The row for loads without a date comes after every month.
    if (semData.cargas > 0) {
        fechar(semData);
        p.meses.push_back(semData);
    }
    p.total.rotulo = QStringLiteral("Total");
    fechar(p.total);
    // Alert indexes refer to positions in `cargas`, which then moves unchanged into `p.cargas`.
    p.alertas = alertasDe(cargas, tolerancias);
    p.ocupacao = distribuicao(cargas);
    p.cargas = std::move(cargas);
    return p;
}

void compararComAnteriores(Painel& p, const cargas::FiltroRomaneio& filtro)
{
    // Only the dates of the copied filter change, so both extra reads keep the same company,
    // carrier and vehicle.
    cargas::FiltroRomaneio f = filtro;
    const Periodo anterior = periodoAnterior(filtro.dataInicial, filtro.dataFinal);
    f.dataInicial = anterior.inicio;
    f.dataFinal = anterior.fim;
    const Resumo antes = resumir(lerCargas(f));
    const Periodo ano = mesmoPeriodoAnoAnterior(filtro.dataInicial, filtro.dataFinal);
    f.dataInicial = ano.inicio;
    f.dataFinal = ano.fim;
    p.comparacao = comparar(p.total, antes, resumir(lerCargas(f)));
}

std::vector<Resumo> principaisTransportadoras(const Painel& p, int quantas)
{
    // The own-fleet summary stays first; hired carriers are sorted by freight, largest first, and
    // the stable sort keeps ties in name order.
    std::vector<Resumo> r, contratadas;
    for (const Resumo& t : p.transportadoras)
        (t.propria ? r : contratadas).push_back(t);
    std::stable_sort(contratadas.begin(), contratadas.end(),
                     [](const Resumo& a, const Resumo& b) { return a.valorFrete > b.valorFrete; });
    Resumo outros;
    outros.chave = QStringLiteral("*");
    outros.rotulo = QStringLiteral("Outros");
    // The first `quantas` hired carriers are kept and the rest fold into "Outros"; a `quantas` of
    // 0 or less folds them all.
    for (size_t i = 0; i < contratadas.size(); ++i) {
        if (int(i) < quantas) {
            r.push_back(contratadas[i]);
            continue;
        }
        // The sums of a closed summary are its loads' sums (tonnes rounded).
        const Resumo& t = contratadas[i];
        outros.cargas += t.cargas;
        outros.semCapacidade += t.semCapacidade;
        outros.capacidadeTon += t.capacidadeTon;
        outros.pesoTon += t.pesoTon;
        outros.pesoComCapacidadeTon += t.pesoComCapacidadeTon;
        outros.kmRodado += t.kmRodado;
        outros.entregas += t.entregas;
        outros.valorCarga += t.valorCarga;
        outros.valorFrete += t.valorFrete;
        outros.valorPago += t.valorPago;
        outros.diferenca += t.diferenca;
        outros.custoFrota += t.custoFrota;
        outros.baseValor += t.baseValor;
        outros.baseValorCarga += t.baseValorCarga;
        outros.basePesoKg += t.basePesoKg;
        outros.baseKm += t.baseKm;
        outros.baseEntregas += t.baseEntregas;
    }
    // "Outros" is added only when at least one carrier was folded in, and it is closed from the
    // summed bases.
    if (outros.cargas > 0) {
        fechar(outros);
        r.push_back(outros);
    }
    return r;
}

QString mesCurto(const Resumo& mes)
{
    static const char* const nomes[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                        "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    const QDate d = inicioMes(mes.chave);
    // The no-date row has an empty key and keeps its label; month 3 gives "Mar" and the year's
    // last two digits, zero-padded.
    if (mes.chave.isEmpty() || !d.isValid())
        return mes.rotulo;
    return QStringLiteral("%1/%2").arg(QLatin1String(nomes[d.month() - 1])).arg(d.year() % 100, 2, 10, QChar(u'0'));
}

Periodo periodoAnterior(double dataInicial, double dataFinal)
{
    // Flooring drops the time of day; days 100 to 129 are 30 days, so the earlier period is days
    // 70 to 99.
    const double inicio = std::floor(dataInicial), fim = std::floor(dataFinal);
    const double dias = fim - inicio + 1;
    return {inicio - dias, inicio - 1};
}

Periodo mesmoPeriodoAnoAnterior(double dataInicial, double dataFinal)
{
    const auto menosUmAno = [](double dia) {
        // `QDate::addYears` moves a 29 February to 28 February of the year before.
        return db::toDayCount(db::fromDayCount(std::floor(dia)).date().addYears(-1));
    };
    return {menosUmAno(dataInicial), menosUmAno(dataFinal)};
}

std::vector<LinhaComparacao> comparar(const Resumo& atual, const Resumo& anterior, const Resumo& anoAnterior)
{
    struct Indicador {
        const char* nome;
        double Resumo::*valor;
        bool percentual;
    };
    static const Indicador indicadores[] = {
        {"Peso (t)", &Resumo::pesoTon, false},
        {"%Ocupação", &Resumo::ocupacao, true},
        {"Valor Carga", &Resumo::valorCarga, false},
        {"Frete terceiros", &Resumo::valorFrete, false},
        {"Frete Pago", &Resumo::valorPago, false},
        {"Custo frota própria", &Resumo::custoFrota, false},
        {"% Frete s/ NF", &Resumo::percentualFrete, true},
        {"Frete R$/t", &Resumo::freteTon, false},
        {"Frete R$/km", &Resumo::freteKm, false},
        {"Frete R$/entrega", &Resumo::freteEntrega, false},
    };
    // The change in per cent of the earlier figure, which must be greater than 0.
    const auto linha = [](const QString& nome, bool percentual, double a, double b, double c) {
        // The third field is the integer flag, set only on the load-count row.
        LinhaComparacao l{nome, percentual, false, a, b, c};
        const auto variacao = [&](double antes, double& destino, bool& tem) {
            if (antes > 0) {
                // Example: 110 now against 100 before gives 10.00; when the earlier figure is 0,
                // the variation flag stays false.
                destino = round2((a - antes) / antes * 100.0);
                tem = true;
            }
        };
        variacao(b, l.variacaoAnterior, l.temVariacaoAnterior);
        variacao(c, l.variacaoAnoAnterior, l.temVariacaoAnoAnterior);
        return l;
    };
    std::vector<LinhaComparacao> linhas;
    // The load count comes first and is marked as an integer row.
    LinhaComparacao cargas = linha(QStringLiteral("Cargas"), false, atual.cargas, anterior.cargas, anoAnterior.cargas);
    cargas.inteiro = true;
    linhas.push_back(cargas);
    for (const Indicador& i : indicadores)
        linhas.push_back(
            linha(QString::fromUtf8(i.nome), i.percentual, atual.*i.valor, anterior.*i.valor, anoAnterior.*i.valor));
    return linhas;
}

std::vector<Carga> lerCargas(const cargas::FiltroRomaneio& filtro)
{
    // A company code of 0 means all companies and skips the check; otherwise the database function
    // must return 1, or a `std::runtime_error` is thrown.
    if (filtro.codigoEmpresa != 0) {
        db::Query permissao(QStringLiteral("Data_Base"));
        permissao.sql().setLines(
            {QStringLiteral("select VELOR.PERMISSAO_EMPRESA(:codigo_empresa) PERMITIDA from dual")});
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
    // Column indexes are looked up by name once, before the row loop.
    auto campo = [&](const char* nome) { return q.fieldByName(QLatin1String(nome)).index(); };
    const int romaneio = campo("SEQUENCIAL_ROMANEIO"), data = campo("DATA"), entrega = campo("DATA_ENTREGA"),
              mesAno = campo("MES_ANO"), empresa = campo("CODIGO_EMPRESA"), tipo = campo("TIPO_TRANSPORTE"),
              veiculo = campo("CODIGO_VEICULO"), km = campo("KM_RODADO"), entregas = campo("TOTAL_ENTREGA"),
              transportadora = campo("SEQUENCIAL_TRANSPORTADORA"), razao = campo("RAZAO_SOCIAL_TRANSPORTADORA"),
              placa = campo("PLACA_VEICULO"), capacidade = campo("CAPACIDADE_CARGA"), peso = campo("PESO_BRUTO"),
              ocupacao = campo("PERCENTUAL_OCUPACAO"), valorCarga = campo("VALOR_CARGA"),
              valorFrete = campo("VALOR_FRETE"), pago = campo("VALOR_PAGO_CTE"), diferenca = campo("DIFERENCA"),
              percentual = campo("PERCENTUAL_FRETE"), ton = campo("CUSTO_FRETE_TON");
    std::vector<Carga> cargas;
    for (q.first(); !q.eof(); q.next()) {
        Carga c;
        c.romaneio = q.field(romaneio).asFloat();
        c.data = q.field(data).asDateTime();
        c.dataEntrega = q.field(entrega).asDateTime();
        c.mesAno = q.field(mesAno).asString();
        c.codigoEmpresa = q.field(empresa).asFloat();
        c.tipoTransporte = q.field(tipo).asString();
        c.codigoVeiculo = q.field(veiculo).asFloat();
        c.kmRodado = q.field(km).asFloat();
        c.entregas = q.field(entregas).asFloat();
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
    // 0 shows as "<Todas>"; an unknown code shows only its number.
    if (codigo == 0)
        return QStringLiteral("<Todas>");
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setLines(
        {QStringLiteral("select razao_social from velor_fis.empresa where codigo_empresa = :codigo_empresa")});
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(codigo);
    q.open();
    const QString numero = QString::number(qlonglong(codigo));
    return q.isEmpty() ? numero : numero + QStringLiteral(" - ") + q.field(0).asString();
}

QStringList cabecalhoFiltro(const cargas::FiltroRomaneio& f, const QString& empresa)
{
    // A code of 0 is shown as the given text for all.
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
    // Without a row, every default is kept.
    if (q.isEmpty())
        return t;
    // A missing column, a null or a negative value keeps the default.
    auto valor = [&](const char* coluna, double& destino) {
        const db::Field* f = q.findField(QLatin1String(coluna));
        if (f && !f->isNull() && f->asFloat() >= 0)
            destino = f->asFloat();
    };
    valor("TOLERANCIA_FRETE_VALOR", t.valor);
    valor("TOLERANCIA_FRETE_PERCENTUAL", t.percentual);
    valor("OCUPACAO_MINIMA_CARGA", t.ocupacaoMinima);
    // A factor of 0 would flag every load that is not exactly the usual one.
    double fator = 0;
    valor("FATOR_CUSTO_ATIPICO", fator);
    if (fator > 0)
        t.fatorAtipico = fator;
    double minimo = 0;
    valor("MINIMO_CARGAS_ATIPICO", minimo);
    // Values below 1 are ignored; others are rounded and capped at 1e6, so 2.6 becomes 3.
    if (minimo >= 1)
        t.minimoCargasAtipico = int(std::min(std::round(minimo), 1e6));
    // An alert is switched off only by "N", after trimming and upper-casing; a missing or null
    // column keeps the default.
    for (int i = 0; i < kTiposAlerta; ++i) {
        const db::Field* f = q.findField(colunaAlerta(TipoAlerta(i)));
        if (f && !f->isNull())
            t.ativo[size_t(i)] = f->asString().trimmed().toUpper() != QLatin1String("N");
    }
    return t;
}

QString colunaAlerta(TipoAlerta tipo)
{
    switch (tipo) {
    case TipoAlerta::FreteSemCte:
        return QStringLiteral("ALERTA_FRETE_SEM_CTE");
    case TipoAlerta::CteSemFrete:
        return QStringLiteral("ALERTA_CTE_SEM_FRETE");
    case TipoAlerta::Diferenca:
        return QStringLiteral("ALERTA_DIFERENCA_FRETE");
    case TipoAlerta::Sobrecarga:
        return QStringLiteral("ALERTA_SOBRECARGA");
    case TipoAlerta::Ociosidade:
        return QStringLiteral("ALERTA_OCIOSIDADE");
    case TipoAlerta::SemCapacidade:
        return QStringLiteral("ALERTA_SEM_CAPACIDADE");
    case TipoAlerta::FreteTonAtipico:
        return QStringLiteral("ALERTA_FRETE_TON_ATIPICO");
    case TipoAlerta::PercentualAtipico:
        return QStringLiteral("ALERTA_PERCENTUAL_FRETE_ATIPICO");
    }
    return {};
}

QString textoTolerancias(const Tolerancias& t)
{
    QStringList desligados;
    for (int i = 0; i < kTiposAlerta; ++i)
        if (!t.ativo[size_t(i)])
            desligados << nomeAlerta(TipoAlerta(i));
    // The factor has one decimal with a comma, so 2.5 shows as "2,5".
    QString texto = QStringLiteral("R$ %1 ou %2% do frete; ocupação mínima %3%; custo atípico além de %4 desvios "
                                   "(mínimo de %5 cargas)")
                        .arg(textoValor(t.valor), textoValor(t.percentual), textoValor(t.ocupacaoMinima),
                             QString::number(t.fatorAtipico, 'f', 1).replace(u'.', u','))
                        .arg(t.minimoCargasAtipico);
    if (!desligados.isEmpty())
        texto += QStringLiteral("; alertas desligados: ") + desligados.join(QStringLiteral(", "));
    return texto;
}

QString textoValor(double v)
{
    return grid::formatFloat(kValor, v);
}

QString textoPercentual(double v)
{
    // Trimmed because the mask leaves leading space.
    return grid::formatFloat(kPercentual, v).trimmed();
}

QString textoTon(double v)
{
    return grid::formatFloat(kCusto, v);
}

QString textoData(double dayCount)
{
    // A day count of 0 or less gives an empty string.
    return dayCount > 0 ? db::fromDayCount(dayCount).date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace painel
