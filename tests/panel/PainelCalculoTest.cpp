// The panel's summaries, alerts and occupancy bands on the six loads of
// PainelFixture.h, every expected figure worked out by hand.

#include "PainelFixture.h"

#include "../support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace painel;

struct Esperado {
    const char* rotulo;
    int cargas;
    double capacidadeTon, pesoTon, ocupacao, valorCarga, valorFrete, valorPago, diferenca, percentualFrete, freteTon;
};

void confere(const Resumo& r, const Esperado& e)
{
    SCOPED_TRACE(e.rotulo);
    EXPECT_EQ(r.rotulo, QString::fromUtf8(e.rotulo));
    EXPECT_EQ(r.cargas, e.cargas);
    EXPECT_NEAR(r.capacidadeTon, e.capacidadeTon, 1e-9);
    EXPECT_NEAR(r.pesoTon, e.pesoTon, 1e-9);
    EXPECT_NEAR(r.ocupacao, e.ocupacao, 1e-9);
    EXPECT_NEAR(r.valorCarga, e.valorCarga, 1e-9);
    EXPECT_NEAR(r.valorFrete, e.valorFrete, 1e-9);
    EXPECT_NEAR(r.valorPago, e.valorPago, 1e-9);
    EXPECT_NEAR(r.diferenca, e.diferenca, 1e-9);
    EXPECT_NEAR(r.percentualFrete, e.percentualFrete, 1e-9);
    EXPECT_NEAR(r.freteTon, e.freteTon, 1e-9);
}

Painel painelDoFixture()
{
    return montarPainel(cargasDoPainel(), kTolerancias, diaDe(2025, 10, 1), diaDe(2025, 12, 31));
}

TEST(PainelCalculo, SummariesPerCarrierMonthAndTotal)
{
    const Painel p = painelDoFixture();
    // Alfa: 20 t capacity, 14 t weight: 0.7 -> 70 %; 1.100 / 53.000 = 0.020754 -> 0.0208 -> 2.08 %;
    //   1.100 / 14.000 kg = 0.078571 -> 0.0786 -> 78.6 per tonne.
    // Beta: 10.8 / 16 = 0.675 -> 67.5 %; difference 500 + 0; 500 / 16.000 = 0.03125 -> 0.0313 -> 3.13 %;
    //   500 / 10.800 = 0.046296 -> 0.0463 -> 46.3.
    // Gama: no capacity -> occupancy 0; difference 0 - 20.01; 1.300 / 29.000 = 0.044827 -> 4.48 %;
    //   1.300 / 3.000 = 0.43333 -> 433.3.
    ASSERT_EQ(p.transportadoras.size(), 3u);
    confere(p.transportadoras[0], {"Alfa Transportes", 2, 20, 14, 70, 53000, 1100, 1060, 40, 2.08, 78.6});
    confere(p.transportadoras[1], {"Beta Logística", 2, 16, 10.8, 67.5, 16000, 500, 150, 500, 3.13, 46.3});
    confere(p.transportadoras[2], {"Gama Cargas", 2, 0, 3, 0, 29000, 1300, 1320.01, -20.01, 4.48, 433.3});
    EXPECT_EQ(p.transportadoras[1].chave, "20");

    // October = Alfa; November without loads; December: 13.8 / 16 = 0.8625 -> 86.25 %;
    //   1.800 / 45.000 = 0.04 -> 4 %; 1.800 / 13.800 = 0.130434 -> 130.4.
    ASSERT_EQ(p.meses.size(), 3u);
    confere(p.meses[0], {"10/2025", 2, 20, 14, 70, 53000, 1100, 1060, 40, 2.08, 78.6});
    confere(p.meses[1], {"11/2025", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    confere(p.meses[2], {"12/2025", 4, 16, 13.8, 86.25, 45000, 1800, 1470.01, 479.99, 4, 130.4});

    // 27.8 / 36 = 0.77222 -> 77.22 %; 2.900 / 98.000 = 0.029591 -> 2.96 %; 2.900 / 27.800 = 0.104316 -> 104.3.
    confere(p.total, {"Total", 6, 36, 27.8, 77.22, 98000, 2900, 2530.01, 519.99, 2.96, 104.3});
}

TEST(PainelCalculo, EachLoadGetsItsAlertsWithReasons)
{
    const Painel p = painelDoFixture();
    const std::vector<std::pair<int, TipoAlerta>> esperados{
        {0, TipoAlerta::Diferenca}, {0, TipoAlerta::Ociosidade},    {1, TipoAlerta::Sobrecarga},
        {2, TipoAlerta::FreteSemCte}, {3, TipoAlerta::CteSemFrete}, {4, TipoAlerta::SemCapacidade},
        {5, TipoAlerta::Diferenca}, {5, TipoAlerta::SemCapacidade},
    };
    ASSERT_EQ(p.alertas.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.alertas[i].carga, esperados[i].first);
        EXPECT_EQ(p.alertas[i].tipo, esperados[i].second);
    }
    EXPECT_EQ(p.alertas[0].motivo, QStringLiteral("Diferença de R$ 20,00 entre frete e CT-e acima da "
                                                  "tolerância de R$ 10,00 (R$ 10,00 ou 2,00% do frete)."));
    EXPECT_EQ(p.alertas[1].motivo, QStringLiteral("Ocupação de 30,00% abaixo do mínimo de 60,00%."));
    EXPECT_EQ(p.alertas[2].motivo, QStringLiteral("Ocupação de 110,00% acima da capacidade do veículo."));
    EXPECT_EQ(p.alertas[3].motivo, QStringLiteral("Frete de R$ 500,00 registrado sem valor pago por CT-e."));
    EXPECT_EQ(p.alertas[4].motivo, QStringLiteral("R$ 150,00 pagos por CT-e sem frete registrado."));
    EXPECT_EQ(p.alertas[6].motivo, QStringLiteral("Diferença de R$ -20,01 entre frete e CT-e acima da "
                                                  "tolerância de R$ 20,00 (R$ 10,00 ou 2,00% do frete)."));
}

TEST(PainelCalculo, TolerancesDecideTheDifferenceAlert)
{
    // Load 2 (difference 20,00 on a freight of 1.000) against other tolerances.
    const struct {
        double valor, percentual;
        bool alerta;
    } casos[] = {
        {10, 2, false},   // max(10; 20) = 20: exactly at the limit
        {10, 1.99, true}, // max(10; 19.90)
        {19.99, 0, true},
        {20, 0, false},
        {0, 0, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " / " << c.percentual);
        std::vector<Carga> uma{cargasDoPainel()[1]};
        const Painel p = montarPainel(uma, {c.valor, c.percentual, 60}, diaDe(2025, 10, 1), diaDe(2025, 10, 31));
        const bool tem = std::any_of(p.alertas.begin(), p.alertas.end(),
                                     [](const Alerta& a) { return a.tipo == TipoAlerta::Diferenca; });
        EXPECT_EQ(tem, c.alerta);
    }
}

TEST(PainelCalculo, OccupancyBandsCountEveryLoad)
{
    const Painel p = painelDoFixture();
    const std::vector<int> esperado{0, 1, 1, 1, 0, 1, 2};  // 30; 60 (upper limit included); 75; 110; two without capacity
    ASSERT_EQ(p.ocupacao.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(p.ocupacao[i].cargas, esperado[i]) << p.ocupacao[i].rotulo.toStdString();
    EXPECT_EQ(p.ocupacao.back().rotulo, "Sem capacidade");
}

TEST(PainelCalculo, MonthsSpanThePeriodAndLoadsWithoutDeliveryDateComeLast)
{
    std::vector<Carga> cargas{cargasDoPainel()[0]};
    Carga semData = cargasDoPainel()[2];
    semData.dataEntrega = 0;
    semData.mesAno.clear();
    cargas.push_back(semData);
    // A delivery after the period stretches the months to it.
    Carga depois = cargasDoPainel()[3];
    depois.mesAno = QStringLiteral("01/2026");
    cargas.push_back(depois);
    const Painel p = montarPainel(cargas, kTolerancias, diaDe(2025, 9, 15), diaDe(2025, 10, 31));
    QStringList rotulos;
    for (const Resumo& r : p.meses)
        rotulos << r.rotulo + u'=' + QString::number(r.cargas);
    EXPECT_EQ(rotulos, QStringList({"09/2025=0", "10/2025=1", "11/2025=0", "12/2025=0", "01/2026=1",
                                    "Sem data de entrega=1"}));
    EXPECT_EQ(p.total.cargas, 3);

    const Painel vazio = montarPainel({}, kTolerancias, diaDe(2025, 12, 1), diaDe(2025, 12, 15));
    ASSERT_EQ(vazio.meses.size(), 1u);
    EXPECT_EQ(vazio.meses[0].rotulo, "12/2025");
    EXPECT_TRUE(vazio.transportadoras.empty());
    EXPECT_TRUE(vazio.alertas.empty());
}

} // namespace
