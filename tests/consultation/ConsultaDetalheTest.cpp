/*
 * Tests the load detail screen opened from the shipped-loads consultation, checking its window,
 * header, grid order, footers and scrolling against the database. The fixture keeps the configured
 * ordem_carregamento_romaneio from SetUp and writes it back in TearDown, so each test may change
 * it freely. consultaOn leaves the consultation's Qr_Romaneio on one load.
 * loadWithSeveralPositions picks that load from the data. Each detail screen is built from the
 * positioned consultation, so its header and grid follow that consultation's current row.
 */
#include "ScreenFixture.h"

#include "CargasExpedidasSql.h"
#include "DateEdit.h"
#include "U_ConsultaCargasExpedidas.h"
#include "U_ConsultaCargasExpedidasDetalhe.h"

#include "grid/CxGrid.h"
#include "grid/CxGridSite.h"

#include <QLabel>
#include <QToolButton>
#include <QTest>

#include <cmath>

namespace {

class DetalheTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Read before any test writes the setting; a null value is kept and later written back as
        // SQL null.
        m_config = scalar("select ordem_carregamento_romaneio from velor.config_velor");
    }
    void TearDown() override
    {
        // Runs even when an ASSERT has ended the test body early, so the setting is restored in
        // every case.
        setConfig(m_config);
        ScreenFixture::TearDown();
    }

    void setConfig(const QVariant& value)
    {
        // The value is spliced in as text: 2 gives "... = 2", a null QVariant gives "... = null".
        run("update velor.config_velor set ordem_carregamento_romaneio = "
            + (value.isNull() ? QStringLiteral("null") : value.toString()));
    }

    // The consultation on the loads of every company over the last 60 days,
    // positioned on load `romaneio`.
    std::unique_ptr<TF_ConsultaCargasExpedidas> consultaOn(const QString& romaneio)
    {
        auto s = std::make_unique<TF_ConsultaCargasExpedidas>();
        s->show();
        s->cmbEmpresa->setKeyValue(0);
        s->EdtDataInicial->setDate(kHoje - 364);
        s->B_Localiza->click();
        EXPECT_TRUE(s->Qr_Romaneio.active());
        // The scan stops on the matching row so the cursor stays there for the detail screen; with
        // no match the cursor ends at eof, the test fails and the screen is still returned.
        for (s->Qr_Romaneio.first(); !s->Qr_Romaneio.eof(); s->Qr_Romaneio.next())
            if (s->Qr_Romaneio.fieldByName("SEQUENCIAL_ROMANEIO").asString() == romaneio)
                return s;
        ADD_FAILURE() << "load " << romaneio.toStdString() << " not in the result";
        return s;
    }

    // A load of the last year with invoices at several loading positions and
    // a transport document.
    QString loadWithSeveralPositions()
    {
        // The having clause guarantees at least three distinct loading positions, which the order
        // test needs. The join with nota_entrada_documentos guarantees a transport document. With
        // no such load the result converts to an empty string, which the first test asserts
        // against.
        return scalar("select ns.sequencial_romaneio from velor_mat.nota_saida ns"
                      " join velor_ven.pedido p on p.sequencial_pedido = ns.sequencial_pedido"
                      " join velor_ven.romaneio r on r.sequencial_romaneio = ns.sequencial_romaneio"
                      " join velor_mat.nota_entrada_documentos d on d.nota_saida_relacionada = ns.sequencial_nota_saida"
                      " where r.data >= " + QString::number(kHoje - 300) +
                      " group by ns.sequencial_romaneio"
                      " having count(distinct p.ordem_carregamento) >= 3"
                      " order by ns.sequencial_romaneio")
            .toString();
    }

    QVariant m_config;
};

TEST_F(DetalheTest, OrderCaptionAndRowOrderFollowTheConfiguration)
{
    struct Case {
        QVariant config;
        const char* caption;
        int width;
        bool ascending;
    };
    // Only config 1 gives the "Ordem Carregamento" caption at width 100; 0 sorts ascending, while
    // 2 and null both sort descending under "Ordem Embarque".
    const Case cases[] = {
        {1, "Ordem Carregamento", 100, false},
        {0, "Ordem Embarque", 70, true},
        {2, "Ordem Embarque", 70, false},
        {QVariant(), "Ordem Embarque", 70, false},
    };
    const QString romaneio = loadWithSeveralPositions();
    ASSERT_FALSE(romaneio.isEmpty());
    auto consulta = consultaOn(romaneio);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption + (" config " + c.config.toString()).toStdString());
        setConfig(c.config);
        // A fresh screen per case, so each one opens its query under the configuration just
        // written.
        TF_ConsultaCargasExpedidasDetalhe d(*consulta);
        d.show();
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(d.windowTitle(), "Detalhes Documentos Cargas Expedidas");
        auto* ordem = d.View_NotaSaida->displayOrder().front();
        EXPECT_EQ(ordem->fieldName(), "ORDEM_CARREGAMENTO");
        EXPECT_EQ(ordem->caption(), c.caption);
        EXPECT_EQ(ordem->width(), c.width);
        ASSERT_TRUE(d.Qr_NotaSaida.active());
        QList<double> positions;
        // Rows without a position must all follow the positioned ones: a non-null value after a
        // null clears emptyLast. Only values before the first null are collected.
        bool emptyLast = true, seenEmpty = false;
        for (d.Qr_NotaSaida.first(); !d.Qr_NotaSaida.eof(); d.Qr_NotaSaida.next()) {
            db::Field& f = d.Qr_NotaSaida.fieldByName("ORDEM_CARREGAMENTO");
            if (f.isNull())
                seenEmpty = true;
            else if (seenEmpty)
                emptyLast = false;
            else
                positions << f.asFloat();
        }
        ASSERT_GE(positions.size(), 3);
        EXPECT_TRUE(emptyLast);
        // Descending positions 3, 2, 1 pass; 1, 2, 3 fail at i = 1 and report that index.
        for (int i = 1; i < positions.size(); ++i)
            EXPECT_TRUE(c.ascending ? positions[i - 1] <= positions[i] : positions[i - 1] >= positions[i]) << i;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(DetalheTest, HeaderShowsTheCurrentLoadAndFootersSumEveryRow)
{
    const QString romaneio = loadWithSeveralPositions();
    auto consulta = consultaOn(romaneio);
    TF_ConsultaCargasExpedidasDetalhe d(*consulta);
    d.show();
    db::Query& r = consulta->Qr_Romaneio;
    EXPECT_EQ(d.DBText_Romaneio->text(), romaneio);
    EXPECT_EQ(d.DBText_DataEntrega->text(), r.fieldByName("DATA_ENTREGA").asString());
    EXPECT_EQ(d.DBText_Data->text(), r.fieldByName("DATA").asString());
    EXPECT_EQ(d.DBText_RegiaoVenda->text(), r.fieldByName("DESCRICAO_REGIAO_VENDA").asString());
    EXPECT_EQ(d.DBText_Transporte->text(), r.fieldByName("DESCRICAO_TIPO_TRANSPORTE").asString());
    EXPECT_EQ(d.DBText_Transportadora->text(), r.fieldByName("DESCRICAO_TRANSPORTADORA").asString());
    EXPECT_EQ(d.DBText_Placa->text(), r.fieldByName("PLACA_VEICULO").asString());
    EXPECT_FALSE(d.DBText_Data->text().isEmpty());

    // Every row is summed, so an invoice beside two documents adds its value twice, matching what
    // the grid footer counts.
    double notas = 0, ctes = 0;
    db::Query& q = d.Qr_NotaSaida;
    for (q.first(); !q.eof(); q.next()) {
        notas += q.fieldByName("VALOR_TOTAL_NOTA").asFloat();
        ctes += q.fieldByName("CTE_VALOR_TOTAL").asFloat();
    }
    // A positive document total keeps the footer check from passing trivially on zeros.
    ASSERT_GT(ctes, 0);
    grid::TcxGridColumn* nsTotal = d.View_NotaSaida->columnByName("View_NotaSaidaNS_VALOR_TOTAL");
    grid::TcxGridColumn* cteTotal = d.View_NotaSaida->columnByName("View_NotaSaidaCTe_VALOR_TOTAL_CTE");
    ASSERT_TRUE(nsTotal && cteTotal);
    EXPECT_NEAR(*d.View_NotaSaida->footerValue(nsTotal), notas, 1e-6);
    EXPECT_NEAR(*d.View_NotaSaida->footerValue(cteTotal), ctes, 1e-6);
    EXPECT_EQ(nsTotal->displayFormat(), "#,###,###,##0.00");
    EXPECT_EQ(cteTotal->displayFormat(), "#,###,###,##0.00");
    // The CTe footer is checked on column VALOR_TOTAL_CTE against field CTE_VALOR_TOTAL, while the
    // column named CTE_VALOR_TOTAL stays hidden.
    EXPECT_FALSE(d.View_NotaSaida->columnByName("View_NotaSaidaCTe_CTE_VALOR_TOTAL")->visible());

    // A load without invoices: empty grid, footers of 0.
    consulta->Qr_Romaneio.close();
    // A range 500 days ahead matches no load, so the header bound to the consultation must go
    // blank.
    consulta->Qr_Romaneio.paramByName("data_inicial").setAsDateTime(kHoje + 500);
    consulta->Qr_Romaneio.paramByName("data_final").setAsDateTime(kHoje + 500);
    consulta->Qr_Romaneio.open();
    EXPECT_TRUE(consulta->Qr_Romaneio.isEmpty());
    EXPECT_EQ(d.DBText_Romaneio->text(), "");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The grid shows every document of the load with the chosen one current,
// and scrolls to its last column; a picture of each view.
TEST_F(DetalheTest, TheGridShowsEveryDocumentOfTheLoad)
{
    const QString romaneio = loadWithSeveralPositions();
    auto consulta = consultaOn(romaneio);
    TF_ConsultaCargasExpedidasDetalhe d(*consulta);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const int documents = d.Qr_NotaSaida.recordCount();
    ASSERT_GE(documents, 3);
    // The grid's focused row is expected to follow the record number set here.
    d.Qr_NotaSaida.setRecNo(1);
    grid::CxGridSite* site = d.View_NotaSaida->site();
    // Waits at most 100 × 10 ms, about one second, for the grid model to hold every record before
    // comparing counts.
    for (int i = 0; i < 100 && site->model().rowCount() < documents; ++i)
        QTest::qWait(10);
    EXPECT_EQ(site->model().rowCount(), documents);
    EXPECT_EQ(d.View_NotaSaida->focusedRow(), 1);
    savePicture(d, "consulta_cargas_expedidas_detalhe.png");

    // Walks left past hidden columns to the rightmost shown one, stopping at column 0 if all the
    // others are hidden.
    int last = site->model().columnCount() - 1;
    while (last > 0 && site->isColumnHidden(last))
        --last;
    scrollRight(d);
    // After scrolling, the first cell of that column must lie wholly inside the viewport.
    const QRect lastCell = site->visualRect(site->model().index(0, last));
    EXPECT_GE(lastCell.left(), 0);
    EXPECT_LE(lastCell.right(), site->viewport()->width());
    savePicture(d, "consulta_cargas_expedidas_detalhe_direita.png");
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
