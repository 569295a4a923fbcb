// Figures of the shipped-loads statement on hand-built loads: every column
// of every row is worked out from the fixture's data, not from SQL.

#include "LoadsFixture.h"

#include "CargasExpedidasSql.h"
#include "db/dataset/Query.h"

#include <optional>
#include <vector>

namespace {

using Num = std::optional<double>;
constexpr std::nullopt_t kNull = std::nullopt;

struct LoadRow {
    int romaneio;
    double data;
    Num dataEntrega;
    const char* mesAno;
    const char* mesAnoExtenso;
    int empresa;
    const char* unidadeOrigem;
    const char* destino;          // also regiao_venda_descricao
    Num regiao;
    const char* descricaoRegiao;
    const char* uf;
    const char* tipoTransporte;
    const char* descricaoTipo;
    int transportadora;
    const char* razaoTransportadora;
    const char* descricaoTransportadora;
    int veiculo;
    const char* placa;
    Num equipamento, marca, tipo, modelo, grupo, proprietario;
    const char* descricaoVeiculo;
    Num capacidade;
    Num peso;
    double ocupacao;
    Num kmRodado;
    double entregas;
    Num kmRota;
    double valorCarga;
    double valorFrete;
    double valorPago;
    double diferenca;
    double percentualFrete;
    double custoFrete;
    double custoFreteTon;
};

// Load 1001: own fleet with a fleet record (capacity 10000 from it).
//   Weight 3000: item 11 by quantidade_peso 2900; item 12 shipped loose
//   (zero weight, expedido 1, "L") 0; item 13 by quantity in kg ("P") 70;
//   item 14 by quantity 20 x net weight 1.5 = 30; item 15 (weight empty),
//   item 16 (expedido 2) and item 17 (nothing to invoice) add nothing.
//   Goods 3000 (invoice 1). Paid 80: document 201 only; 202 is model 55,
//   203 is linked with tipo "C", 204 through a producer invoice number.
//   Occupancy 3000/10000 = 0.3 -> 30; freight 100/3000 = 0.0333 -> 3.33 %,
//   0.0333 per kg, 33.3 per tonne (not 33.33).
const LoadRow kLoad1001{1001, kDia, kDia + 1, "12/2025", "Dez/2025", 1, "Chapecó", "Oeste", 5, "5 - Oeste", "SC",
                        "PR", "Próprio", 10, "Transportes Alfa", "10 - Transportes Alfa", 100, "ABC1D23",
                        100, 7, 1, 8, 9, 11, "Truck", 10000, 3000, 30, 250, 1, 1250,
                        3000, 100, 80, 20, 3.33, 0.0333, 33.3};

// Load 1005: empty transport type: shown as own fleet, but only "PR" takes a
//   capacity, so capacity 0 beside the weight 1500 (order with empty state,
//   item 91). Goods 450; 45/450 = 0.1 -> 10 %; 45/1500 = 0.03 -> 30 per tonne.
const LoadRow kLoad1005{1005, kDia, kDia + 2, "12/2025", "Dez/2025", 1, "Chapecó", "Oeste", 5, "5 - Oeste", "SC",
                        nullptr, "Próprio", 10, "Transportes Alfa", "10 - Transportes Alfa", 100, "ABC1D23",
                        100, 7, 1, 8, 9, 11, "Truck", 0, 1500, 0, 20, 1, 25,
                        450, 45, 0, 45, 10, 0.03, 30};

// Load 1002: own fleet, vehicle 200 without fleet record: carrier 20's
//   capacity 8000; no region; load dated late in the day.
//   Box weight: product 3 (box of 12, unit product 2 of 24) in orders 3 and
//   4, 31 units: 2 whole boxes x 24 = 48 plus 7 units x 24 / 12 = 14; product
//   4 (box of 10, unit product 1 of 1.1): 20 units = 2 x 1.1 = 2.2, no rest.
//   Total 64.2; occupancy 64.2/8000 = 0.0080 -> 0.8.
//   Deliveries: customer 501 one line, customer 502 one order with two
//   invoices -> 2; total 3. Goods: invoice 2 has total 0 -> order 3's value
//   30 x 10 + 20 x 1.5 = 330; invoice 3 200; invoice 4 cancelled 0 -> 530.
//   Paid: document 205 covers invoices 2, 3 and 4 -> 150 once; document 206
//   is cancelled -> 0. Difference 350; 500/530 = 0.9434 -> 94.34 %;
//   500/64.2 = 7.7882 per kg -> 7788.2 per tonne. No km_inicial: km empty.
const LoadRow kLoad1002{1002, kDia, kDia + 3, "12/2025", "Dez/2025", 1, "Chapecó", nullptr, kNull, " - ", "SC",
                        "PR", "Próprio", 20, "Beta Logística", "20 - Beta Logística", 200, "XYZ9K87",
                        kNull, kNull, kNull, kNull, kNull, kNull, nullptr, 8000, 64.2, 0.8, kNull, 3, 300,
                        530, 500, 150, 350, 94.34, 7.7882, 7788.2};

// Load 1004: transport type "XX": no capacity row; no item has a weight:
//   capacity and weight empty, occupancy 0. Goods 1000; 120/1000 = 12 %.
const LoadRow kLoad1004{1004, kDia, kDia + 4, "12/2025", "Dez/2025", 1, "Chapecó", "Oeste", 5, "5 - Oeste", "PR",
                        "XX", "Próprio", 30, "Gama Cargas", "30 - Gama Cargas", 400, "OUT4E44",
                        kNull, kNull, kNull, kNull, kNull, kNull, nullptr, kNull, kNull, 0, 50, 1, 60,
                        1000, 120, 0, 120, 12, 0, 0};

// Load 1003 (company 2): third party: the carrier's 12000, not the fleet
//   record's 99999. Weight 4 x 1.0 (order 6 is cancelled: no weight).
//   4/12000 = 0.0003 -> 0.03. Goods: invoice 5 without total -> order 5's
//   value 10, order 6 without invoice -> 6; 16. Freight empty: 0 difference
//   and ratios although 40 was paid. No delivery date: sorted last.
//   Deliveries: customer 503's first line (order 5) carries 1.
const LoadRow kLoad1003{1003, kDia, kNull, nullptr, nullptr, 2, "Lages", "Oeste", 5, "5 - Oeste", "RS",
                        "TE", "Terceiros", 10, "Transportes Alfa", "10 - Transportes Alfa", 300, "TER0A00",
                        300, kNull, 1, kNull, kNull, kNull, "Truck", 12000, 4, 0.03, 0, 1, 0,
                        16, 0, 40, 0, 0, 0, 0};

constexpr double kTol = 1e-9;

class LoadsStatementTest : public LoadsFixture {
protected:
    void open(db::Query& q, const cargas::FiltroRomaneio& f)
    {
        q.sql().setLines(cargas::romaneioStatement());
        cargas::bindFiltro(q, f);
        q.open();
    }

    static void expectNum(db::Query& q, const char* field, Num expected, int romaneio)
    {
        db::Field& f = q.fieldByName(QString::fromLatin1(field));
        if (!expected) {
            EXPECT_TRUE(f.isNull()) << field << " of " << romaneio << " = " << f.asString().toStdString();
            return;
        }
        EXPECT_FALSE(f.isNull()) << field << " of " << romaneio;
        EXPECT_NEAR(f.asFloat(), *expected, kTol) << field << " of " << romaneio;
    }

    static void expectText(db::Query& q, const char* field, const char* expected, int romaneio)
    {
        db::Field& f = q.fieldByName(QString::fromLatin1(field));
        if (!expected)
            EXPECT_TRUE(f.isNull()) << field << " of " << romaneio << " = " << f.asString().toStdString();
        else
            EXPECT_EQ(f.value().toString(), QString::fromUtf8(expected)) << field << " of " << romaneio;
    }

    static void expectRow(db::Query& q, const LoadRow& e)
    {
        const int r = e.romaneio;
        expectNum(q, "SEQUENCIAL_ROMANEIO", r, r);
        expectNum(q, "DATA", e.data, r);
        expectNum(q, "DATA_ENTREGA", e.dataEntrega, r);
        expectText(q, "MES_ANO", e.mesAno, r);
        expectText(q, "MES_ANO_EXTENSO", e.mesAnoExtenso, r);
        expectNum(q, "CODIGO_EMPRESA", e.empresa, r);
        expectText(q, "UNIDADE_ORIGEM", e.unidadeOrigem, r);
        expectText(q, "DESTINO_REGIAO_VENDA", e.destino, r);
        expectNum(q, "SEQUENCIAL_REGIAO_VENDA", e.regiao, r);
        expectText(q, "REGIAO_VENDA_DESCRICAO", e.destino, r);
        expectText(q, "DESCRICAO_REGIAO_VENDA", e.descricaoRegiao, r);
        expectText(q, "UF_DO_CLIENTE", e.uf, r);
        expectText(q, "TIPO_TRANSPORTE", e.tipoTransporte, r);
        expectText(q, "DESCRICAO_TIPO_TRANSPORTE", e.descricaoTipo, r);
        expectNum(q, "SEQUENCIAL_TRANSPORTADORA", e.transportadora, r);
        expectText(q, "RAZAO_SOCIAL_TRANSPORTADORA", e.razaoTransportadora, r);
        expectText(q, "DESCRICAO_TRANSPORTADORA", e.descricaoTransportadora, r);
        expectNum(q, "CODIGO_VEICULO", e.veiculo, r);
        expectText(q, "PLACA_VEICULO", e.placa, r);
        expectNum(q, "CODIGO_EQUIPAMENTO", e.equipamento, r);
        expectNum(q, "CODIGO_MARCA", e.marca, r);
        expectNum(q, "CODIGO_TIPO", e.tipo, r);
        expectNum(q, "CODIGO_MODELO", e.modelo, r);
        expectNum(q, "CODIGO_GRUPO", e.grupo, r);
        expectNum(q, "CODIGO_PROPRIETARIO", e.proprietario, r);
        expectText(q, "DESCRICAO_VEICULO", e.descricaoVeiculo, r);
        expectNum(q, "CAPACIDADE_CARGA", e.capacidade, r);
        expectNum(q, "PESO_BRUTO", e.peso, r);
        expectNum(q, "PERCENTUAL_OCUPACAO", e.ocupacao, r);
        expectNum(q, "KM_RODADO", e.kmRodado, r);
        expectNum(q, "TOTAL_ENTREGA", e.entregas, r);
        expectNum(q, "KM_ROTA", e.kmRota, r);
        expectNum(q, "VALOR_CARGA", e.valorCarga, r);
        expectNum(q, "VALOR_FRETE", e.valorFrete, r);
        expectNum(q, "VALOR_PAGO_CTE", e.valorPago, r);
        expectNum(q, "DIFERENCA", e.diferenca, r);
        expectNum(q, "PERCENTUAL_FRETE", e.percentualFrete, r);
        expectNum(q, "CUSTO_FRETE", e.custoFrete, r);
        expectNum(q, "CUSTO_FRETE_TON", e.custoFreteTon, r);
    }

    static std::vector<int> loadsOf(db::Query& q)
    {
        std::vector<int> ids;
        for (q.first(); !q.eof(); q.next())
            ids.push_back(int(q.fieldByName("SEQUENCIAL_ROMANEIO").asInteger()));
        return ids;
    }
};

TEST_F(LoadsStatementTest, EveryFigureOfEveryLoadOfAllPermittedCompanies)
{
    db::Query q;
    open(q, {0, kDia, kDia, 0, 0});
    const std::vector<const LoadRow*> expected = {&kLoad1001, &kLoad1005, &kLoad1002, &kLoad1004, &kLoad1003};
    ASSERT_EQ(q.recordCount(), int(expected.size()));
    q.first();
    for (const LoadRow* e : expected) {
        SCOPED_TRACE(e->romaneio);
        expectRow(q, *e);
        q.next();
    }
}

TEST_F(LoadsStatementTest, ResultColumnsInOrder)
{
    db::Query q;
    open(q, {0, kDia, kDia, 1, 0});
    EXPECT_EQ(q.fieldNames(),
              QStringList({"SEQUENCIAL_ROMANEIO", "DATA", "DATA_ENTREGA", "MES_ANO", "MES_ANO_EXTENSO",
                           "CODIGO_EMPRESA", "UNIDADE_ORIGEM", "DESTINO_REGIAO_VENDA", "SEQUENCIAL_REGIAO_VENDA",
                           "REGIAO_VENDA_DESCRICAO", "DESCRICAO_REGIAO_VENDA", "UF_DO_CLIENTE", "TIPO_TRANSPORTE",
                           "DESCRICAO_TIPO_TRANSPORTE", "SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL_TRANSPORTADORA",
                           "DESCRICAO_TRANSPORTADORA", "CODIGO_VEICULO", "PLACA_VEICULO", "CODIGO_EQUIPAMENTO",
                           "CODIGO_MARCA", "CODIGO_TIPO", "CODIGO_MODELO", "CODIGO_GRUPO", "CODIGO_PROPRIETARIO",
                           "DESCRICAO_VEICULO", "CAPACIDADE_CARGA", "PESO_BRUTO", "PERCENTUAL_OCUPACAO",
                           "KM_RODADO", "TOTAL_ENTREGA", "KM_ROTA", "VALOR_CARGA", "VALOR_FRETE", "VALOR_PAGO_CTE",
                           "DIFERENCA", "PERCENTUAL_FRETE", "TOTAL_PERCENTUAL_FRETE", "CUSTO_FRETE",
                           "TOTAL_CUSTO_FRETE", "CUSTO_FRETE_TON", "TOTAL_CUSTO_FRETE_TON"}));
}

// Company 1 of day D: loads 1001, 1005, 1002, 1004. The totals add the
// 4-decimal ratios: freight share 0.0333 + 0.1 + 0.9434 + 0.12 = 1.1967 ->
// 119.67; per kg 0.0333 + 0.03 + 7.7882 + 0 = 7.8515 -> 7851.5 per tonne.
TEST_F(LoadsStatementTest, TotalsAddTheRoundedRatiosOfAllRows)
{
    db::Query q;
    open(q, {0, kDia, kDia, 1, 0});
    ASSERT_EQ(q.recordCount(), 4);
    for (q.first(); !q.eof(); q.next()) {
        EXPECT_NEAR(q.fieldByName("TOTAL_PERCENTUAL_FRETE").asFloat(), 119.67, kTol);
        EXPECT_NEAR(q.fieldByName("TOTAL_CUSTO_FRETE").asFloat(), 7.8515, kTol);
        EXPECT_NEAR(q.fieldByName("TOTAL_CUSTO_FRETE_TON").asFloat(), 7851.5, kTol);
    }
}

struct FilterCase {
    const char* name;
    cargas::FiltroRomaneio filtro;
    bool nullCarrier;
    bool nullVehicle;
    std::vector<int> loads;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadsFilterTest : public LoadsStatementTest, public ::testing::WithParamInterface<FilterCase> {};

// Loads 1102 (no carrier), 1103 (no vehicle) and 1104 (no orders) are dated
// on day D of company 1 and never appear; 1101 belongs to company 3, which
// the user may not see; 1105 and 1106 lie on the days around D.
TEST_P(LoadsFilterTest, SelectsTheLoadsOfTheFilters)
{
    const FilterCase& c = GetParam();
    db::Query q;
    q.sql().setLines(cargas::romaneioStatement());
    cargas::bindFiltro(q, c.filtro);
    if (c.nullCarrier)
        q.paramByName("sequencial_transportadora").clear();
    if (c.nullVehicle)
        q.paramByName("codigo_veiculo").clear();
    q.open();
    EXPECT_EQ(loadsOf(q), c.loads);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, LoadsFilterTest,
    ::testing::Values(
        FilterCase{"OneCompanyOneDay", {0, kDia, kDia, 1, 0}, false, false, {1001, 1005, 1002, 1004}},
        FilterCase{"EveryPermittedCompany", {0, kDia, kDia, 0, 0}, false, false, {1001, 1005, 1002, 1004, 1003}},
        FilterCase{"ANamedCompanyWithoutPermission", {0, kDia, kDia, 3, 0}, false, false, {1101}},
        FilterCase{"OtherCompany", {0, kDia, kDia, 2, 0}, false, false, {1003}},
        FilterCase{"OneCarrier", {10, kDia, kDia, 1, 0}, false, false, {1001, 1005}},
        FilterCase{"EmptyCarrier", {0, kDia, kDia, 1, 0}, true, false, {1001, 1005, 1002, 1004}},
        FilterCase{"OneVehicle", {0, kDia, kDia, 1, 100}, false, false, {1001, 1005}},
        FilterCase{"EmptyVehicle", {0, kDia, kDia, 1, 0}, false, true, {1001, 1005, 1002, 1004}},
        FilterCase{"CarrierAndVehicle", {20, kDia, kDia, 1, 200}, false, false, {1002}},
        FilterCase{"CarrierWithoutThatVehicle", {20, kDia, kDia, 1, 100}, false, false, {}},
        FilterCase{"ThreeDays", {0, kDia - 1, kDia + 1, 1, 0}, false, false, {1105, 1001, 1005, 1002, 1004, 1106}},
        FilterCase{"DayAfter", {0, kDia + 1, kDia + 1, 1, 0}, false, false, {1106}},
        // Times of day in the filter: the period is the whole days from the
        // first one on or after the start to the day of the end
        FilterCase{"TimesOfDay", {0, kDia - 0.5, kDia + 0.5, 1, 0}, false, false, {1001, 1005, 1002, 1004}},
        FilterCase{"ReversedPeriod", {0, kDia + 1, kDia, 1, 0}, false, false, {}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// The weight follows every change of items and products at once: after each
// change the statement reads the weights of the day's loads again. The
// expected weights are worked out from the fixture as for the figures above
// (load 1001 3000, 1002 64.2, 1005 1500, 1003 4, 1004 empty before any
// change).
struct WeightChange {
    const char* name;
    const char* sql;
    Num w1001, w1002, w1005, w1003;
};

void PrintTo(const WeightChange& c, std::ostream* os)
{
    *os << c.name;
}

class LoadsWeightChangeTest : public LoadsStatementTest, public ::testing::WithParamInterface<WeightChange> {};

TEST_P(LoadsWeightChangeTest, WeightsFollowItemsAndProducts)
{
    const WeightChange& c = GetParam();
    run(QString::fromUtf8(c.sql));
    db::Query q;
    open(q, {0, kDia, kDia, 0, 0});
    ASSERT_EQ(q.recordCount(), 5);
    for (q.first(); !q.eof(); q.next()) {
        const int r = int(q.fieldByName("SEQUENCIAL_ROMANEIO").asInteger());
        // Load 1004 has no weighable item whatever the change.
        static const Num kNoWeight;
        const Num* expected = r == 1001   ? &c.w1001
                              : r == 1002 ? &c.w1002
                              : r == 1005 ? &c.w1005
                              : r == 1003 ? &c.w1003
                                          : &kNoWeight;
        expectNum(q, "PESO_BRUTO", *expected, r);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LoadsWeightChangeTest,
    ::testing::Values(
        // Item 11 weighs by its quantidade_peso.
        WeightChange{"ItemWeightChanged",
                     "update velor_ven.item_pedido set quantidade_peso = 1900 where sequencial_item_pedido = 11", 2000,
                     64.2, 1500, 4},
        // Item 13 weighed 70 kg.
        WeightChange{"ItemDeleted", "delete from velor_ven.item_pedido where sequencial_item_pedido = 13", 2930, 64.2,
                     1500, 4},
        // 10 units of product 2 at its net weight 1.5.
        WeightChange{
            "ItemInserted",
            "insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade, "
            "quantidade_faturar, quantidade_peso, tipo_unidade_medida, preco_unitario, expedido) "
            "values (18, 1, 2, 10, 10, 0, 'U', 1, 0)",
            3015, 64.2, 1500, 4},
        // Item 14 (30 kg) goes from order 1 (load 1001) to order 9 (load 1005).
        WeightChange{"ItemMovedToAnotherOrder",
                     "update velor_ven.item_pedido set sequencial_pedido = 9 where sequencial_item_pedido = 14", 2970,
                     64.2, 1530, 4},
        // Item 14: 20 units at the new net weight 2; boxes of material 2
        // weigh by the unit product's gross weight, which did not change.
        WeightChange{"UnitProductNetWeight", "update velor_ven.produto set peso_liquido = 2 where codigo_produto = 2",
                     3010, 64.2, 1500, 4},
        // 31 units in boxes of 12 at the unit product's new 12: 31, plus 2.2.
        WeightChange{"UnitProductGrossWeight", "update velor_ven.produto set peso_bruto = 12 where codigo_produto = 2",
                     3000, 33.2, 1500, 4},
        // Without product 1, its items weigh nothing and boxes of material 1
        // have no unit product: 1001 keeps item 14 (30), 1002 its 62 of
        // material 2; 1005 (no capacity row) has no weight at all; 1003 (third
        // party) has 0.
        WeightChange{"UnitProductDeleted", "delete from velor_ven.produto where codigo_produto = 1", 30, 62, kNull, 0},
        // Product 4 (boxes of 10) moves to material 2: 20 units at 24 / 10.
        WeightChange{"BoxProductChangesMaterial",
                     "update velor_ven.produto set codigo_material = 2 where codigo_produto = 4", 3000, 110, 1500, 4},
        // A second product of material 1 in boxes of 5 gives no new weight;
        // the unit product stays product 1.
        WeightChange{
            "BoxProductInserted",
            "insert into velor_ven.produto (codigo_produto, codigo_material, descricao, quantidade_caixa, peso_bruto, "
            "peso_liquido) values (5, 1, 'Linguiça cx 5', 5, 6, 5)",
            3000, 64.2, 1500, 4},
        // A cancelled order weighs nothing: order 4 held 1 unit of product 3.
        WeightChange{"OrderCancelled", "update velor_ven.pedido set situacao = 'C' where sequencial_pedido = 4", 3000,
                     62.2, 1500, 4}),
    [](const ::testing::TestParamInfo<WeightChange>& info) { return std::string(info.param.name); });

TEST_F(LoadsStatementTest, ParameterNamesMatchWithoutRegardToCase)
{
    db::Query q;
    q.sql().setLines(cargas::romaneioStatement());
    EXPECT_EQ(q.paramCount(), 5);
    for (const char* name : {"sequencial_transportadora", "DATA_INICIAL", "Data_Final", "codigo_empresa", "CODIGO_VEICULO"})
        EXPECT_NE(q.findParam(QString::fromLatin1(name)), nullptr) << name;
}

} // namespace
