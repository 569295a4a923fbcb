// Rows of the load detail statement: invoices beside their transport
// documents, values of cancelled invoices, each document counted once and
// the order by loading position that the configuration chooses.

#include "LoadsFixture.h"

#include "CargasExpedidasSql.h"
#include "db/dataset/Query.h"

#include <optional>
#include <vector>

namespace {

using Num = std::optional<double>;
constexpr std::nullopt_t kNull = std::nullopt;

struct DetailRow {
    int notaSaida;
    Num ordem;
    const char* modelo;
    const char* situacaoNota;
    const char* descSituacao;
    double valorTotal;        // also valor_total_nota
    Num totalProdutosNota;
    Num notaEntrada;
    const char* modeloCte;
    Num numeroCte;
    Num valorTotalCte;
    Num cteValorTotal;
};

// Load 1002: invoice 2 (order 3, position 1) has an electronic record of
// model 55 in state "A" issued by the company (emitente 0): "Autorizada";
// invoices 3 and 4 (order 4, position 2) take model 01 from the category;
// invoice 4 is cancelled: its value, products and document value are 0.
// Document 205 covers invoices 2, 3 and 4; ordered by state description
// ("Ativa" < "Autorizada" < "Cancelada") its first row is invoice 3's, which
// keeps 150 in cte_valor_total. Document 206 (itself cancelled) keeps its 90
// here: the detail looks at the invoice's state.
const DetailRow k3With205{3, 2, "01", "A", "Ativa", 200, 180, 205, "57", 7005, 150, 150};
const DetailRow k3With206{3, 2, "01", "A", "Ativa", 200, 180, 206, "57", 7006, 90, 90};
const DetailRow k4With205{4, 2, "01", "C", "Cancelada", 0, 0, 205, "57", 7005, 0, 0};
const DetailRow k2With205{2, 1, "55", "A", "Autorizada", 0, 0, 205, "57", 7005, 150, 0};

constexpr double kTol = 1e-9;

class LoadDetailStatementTest : public LoadsFixture {
protected:
    void open(db::Query& q, int romaneio)
    {
        q.sql().setLines(cargas::notaSaidaStatement());
        q.paramByName("SEQUENCIAL_ROMANEIO").setAsFloat(romaneio);
        q.open();
    }

    void setOrdemCarregamento(const char* value)
    {
        run(QStringLiteral("update velor.config_velor set ordem_carregamento_romaneio = %1").arg(QLatin1String(value)));
    }

    static void expectNum(db::Query& q, const char* field, Num expected, int nota)
    {
        db::Field& f = q.fieldByName(QString::fromLatin1(field));
        if (!expected) {
            EXPECT_TRUE(f.isNull()) << field << " of invoice " << nota;
            return;
        }
        EXPECT_FALSE(f.isNull()) << field << " of invoice " << nota;
        EXPECT_NEAR(f.asFloat(), *expected, kTol) << field << " of invoice " << nota;
    }

    static void expectText(db::Query& q, const char* field, const char* expected, int nota)
    {
        db::Field& f = q.fieldByName(QString::fromLatin1(field));
        if (!expected)
            EXPECT_TRUE(f.isNull()) << field << " of invoice " << nota;
        else
            EXPECT_EQ(f.value().toString(), QString::fromUtf8(expected)) << field << " of invoice " << nota;
    }

    static void expectRows(db::Query& q, const std::vector<DetailRow>& rows)
    {
        ASSERT_EQ(q.recordCount(), int(rows.size()));
        q.first();
        for (const DetailRow& e : rows) {
            const int n = e.notaSaida;
            expectNum(q, "SEQUENCIAL_NOTA_SAIDA", n, n);
            expectNum(q, "ORDEM_CARREGAMENTO", e.ordem, n);
            expectText(q, "MODELO_DOCUMENTO", e.modelo, n);
            expectText(q, "SITUACAO_NOTA", e.situacaoNota, n);
            expectText(q, "DESC_SITUACAO", e.descSituacao, n);
            expectNum(q, "VALOR_TOTAL", e.valorTotal, n);
            expectNum(q, "VALOR_TOTAL_NOTA", e.valorTotal, n);
            expectNum(q, "TOTAL_PRODUTOS_NOTA", e.totalProdutosNota, n);
            expectNum(q, "SEQUENCIAL_NOTA_ENTRADA", e.notaEntrada, n);
            expectText(q, "CODIGO_MODELO_DOCUMENTO", e.modeloCte, n);
            expectNum(q, "NUMERO_DOCUMENTO", e.numeroCte, n);
            expectNum(q, "VALOR_TOTAL_CTE", e.valorTotalCte, n);
            expectNum(q, "CTE_VALOR_TOTAL", e.cteValorTotal, n);
            q.next();
        }
    }

    static double sumOf(db::Query& q, const char* field)
    {
        double sum = 0;
        for (q.first(); !q.eof(); q.next())
            sum += q.fieldByName(QString::fromLatin1(field)).asFloat();
        return sum;
    }
};

struct OrderCase {
    const char* name;
    const char* configValue;
    std::vector<DetailRow> rows;
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadDetailOrderTest : public LoadDetailStatementTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(LoadDetailOrderTest, RowsFollowTheConfiguredLoadingOrder)
{
    setOrdemCarregamento(GetParam().configValue);
    db::Query q;
    open(q, 1002);
    expectRows(q, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Config, LoadDetailOrderTest,
    ::testing::Values(OrderCase{"Zero_Ascending", "0", {k2With205, k3With205, k3With206, k4With205}},
                      OrderCase{"One_Descending", "1", {k3With205, k3With206, k4With205, k2With205}},
                      OrderCase{"Two_Descending", "2", {k3With205, k3With206, k4With205, k2With205}},
                      OrderCase{"Empty_Descending", "null", {k3With205, k3With206, k4With205, k2With205}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Invoice 3 has two documents: its value counts twice in the invoice footer
// (200 + 200); the documents count once each in theirs (150 + 90).
TEST_F(LoadDetailStatementTest, FooterFieldsCountInvoicesPerRowAndDocumentsOnce)
{
    db::Query q;
    open(q, 1002);
    EXPECT_NEAR(sumOf(q, "VALOR_TOTAL_NOTA"), 400, kTol);
    EXPECT_NEAR(sumOf(q, "CTE_VALOR_TOTAL"), 240, kTol);
}

// Invoice 1: only document 201 pays its freight (202 is model 55, 203 is
// linked with tipo "C", 204 through a producer invoice number).
TEST_F(LoadDetailStatementTest, OnlyModel57DocumentsOfValidLinks)
{
    db::Query q;
    open(q, 1001);
    expectRows(q, {{1, 1, "01", "A", "Ativa", 3000, 2900, 201, "57", 7001, 80, 80}});
}

// Invoice 6 has no state and no divergence: "P", no description; no
// document: one row with the document columns empty. Invoice 7 has no state
// and a divergence: "D"; its electronic record was issued by another party
// (emitente 1), so its description comes from the invoice's empty state.
TEST_F(LoadDetailStatementTest, InvoicesWithoutStateOrDocument)
{
    struct Case {
        int romaneio;
        DetailRow row;
    };
    for (const Case& c : {Case{1004, {6, kNull, "01", "P", nullptr, 1000, 900, kNull, nullptr, kNull, kNull, kNull}},
                          Case{1005, {7, 1, "55", "D", nullptr, 450, 400, kNull, nullptr, kNull, kNull, kNull}}}) {
        SCOPED_TRACE(c.romaneio);
        db::Query q;
        open(q, c.romaneio);
        expectRows(q, {c.row});
    }
}

TEST_F(LoadDetailStatementTest, LoadWithoutInvoicesGivesNoRows)
{
    db::Query q;
    open(q, 1104);
    EXPECT_TRUE(q.isEmpty());
}

TEST_F(LoadDetailStatementTest, HeaderColumnsOfTheInvoiceAndItsCustomer)
{
    db::Query q;
    open(q, 1001);
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.fieldByName("ORDEM_CARREGAMENTO_ROMANEIO").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("CODIGO_EMPRESA").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Frigorífico Um"));
    EXPECT_EQ(q.fieldByName("UF_EMPRESA").asString(), QStringLiteral("SC"));
    EXPECT_EQ(q.fieldByName("ESPECIE").asString(), QStringLiteral("NFE"));
    EXPECT_EQ(q.fieldByName("DOCUMENTO").asInteger(), 5001);
    EXPECT_EQ(q.fieldByName("DESCRICAO_CATEGORIA").asString(), QStringLiteral("Venda"));
    EXPECT_EQ(q.fieldByName("CODIGO_DESTINATARIO").asInteger(), 501);
    EXPECT_EQ(q.fieldByName("RAZAO_SOCIAL_DESTINATARIO").asString(), QStringLiteral("Cliente Catarinense"));
    EXPECT_EQ(q.fieldByName("SEQUENCIAL_PEDIDO").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("SEQUENCIAL_ROMANEIO").asInteger(), 1001);
    EXPECT_EQ(q.fieldByName("TOTAL_PRODUTOS").asFloat(), 2900);
    EXPECT_EQ(q.fieldByName("ESPECIE_CTE").asString(), QStringLiteral("CTE"));
    EXPECT_EQ(q.fieldByName("SERIE_CTE").asString(), QStringLiteral("1"));
    EXPECT_EQ(q.fieldByName("DATA_EMISSAO_CTE").asFloat(), kDia);
}

} // namespace
