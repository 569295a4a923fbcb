#pragma once

#include "CargasExpedidasSql.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The freight panel's figures: summaries per carrier, per delivery month and
// per vehicle, the comparison with earlier periods and the audit alerts of
// each load, all taken from the rows of the shipped-loads statement
// (romaneioStatement()). No widgets.
//
// Own-fleet loads (TIPO_TRANSPORTE "PR") carry the vehicle's cost in the
// freight column and never get transport documents: their cost is summed
// apart from hired freight (Resumo::custoFrota), they form one group of
// their own among the carriers ("Frota própria") and no transport-document
// alert concerns them. Every other load is hired.
namespace painel {

// One load as the statement returns it: the columns the panel reads. An
// empty number reads as 0.
struct Carga {
    double romaneio = 0;
    double data = 0;         // day count
    double dataEntrega = 0;  // day count; 0 when the load has no delivery date
    QString mesAno;          // MES_ANO, "MM/yyyy"; empty without delivery date
    double codigoEmpresa = 0;
    QString tipoTransporte;  // "PR" own fleet, "TE" third party; may be empty
    double transportadora = 0;
    QString razaoTransportadora;
    double codigoVeiculo = 0;
    QString placa;
    double capacidade = 0;  // kg
    double peso = 0;        // kg
    double ocupacao = 0;    // % of capacity, already multiplied by 100
    double kmRodado = 0;
    double entregas = 0;
    double valorCarga = 0;
    double valorFrete = 0;  // hired freight, or the own fleet's vehicle cost
    double valorPago = 0;   // paid through transport documents
    double diferenca = 0;
    double percentualFrete = 0;
    double custoFreteTon = 0;

    bool frotaPropria() const { return tipoTransporte == QLatin1String("PR"); }
};

// The group of the carriers' summary a load belongs to: its key ("PR" for
// the own fleet, else the carrier's code) and what the panel shows for it.
QString chaveDaCarga(const Carga& carga);
QString grupoDaCarga(const Carga& carga);

// Freight per tonne of one load: freight ÷ weight × 1000 with two
// decimals; 0 unless both are greater than 0.
double freteTonCarga(const Carga& carga);

enum class TipoAlerta {
    FreteSemCte,        // freight recorded, nothing paid through transport documents
    CteSemFrete,        // paid through transport documents, no freight recorded
    Diferenca,          // the difference passes both tolerances
    Sobrecarga,         // occupancy above 100%
    Ociosidade,         // occupancy below the minimum
    SemCapacidade,      // no vehicle capacity known
    FreteTonAtipico,    // R$/t far from the carrier's usual
    PercentualAtipico,  // freight as % of the goods far from the carrier's usual
};
inline constexpr int kTiposAlerta = 8;

// Limits of the audit. Amounts in R$, percentages as numbers of per cent.
struct Tolerancias {
    double valor = 10.0;           // a difference up to this amount is accepted...
    double percentual = 2.0;       // ...or up to this share of the freight, whichever is larger
    double ocupacaoMinima = 60.0;  // below this occupancy the capacity counts as idle
    // A hired load's R$/t or freight % is unusual when it lies more than
    // `fatorAtipico` robust deviations from its carrier's median over the
    // period (see alertasDe); carriers with fewer hired loads than
    // `minimoCargasAtipico` are not judged.
    double fatorAtipico = 3.5;
    int minimoCargasAtipico = 8;
    std::array<bool, kTiposAlerta> ativo{true, true, true, true, true, true, true, true};

    bool ligado(TipoAlerta tipo) const { return ativo[size_t(tipo)]; }
};

// Totals of a group of loads (a carrier, a month, a vehicle, or all).
struct Resumo {
    QString chave;         // carrier code as text ("PR" for the own fleet), MES_ANO ("" for no delivery date), or plate
    QString rotulo;        // what the panel shows for the group
    bool propria = false;  // the own-fleet group: its ratios are of the vehicle cost
    int cargas = 0;
    int semCapacidade = 0;     // loads without a known capacity, counted apart from the occupancy
    double capacidadeTon = 0;  // of the loads with a capacity
    double pesoTon = 0;        // of every load
    double pesoComCapacidadeTon = 0;
    double ocupacao = 0;  // weight ÷ capacity of the loads with a capacity, × 100
    double kmRodado = 0;
    int entregas = 0;
    double valorCarga = 0;
    double valorFrete = 0;  // hired freight
    double valorPago = 0;   // paid through transport documents (hired loads)
    double diferenca = 0;   // sum of the hired loads' DIFERENCA
    double custoFrota = 0;  // own-fleet vehicle cost
    // Ratios of the group's money (hired freight; the cost for the own-fleet
    // group) over the loads that carry it: freight ÷ goods value × 100,
    // per tonne, per km and per delivery, each with two decimals.
    double percentualFrete = 0;
    double freteTon = 0;
    double freteKm = 0;
    double freteEntrega = 0;
    // Sums behind the ratios, kept for them.
    double baseValor = 0, baseValorCarga = 0, basePesoKg = 0, baseKm = 0;
    int baseEntregas = 0;
};

struct Alerta {
    int carga = 0;  // index in Painel::cargas
    TipoAlerta tipo = TipoAlerta::FreteSemCte;
    QString motivo;  // the reason with the load's figures, in Portuguese
};

// One band of the occupancy distribution.
struct FaixaOcupacao {
    QString rotulo;
    int cargas = 0;
};

// The band of Painel::ocupacao a load falls in: up to 20%, 40%, 60%, 80%,
// 100% (upper limits included), above 100%, or 6 without capacity.
int faixaOcupacao(const Carga& carga);

// The name of an alert kind ("Frete sem CT-e", ...).
QString nomeAlerta(TipoAlerta tipo);

// The alerts of `cargas` under `tolerancias`, in load order then kind order;
// a kind switched off gives none.
std::vector<Alerta> alertasDe(const std::vector<Carga>& cargas, const Tolerancias& tolerancias);

// The totals of `cargas` alone (as Painel::total).
Resumo resumir(const std::vector<Carga>& cargas);

// The periods a panel is compared with: the one of the same length that
// ends the day before it starts, and the same days one year before
// (29 February becomes the 28th).
struct Periodo {
    double inicio = 0, fim = 0;
};
Periodo periodoAnterior(double dataInicial, double dataFinal);
Periodo mesmoPeriodoAnoAnterior(double dataInicial, double dataFinal);

// One line of the comparison: a figure now, in the previous period and a
// year before, with the changes in per cent of the earlier figure (none
// when that is 0).
struct LinhaComparacao {
    QString indicador;
    bool percentual = false;  // the figure is itself a percentage
    bool inteiro = false;
    double atual = 0, anterior = 0, anoAnterior = 0;
    double variacaoAnterior = 0, variacaoAnoAnterior = 0;
    bool temVariacaoAnterior = false, temVariacaoAnoAnterior = false;
};
std::vector<LinhaComparacao> comparar(const Resumo& atual, const Resumo& anterior, const Resumo& anoAnterior);

struct Painel {
    std::vector<Carga> cargas;
    std::vector<Resumo> transportadoras;  // the own fleet first, then by carrier name and code
    std::vector<Resumo> meses;     // chronological; every month of the span, a month without loads with zeros; loads
                                   // without delivery date last
    std::vector<Resumo> veiculos;  // by plate
    Resumo total;
    std::vector<Alerta> alertas;          // in load order, then kind order
    std::vector<FaixaOcupacao> ocupacao;  // fixed bands, then "Sem capacidade"
    Tolerancias tolerancias;
    double dataInicial = 0, dataFinal = 0;
    // Filled by compararComAnteriores(); empty until then.
    std::vector<LinhaComparacao> comparacao;
    // The lines that say what the panel covers (company, period, filters),
    // for the heads of its files; set by whoever read the loads.
    QStringList cabecalho;

    // Loads with at least one alert.
    int cargasComAlerta() const;
};

// Fills painel.comparacao: the panel's totals against those of the loads of
// the same filters in periodoAnterior() and mesmoPeriodoAnoAnterior().
void compararComAnteriores(Painel& painel, const cargas::FiltroRomaneio& filtro);

// Builds the panel of `cargas`. The months run from the earlier of the
// period's first month and the first delivery month to the later of the
// period's last month and the last delivery month (day counts of the filter).
Painel montarPainel(std::vector<Carga> cargas, const Tolerancias& tolerancias, double dataInicial, double dataFinal);

// The carriers as a chart shows them: the own fleet, then the `quantas`
// hired carriers with the most freight (largest first) and the rest summed
// as "Outros" (key "*").
std::vector<Resumo> principaisTransportadoras(const Painel& painel, int quantas = 10);

// "Jan/26" for the month key "01/2026"; the label itself for another group.
QString mesCurto(const Resumo& mes);

// Runs the shipped-loads statement on "Data_Base" with the consultation's
// filters and reads its rows. A company other than 0 must be one that
// VELOR.PERMISSAO_EMPRESA allows, as in the consultation's company list;
// otherwise std::runtime_error with a Portuguese message. Database errors
// propagate as db::DatabaseError.
std::vector<Carga> lerCargas(const cargas::FiltroRomaneio& filtro);

// "1 - Razão social" of a company, "<Todas>" for 0; the code alone when
// there is no such company.
QString descricaoEmpresa(double codigo);

// The lines under the title of a printed panel: company, period, carrier
// and vehicle codes ("<Todas>"/"<Todos>" for 0).
QStringList cabecalhoFiltro(const cargas::FiltroRomaneio& filtro, const QString& empresa);

// The tolerances of the configuration table (columns
// TOLERANCIA_FRETE_VALOR, TOLERANCIA_FRETE_PERCENTUAL, OCUPACAO_MINIMA_CARGA,
// FATOR_CUSTO_ATIPICO, MINIMO_CARGAS_ATIPICO and one ALERTA_... column per
// kind, 'N' switching it off); an empty or negative value, or a database
// made before a setting existed, gives the default.
Tolerancias lerTolerancias();

// The configuration column that switches an alert kind on or off.
QString colunaAlerta(TipoAlerta tipo);

// One line describing the tolerances ("R$ 10,00 ou 2,00% do frete; ...").
QString textoTolerancias(const Tolerancias& t);

// Texts as the panel shows them: "1.234,56", "12,34%", "1.234,567".
QString textoValor(double v);
QString textoPercentual(double v);
QString textoTon(double v);
QString textoData(double dayCount);

}  // namespace painel
