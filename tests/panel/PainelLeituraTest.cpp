// The panel reads the consultation statement's own rows with its filters,
// refuses a company the user may not see, and takes its tolerances from the
// configuration table (defaults when empty or not there).

#include "../consultation/LoadsFixture.h"

#include "PainelFretesDados.h"

#include <stdexcept>

namespace {

using namespace painel;

class PainelLeitura : public LoadsFixture {};

TEST_F(PainelLeitura, ReadsTheStatementsRowsAndFigures)
{
    // Company 1 on day D: loads 1005, 1001, 1002, 1004 (by delivery date).
    const std::vector<Carga> cargas = lerCargas({0, kDia, kDia, 1, 0});
    std::vector<double> romaneios;
    for (const Carga& c : cargas)
        romaneios.push_back(c.romaneio);
    EXPECT_EQ(romaneios, (std::vector<double>{1001, 1005, 1002, 1004}));
    const Carga& c = cargas[0];
    EXPECT_EQ(c.razaoTransportadora, "Transportes Alfa");
    EXPECT_EQ(c.mesAno, "12/2025");
    EXPECT_DOUBLE_EQ(c.dataEntrega, kDia + 1);
    EXPECT_DOUBLE_EQ(c.capacidade, 10000);
    EXPECT_DOUBLE_EQ(c.peso, 3000);
    EXPECT_DOUBLE_EQ(c.ocupacao, 30);
    EXPECT_DOUBLE_EQ(c.valorCarga, 3000);
    EXPECT_DOUBLE_EQ(c.valorFrete, 100);
    EXPECT_DOUBLE_EQ(c.valorPago, 80);
    EXPECT_DOUBLE_EQ(c.diferenca, 20);
    EXPECT_DOUBLE_EQ(c.custoFreteTon, 33.3);

    // Carrier filter and company 0 (every permitted company: 1 and 2, not 3).
    const std::vector<Carga> alfa = lerCargas({10, kDia, kDia, 0, 0});
    romaneios.clear();
    for (const Carga& a : alfa)
        romaneios.push_back(a.romaneio);
    std::sort(romaneios.begin(), romaneios.end());
    EXPECT_EQ(romaneios, (std::vector<double>{1001, 1003, 1005}));
}

TEST_F(PainelLeitura, ACompanyTheUserMayNotSeeIsRefused)
{
    try {
        lerCargas({0, kDia, kDia, 3, 0});
        FAIL() << "company 3 was read";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Sem permissão para consultar a empresa 3.");
    }
    EXPECT_THROW(lerCargas({0, kDia, kDia, 99, 0}), std::runtime_error);
}

TEST_F(PainelLeitura, TolerancesComeFromTheConfigurationWithDefaults)
{
    run("delete from velor.config_velor");
    Tolerancias t = lerTolerancias();
    EXPECT_EQ(t.valor, 10);
    EXPECT_EQ(t.percentual, 2);
    EXPECT_EQ(t.ocupacaoMinima, 60);

    run("insert into velor.config_velor (id_config, tolerancia_frete_valor, tolerancia_frete_percentual, "
        "ocupacao_minima_carga) values (1, 25.5, null, -1)");
    t = lerTolerancias();
    EXPECT_EQ(t.valor, 25.5);
    EXPECT_EQ(t.percentual, 2);       // empty
    EXPECT_EQ(t.ocupacaoMinima, 60);  // negative

    run("update velor.config_velor set ocupacao_minima_carga = 70");
    EXPECT_EQ(lerTolerancias().ocupacaoMinima, 70);

    // A database made before a setting existed: that one takes its default.
    run("alter table velor.config_velor drop column ocupacao_minima_carga");
    t = lerTolerancias();
    EXPECT_EQ(t.valor, 25.5);
    EXPECT_EQ(t.ocupacaoMinima, 60);
}

} // namespace
