#pragma once

#include "CargasExpedidasSql.h"

#include <QString>
#include <QStringList>

#include <vector>

// The freight panel's figures: summaries per carrier and per delivery month
// and the audit alerts of each load, all taken from the rows of the
// shipped-loads statement (romaneioStatement()). Per load, every figure is
// the statement's own column; a summary adds the columns up, and its ratios
// are ratios of those sums with the statement's rule (0 unless both sides
// are greater than 0, rounded to 4 decimals before scaling). No widgets.
namespace painel {

// One load as the statement returns it: the columns the panel reads. An
// empty number reads as 0.
struct Carga {
    double romaneio = 0;
    double data = 0;          // day count
    double dataEntrega = 0;   // day count; 0 when the load has no delivery date
    QString mesAno;           // MES_ANO, "MM/yyyy"; empty without delivery date
    double transportadora = 0;
    QString razaoTransportadora;
    QString placa;
    double capacidade = 0;    // kg
    double peso = 0;          // kg
    double ocupacao = 0;      // % of capacity, already multiplied by 100
    double valorCarga = 0;
    double valorFrete = 0;
    double valorPago = 0;     // paid through transport documents
    double diferenca = 0;
    double percentualFrete = 0;
    double custoFreteTon = 0;
};

// Limits of the audit. Amounts in R$, percentages as numbers of per cent.
struct Tolerancias {
    double valor = 10.0;          // a difference up to this amount is accepted...
    double percentual = 2.0;      // ...or up to this share of the freight, whichever is larger
    double ocupacaoMinima = 60.0; // below this occupancy the capacity counts as idle
};

// Totals of a group of loads (a carrier, a month, or all).
struct Resumo {
    QString chave;          // carrier code as text, or MES_ANO ("" for no delivery date)
    QString rotulo;         // what the panel shows for the group
    int cargas = 0;
    double capacidadeTon = 0;
    double pesoTon = 0;
    double ocupacao = 0;         // weight ÷ capacity of the group, × 100
    double valorCarga = 0;
    double valorFrete = 0;
    double valorPago = 0;
    double diferenca = 0;        // sum of the loads' DIFERENCA
    double percentualFrete = 0;  // freight ÷ goods value, × 100
    double freteTon = 0;         // freight ÷ weight in kg, × 1000 (per tonne)
};

enum class TipoAlerta {
    FreteSemCte,      // freight recorded, nothing paid through transport documents
    CteSemFrete,      // paid through transport documents, no freight recorded
    Diferenca,        // the difference passes both tolerances
    Sobrecarga,       // occupancy above 100%
    Ociosidade,       // occupancy below the minimum
    SemCapacidade,    // no vehicle capacity known
};

struct Alerta {
    int carga = 0;  // index in Painel::cargas
    TipoAlerta tipo = TipoAlerta::FreteSemCte;
    QString motivo; // the reason with the load's figures, in Portuguese
};

// One band of the occupancy distribution.
struct FaixaOcupacao {
    QString rotulo;
    int cargas = 0;
};

struct Painel {
    std::vector<Carga> cargas;
    std::vector<Resumo> transportadoras;  // by carrier name, then code
    std::vector<Resumo> meses;            // chronological; every month of the span, a month without loads with zeros; loads without delivery date last
    Resumo total;
    std::vector<Alerta> alertas;          // in load order, then kind order
    std::vector<FaixaOcupacao> ocupacao;  // fixed bands, then "Sem capacidade"
    Tolerancias tolerancias;
};

// The band of Painel::ocupacao a load falls in: up to 20%, 40%, 60%, 80%,
// 100% (upper limits included), above 100%, or 6 without capacity.
int faixaOcupacao(const Carga& carga);

// The name of an alert kind ("Frete sem CT-e", ...).
QString nomeAlerta(TipoAlerta tipo);

// Builds the panel of `cargas`. The months run from the earlier of the
// period's first month and the first delivery month to the later of the
// period's last month and the last delivery month (day counts of the filter).
Painel montarPainel(std::vector<Carga> cargas, const Tolerancias& tolerancias, double dataInicial,
                    double dataFinal);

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
// TOLERANCIA_FRETE_VALOR, TOLERANCIA_FRETE_PERCENTUAL, OCUPACAO_MINIMA_CARGA);
// an empty or negative value, or a database made before these settings
// existed, gives the default.
Tolerancias lerTolerancias();

// Texts as the panel shows them: "1.234,56", "12,34%", "1.234,567".
QString textoValor(double v);
QString textoPercentual(double v);
QString textoTon(double v);
QString textoData(double dayCount);

} // namespace painel
