// The panel's summaries, alerts and occupancy bands on the six loads of
// PainelFixture.h, every expected figure worked out by hand.

#include "PainelFixture.h"

#include "../support/QtPrinters.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace painel;

// Expected figures for one Resumo. Money is in reais, ocupacao and percentualFrete are percentages
// rounded to two places, and freteTon is per tonne.
struct Esperado {
    const char* rotulo;
    int cargas;
    double capacidadeTon, pesoTon, ocupacao, valorCarga, valorFrete, valorPago, diferenca, percentualFrete, freteTon;
};

// Every figure is compared within 1e-9, so rounded results must equal the two-place values up to
// floating error, not merely to the cent.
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
    // The same six loads and period as the file tests, without heading lines.
    return montarPainel(cargasDoPainel(), kTolerancias, diaDe(2025, 10, 1), diaDe(2025, 12, 31));
}

TEST(PainelCalculo, SummariesPerCarrierMonthAndTotal)
{
    const Painel p = painelDoFixture();
    // Alfa: 20 t capacity, 14 t weight: 0.7 -> 70 %; 1.100 / 53.000 = 0.020754 -> 0.0208 -> 2.08 %;
    //   1.100 / 14.000 kg x 1000 = 78.5714 -> 78.57 per tonne.
    // Beta: 10.8 / 16 = 0.675 -> 67.5 %; difference 500 + 0; 500 / 16.000 = 0.03125 -> 0.0313 -> 3.13 %;
    //   500 / 10.800 x 1000 = 46.296 -> 46.30.
    // Gama: no capacity -> occupancy 0; difference 0 - 20.01; 1.300 / 29.000 = 0.044827 -> 4.48 %;
    //   1.300 / 3.000 x 1000 = 433.333 -> 433.33.
    ASSERT_EQ(p.transportadoras.size(), 3u);
    // Alfa's difference of 40 is 1100 of freight less 1060 paid. Gama's -20.01 means it was paid
    // more than its freight.
    confere(p.transportadoras[0], {"Alfa Transportes", 2, 20, 14, 70, 53000, 1100, 1060, 40, 2.08, 78.57});
    confere(p.transportadoras[1], {"Beta Logística", 2, 16, 10.8, 67.5, 16000, 500, 150, 500, 3.13, 46.3});
    confere(p.transportadoras[2], {"Gama Cargas", 2, 0, 3, 0, 29000, 1300, 1320.01, -20.01, 4.48, 433.33});
    // The key is the carrier's code as text, not its name.
    EXPECT_EQ(p.transportadoras[1].chave, "20");
    // Both Gama loads lack capacity, which is why its occupancy is 0 rather than 3 t over nothing.
    EXPECT_EQ(p.transportadoras[2].semCapacidade, 2);

    // October = Alfa; November without loads. December: the occupancy is of
    // Beta's loads alone, Gama's two loads having no capacity: 10.8 / 16 =
    // 0.675 -> 67.5 % (not 13.8 / 16); 1.800 / 45.000 = 0.04 -> 4 %;
    // 1.800 / 13.800 x 1000 = 130.4348 -> 130.43.
    ASSERT_EQ(p.meses.size(), 3u);
    confere(p.meses[0], {"10/2025", 2, 20, 14, 70, 53000, 1100, 1060, 40, 2.08, 78.57});
    // A month inside the period without loads still gets a row of zeros, with no division by zero
    // in its ratios.
    confere(p.meses[1], {"11/2025", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // December's difference of 479.99 is Beta's 500 less Gama's 20.01.
    confere(p.meses[2], {"12/2025", 4, 16, 13.8, 67.5, 45000, 1800, 1470.01, 479.99, 4, 130.43});
    EXPECT_EQ(p.meses[2].semCapacidade, 2);
    // The weight used for occupancy counts only loads with capacity: 10.8 t of the 13.8 t
    // delivered.
    EXPECT_NEAR(p.meses[2].pesoComCapacidadeTon, 10.8, 1e-9);

    // 24.8 / 36 = 0.68889 -> 68.89 %; 2.900 / 98.000 = 0.029591 -> 2.96 %;
    // 2.900 / 27.800 x 1000 = 104.3165 -> 104.32.
    confere(p.total, {"Total", 6, 36, 27.8, 68.89, 98000, 2900, 2530.01, 519.99, 2.96, 104.32});
    // Six loads of 250 km and 5 deliveries: 2.900 / 1.500 = 1.9333 -> 1.93 per km,
    // 2.900 / 30 = 96.667 -> 96.67 per delivery; Alfa 1.100 / 500 = 2.20 and 1.100 / 10 = 110.
    EXPECT_NEAR(p.total.freteKm, 1.93, 1e-9);
    EXPECT_NEAR(p.total.freteEntrega, 96.67, 1e-9);
    EXPECT_NEAR(p.transportadoras[0].freteKm, 2.2, 1e-9);
    EXPECT_NEAR(p.transportadoras[0].freteEntrega, 110, 1e-9);
    // Per vehicle: one plate per load here.
    ASSERT_EQ(p.veiculos.size(), 6u);
    EXPECT_EQ(p.veiculos[0].rotulo, "ABC1");
    EXPECT_NEAR(p.veiculos[0].freteTon, 33.33, 1e-9);  // 100 / 3.000 kg x 1000
}

TEST(PainelCalculo, EachLoadGetsItsAlertsWithReasons)
{
    const Painel p = painelDoFixture();
    // Alerts come in load order. Load 0 has both a difference and low occupancy; load 5 has a
    // difference and no capacity.
    const std::vector<std::pair<int, TipoAlerta>> esperados{
        {0, TipoAlerta::Diferenca},   {0, TipoAlerta::Ociosidade},    {1, TipoAlerta::Sobrecarga},
        {2, TipoAlerta::FreteSemCte}, {3, TipoAlerta::CteSemFrete},   {4, TipoAlerta::SemCapacidade},
        {5, TipoAlerta::Diferenca},   {5, TipoAlerta::SemCapacidade},
    };
    ASSERT_EQ(p.alertas.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.alertas[i].carga, esperados[i].first);
        EXPECT_EQ(p.alertas[i].tipo, esperados[i].second);
    }
    // Load 0 was paid 20 less than its freight of 100. Since 2% of 100 is only 2, the fixed 10.00
    // is the tolerance, and 20 exceeds it.
    EXPECT_EQ(p.alertas[0].motivo, QStringLiteral("Frete pago a menos: diferença de R$ 20,00 entre frete e CT-e acima "
                                                  "da tolerância de R$ 10,00 (R$ 10,00 ou 2,00% do frete)."));
    EXPECT_EQ(p.alertas[1].motivo, QStringLiteral("Ocupação de 30,00% abaixo do mínimo de 60,00%."));
    EXPECT_EQ(p.alertas[2].motivo, QStringLiteral("Ocupação de 110,00% acima da capacidade do veículo."));
    EXPECT_EQ(p.alertas[3].motivo, QStringLiteral("Frete de R$ 500,00 registrado sem valor pago por CT-e."));
    EXPECT_EQ(p.alertas[4].motivo, QStringLiteral("R$ 150,00 pagos por CT-e sem frete registrado."));
    // Load 5's freight of 1000 makes 2% worth 20, so the tolerance rises to 20, and 20.01 still
    // exceeds it.
    EXPECT_EQ(p.alertas[6].motivo, QStringLiteral("Frete pago a mais: diferença de R$ 20,01 entre frete e CT-e acima "
                                                  "da tolerância de R$ 20,00 (R$ 10,00 ou 2,00% do frete)."));
    // Eight alerts fall on six distinct loads, because loads 0 and 5 each have two.
    EXPECT_EQ(p.cargasComAlerta(), 6);
}

TEST(PainelCalculo, TolerancesDecideTheDifferenceAlert)
{
    // Load 2 (difference 20,00 on a freight of 1.000) against other tolerances.
    const struct {
        double valor, percentual;
        bool alerta;
    } casos[] = {
        {10, 2, false},    // max(10; 20) = 20: exactly at the limit
        {10, 1.99, true},  // max(10; 19.90)
        {19.99, 0, true}, {20, 0, false}, {0, 0, true},
    };
    // Each case builds a one-load panel for October only, so the alert list holds that load's
    // alerts alone.
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.valor << " / " << c.percentual);
        std::vector<Carga> uma{cargasDoPainel()[1]};
        // The third tolerance, 60, is the minimum occupancy, left at the value the fixture uses.
        const Painel p = montarPainel(uma, {c.valor, c.percentual, 60}, diaDe(2025, 10, 1), diaDe(2025, 10, 31));
        const bool tem = std::any_of(p.alertas.begin(), p.alertas.end(),
                                     [](const Alerta& a) { return a.tipo == TipoAlerta::Diferenca; });
        EXPECT_EQ(tem, c.alerta);
    }
}

TEST(PainelCalculo, OccupancyBandsCountEveryLoad)
{
    const Painel p = painelDoFixture();
    const std::vector<int> esperado{0, 1, 1, 1,
                                    0, 1, 2};  // 30; 60 (upper limit included); 75; 110; two without capacity
    ASSERT_EQ(p.ocupacao.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(p.ocupacao[i].cargas, esperado[i]) << p.ocupacao[i].rotulo.toStdString();
    // The last band is for loads without capacity, kept apart from the percentage bands.
    EXPECT_EQ(p.ocupacao.back().rotulo, "Sem capacidade");
}

TEST(PainelCalculo, MonthsSpanThePeriodAndLoadsWithoutDeliveryDateComeLast)
{
    std::vector<Carga> cargas{cargasDoPainel()[0]};
    Carga semData = cargasDoPainel()[2];
    // A zero delivery day and an empty month label make this load undated.
    semData.dataEntrega = 0;
    semData.mesAno.clear();
    cargas.push_back(semData);
    // A delivery after the period stretches the months to it.
    Carga depois = cargasDoPainel()[3];
    depois.mesAno = QStringLiteral("01/2026");
    cargas.push_back(depois);
    // The period starts in mid-September, so September still gets a month row.
    const Painel p = montarPainel(cargas, kTolerancias, diaDe(2025, 9, 15), diaDe(2025, 10, 31));
    QStringList rotulos;
    for (const Resumo& r : p.meses)
        rotulos << r.rotulo + u'=' + QString::number(r.cargas);
    // Months run without gaps from the period start to the latest delivery, and undated loads get
    // a row after them.
    EXPECT_EQ(rotulos,
              QStringList({"09/2025=0", "10/2025=1", "11/2025=0", "12/2025=0", "01/2026=1", "Sem data de entrega=1"}));
    EXPECT_EQ(p.total.cargas, 3);

    // No loads still gives one month row for the period, but no carriers and no alerts.
    const Painel vazio = montarPainel({}, kTolerancias, diaDe(2025, 12, 1), diaDe(2025, 12, 15));
    ASSERT_EQ(vazio.meses.size(), 1u);
    EXPECT_EQ(vazio.meses[0].rotulo, "12/2025");
    EXPECT_TRUE(vazio.transportadoras.empty());
    EXPECT_TRUE(vazio.alertas.empty());
}

TEST(PainelCalculo, OwnFleetIsAGroupOfItsOwnWithoutTransportDocumentAlerts)
{
    std::vector<Carga> cargas = cargasDoPainel();
    // cargaPropria adds a seventh load, at index 6, on the own fleet.
    cargas.push_back(cargaPropria());
    const Painel p = montarPainel(cargas, kTolerancias, diaDe(2025, 10, 1), diaDe(2025, 12, 31));
    // First among the carriers; its money is cost: 800 / 9.800 kg x 1000 = 81.63 per tonne,
    // 800 / 40.000 = 2 %, 800 / 400 km = 2.00, 800 / 8 deliveries = 100.
    ASSERT_EQ(p.transportadoras.size(), 4u);
    const Resumo& propria = p.transportadoras[0];
    EXPECT_EQ(propria.rotulo, "Frota própria");
    EXPECT_EQ(propria.chave, "PR");
    EXPECT_TRUE(propria.propria);
    // Own-fleet money counts as fleet cost, not hired freight, so freight, paid and difference
    // stay zero.
    EXPECT_EQ(propria.valorFrete, 0);
    EXPECT_EQ(propria.valorPago, 0);
    EXPECT_EQ(propria.diferenca, 0);
    EXPECT_NEAR(propria.custoFrota, 800, 1e-9);
    EXPECT_NEAR(propria.freteTon, 81.63, 1e-9);
    EXPECT_NEAR(propria.percentualFrete, 2, 1e-9);
    EXPECT_NEAR(propria.freteKm, 2, 1e-9);
    EXPECT_NEAR(propria.freteEntrega, 100, 1e-9);
    // December and the total keep hired freight apart from the cost: the
    // ratios stay those of the hired loads (104.32 per tonne as without it),
    // the occupancy takes the truck in: (24.8 + 9.8) / (36 + 14) = 0.692 -> 69.2 %.
    EXPECT_NEAR(p.total.valorFrete, 2900, 1e-9);
    // The total keeps hired freight at 2900 and the fleet cost of 800 apart.
    EXPECT_NEAR(p.total.custoFrota, 800, 1e-9);
    EXPECT_NEAR(p.total.diferenca, 519.99, 1e-9);
    EXPECT_NEAR(p.total.freteTon, 104.32, 1e-9);
    EXPECT_NEAR(p.total.ocupacao, 69.2, 1e-9);
    EXPECT_NEAR(p.meses[2].valorFrete, 1800, 1e-9);
    EXPECT_NEAR(p.meses[2].custoFrota, 800, 1e-9);
    // Freight without a transport document, yet no alert for it.
    for (const Alerta& a : p.alertas)
        EXPECT_NE(a.carga, 6) << nomeAlerta(a.tipo).toStdString();
    // Still only the eight alerts of the six hired loads.
    EXPECT_EQ(p.alertas.size(), 8u);
}

TEST(PainelCalculo, CostOutliersAgainstTheCarriersUsual)
{
    // The eighth load's freight against the seven usual ones. R$/t: median
    // (103 + 104) / 2 = 103.5 (with 200: the eighth sorts last), MAD 2, spread
    // max(1.4826 x 2; 5% of 103.5) = 5.175, limit 3.5 x 5.175 = 18.1125.
    // % of goods: median 2.07, MAD 0.04, spread max(0.0593; 0.1035) = 0.1035,
    // limit 0.36225.
    const struct {
        double frete;
        bool freteTon, percentual;
    } casos[] = {
        {2000, true, true},    // 200 per tonne and 4 %
        {1216, false, false},  // 121.6: 18.1 from the median; 2.43 %: 0.36 from it
        {1217, true, false},   // 121.7: 18.2; 2.43 %
        {100, true, true},     // 10 per tonne: far below (median 102.5 then)
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.frete);
        // cargasDelta builds eight loads of one carrier with the eighth one's freight given. A
        // freight of 1216 gives 121.6 per tonne, 18.1 from the median and just under the 18.1125
        // limit; 1217 gives 121.7, just over it.
        const Painel p = montarPainel(cargasDelta(c.frete), kTolerancias, diaDe(2025, 11, 1), diaDe(2025, 11, 30));
        bool ton = false, percentual = false;
        for (const Alerta& a : p.alertas) {
            // Any alert at all here must be on the eighth load, index 7.
            EXPECT_EQ(a.carga, 7) << a.motivo.toStdString();
            ton = ton || a.tipo == TipoAlerta::FreteTonAtipico;
            percentual = percentual || a.tipo == TipoAlerta::PercentualAtipico;
        }
        EXPECT_EQ(ton, c.freteTon);
        EXPECT_EQ(percentual, c.percentual);
    }
    const Painel p = montarPainel(cargasDelta(2000), kTolerancias, diaDe(2025, 11, 1), diaDe(2025, 11, 30));
    // At 2000 both kinds fire on the eighth load, the per-tonne alert first.
    ASSERT_EQ(p.alertas.size(), 2u);
    EXPECT_EQ(p.alertas[0].motivo, QStringLiteral("Frete de R$ 200,00 por tonelada, muito acima do usual da "
                                                  "transportadora (R$ 103,50/t, mediana de 8 cargas)."));
    EXPECT_EQ(p.alertas[1].motivo, QStringLiteral("Frete de 4,00% do valor da carga, muito acima do usual da "
                                                  "transportadora (2,07%, mediana de 8 cargas)."));
    const Painel baixo = montarPainel(cargasDelta(100), kTolerancias, diaDe(2025, 11, 1), diaDe(2025, 11, 30));
    ASSERT_FALSE(baixo.alertas.empty());
    // A freight far below the median is worded as below the usual, not above.
    EXPECT_TRUE(baixo.alertas[0].motivo.contains("muito abaixo do usual")) << baixo.alertas[0].motivo.toStdString();
}

TEST(PainelCalculo, OutliersNeedTheMinimumOfHiredLoadsAndTheFactor)
{
    Tolerancias t = kTolerancias;
    // Counts only the two outlier kinds, so other alerts on the same loads do not matter.
    const auto atipicos = [](const std::vector<Carga>& cargas, const Tolerancias& tol) {
        int n = 0;
        for (const Alerta& a : alertasDe(cargas, tol))
            n += a.tipo == TipoAlerta::FreteTonAtipico || a.tipo == TipoAlerta::PercentualAtipico;
        return n;
    };
    EXPECT_EQ(atipicos(cargasDelta(2000), t), 2);
    t.minimoCargasAtipico = 9;  // eight loads: not judged
    EXPECT_EQ(atipicos(cargasDelta(2000), t), 0);
    t.minimoCargasAtipico = 8;
    // An own-fleet load does not count among the carrier's hired loads.
    std::vector<Carga> comPropria = cargasDelta(2000);
    // Turning one of the eight into own fleet leaves seven hired loads, under the minimum of
    // eight.
    comPropria[0].tipoTransporte = QStringLiteral("PR");
    EXPECT_EQ(atipicos(comPropria, t), 0);
    // The factor sets how far is far: the load lies 96.5 / 5.175 = 18.65
    // spreads from the usual R$/t, and 1.93 / 0.1035 = 18.65 from the usual %.
    t.fatorAtipico = 18.5;
    EXPECT_EQ(atipicos(cargasDelta(2000), t), 2);
    t.fatorAtipico = 18.8;
    EXPECT_EQ(atipicos(cargasDelta(2000), t), 0);
}

TEST(PainelCalculo, EachKindCanBeSwitchedOff)
{
    std::vector<Carga> cargas = cargasDoPainel();
    cargas.push_back(cargaPropria());
    for (const Carga& c : cargasDelta(2000))
        cargas.push_back(c);
    const auto contar = [&](const Tolerancias& t) {
        // Counts alerts per kind, indexed by the enum's value.
        std::array<int, kTiposAlerta> n{};
        for (const Alerta& a : alertasDe(cargas, t))
            ++n[size_t(a.tipo)];
        return n;
    };
    // All loads together: the fixture, the own-fleet load and the eight outlier loads.
    const std::array<int, kTiposAlerta> todos = contar(kTolerancias);
    // Diferença twice, Sem capacidade twice, the others once.
    EXPECT_EQ(todos, (std::array<int, kTiposAlerta>{1, 1, 2, 1, 1, 2, 1, 1}));
    for (int k = 0; k < kTiposAlerta; ++k) {
        SCOPED_TRACE(nomeAlerta(TipoAlerta(k)).toStdString());
        Tolerancias t = kTolerancias;
        t.ativo[size_t(k)] = false;
        std::array<int, kTiposAlerta> esperado = todos;
        esperado[size_t(k)] = 0;
        EXPECT_EQ(contar(t), esperado);
    }
}

TEST(PainelCalculo, ChartCarriersAreTheOwnFleetTheTopTenByFreightAndOthers)
{
    std::vector<Carga> cargas{cargaPropria()};
    // Twelve hired carriers, numbered 50 to 61, each a copy of the first fixture load with freight
    // from 100 to 1200 and no difference.
    for (int i = 0; i < 12; ++i) {
        Carga c = cargasDoPainel()[0];
        c.transportadora = 50 + i;
        c.razaoTransportadora = QStringLiteral("Transportadora %1").arg(i, 2, 10, QChar(u'0'));
        c.valorFrete = 100.0 * (i + 1);
        c.valorPago = c.valorFrete;
        c.diferenca = 0;
        cargas.push_back(c);
    }
    const Painel p = montarPainel(cargas, kTolerancias, diaDe(2025, 10, 1), diaDe(2025, 12, 31));
    // Own fleet first, then the ten largest by freight, then the remaining two folded into one
    // Outros row.
    const std::vector<Resumo> r = principaisTransportadoras(p);
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0].rotulo, "Frota própria");
    EXPECT_EQ(r[1].rotulo, "Transportadora 11");  // 1.200,00, the most freight
    EXPECT_EQ(r[10].rotulo, "Transportadora 02");
    // Carriers 00 and 01 (100 + 200 on 6 t): 300 / 6.000 kg x 1000 = 50 per tonne.
    EXPECT_EQ(r[11].rotulo, "Outros");
    EXPECT_EQ(r[11].chave, "*");
    EXPECT_EQ(r[11].cargas, 2);
    EXPECT_NEAR(r[11].valorFrete, 300, 1e-9);
    EXPECT_NEAR(r[11].freteTon, 50, 1e-9);
}

TEST(PainelCalculo, ComparisonPeriodsAndChanges)
{
    const struct {
        QDate de, ate, antesDe, antesAte, anoDe, anoAte;
    } casos[] = {
        {{2026, 3, 1}, {2026, 3, 31}, {2026, 1, 29}, {2026, 2, 28}, {2025, 3, 1}, {2025, 3, 31}},
        {{2024, 2, 29}, {2024, 2, 29}, {2024, 2, 28}, {2024, 2, 28}, {2023, 2, 28}, {2023, 2, 28}},
        {{2026, 1, 1}, {2026, 1, 10}, {2025, 12, 22}, {2025, 12, 31}, {2025, 1, 1}, {2025, 1, 10}},
    };
    // The previous period has the same length and ends the day before the start, so March 2026's
    // 31 days run back from 28 Feb to 29 Jan. The same period a year before maps 29 Feb 2024 to 28
    // Feb 2023.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.de.toString().toStdString());
        const Periodo antes = periodoAnterior(db::toDayCount(c.de), db::toDayCount(c.ate));
        EXPECT_EQ(antes.inicio, db::toDayCount(c.antesDe));
        EXPECT_EQ(antes.fim, db::toDayCount(c.antesAte));
        const Periodo ano = mesmoPeriodoAnoAnterior(db::toDayCount(c.de), db::toDayCount(c.ate));
        EXPECT_EQ(ano.inicio, db::toDayCount(c.anoDe));
        EXPECT_EQ(ano.fim, db::toDayCount(c.anoAte));
    }

    const Resumo agora = resumir(cargasDoPainel());
    const Resumo antes = resumir({cargasDoPainel()[0], cargasDoPainel()[1]});  // Alfa alone
    // An empty Resumo stands for the year before, which leaves the year-on-year change unset.
    const std::vector<LinhaComparacao> linhas = comparar(agora, antes, Resumo{});
    ASSERT_GE(linhas.size(), 9u);
    EXPECT_EQ(linhas[0].indicador, "Cargas");
    EXPECT_EQ(linhas[0].atual, 6);
    EXPECT_EQ(linhas[0].anterior, 2);
    EXPECT_NEAR(linhas[0].variacaoAnterior, 200, 1e-9);  // 6 against 2
    EXPECT_FALSE(linhas[0].temVariacaoAnoAnterior);      // nothing a year before
    // Finds a row by its indicator name; a missing name fails the test and yields an empty row.
    const auto linha = [&](const char* nome) {
        for (const LinhaComparacao& l : linhas)
            if (l.indicador == QString::fromUtf8(nome))
                return l;
        ADD_FAILURE() << nome;
        return LinhaComparacao{};
    };
    // 104.32 against 78.57 per tonne: +32.77 %.
    EXPECT_NEAR(linha("Frete R$/t").variacaoAnterior, 32.77, 1e-9);
    // Frete terceiros holds the hired freight, 2900.
    EXPECT_NEAR(linha("Frete terceiros").atual, 2900, 1e-9);
}

TEST(PainelCalculo, MonthsReadAsShortNames)
{
    // mesCurto turns MM/YYYY into a three-letter month and a two-digit year; a label without a key
    // comes back as it is.
    Resumo m;
    m.chave = m.rotulo = QStringLiteral("01/2026");
    EXPECT_EQ(mesCurto(m), "Jan/26");
    m.chave = m.rotulo = QStringLiteral("12/2025");
    EXPECT_EQ(mesCurto(m), "Dez/25");
    m.chave.clear();
    m.rotulo = QStringLiteral("Sem data de entrega");
    EXPECT_EQ(mesCurto(m), "Sem data de entrega");
}

}  // namespace
