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
    // What tells the own fleet apart, and the trip's length.
    EXPECT_EQ(c.tipoTransporte, "PR");
    EXPECT_TRUE(c.frotaPropria());
    EXPECT_DOUBLE_EQ(c.codigoEmpresa, 1);
    EXPECT_DOUBLE_EQ(c.codigoVeiculo, 100);
    EXPECT_DOUBLE_EQ(c.kmRodado, 250);
    EXPECT_GT(c.entregas, 0);
    EXPECT_FALSE(cargas[1].frotaPropria());  // 1005, without transport type: hired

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

TEST_F(PainelLeitura, AlertKindsFactorAndMinimumComeFromTheConfiguration)
{
    run("delete from velor.config_velor");
    run("insert into velor.config_velor (id_config) values (1)");
    Tolerancias t = lerTolerancias();
    EXPECT_EQ(t.fatorAtipico, 3.5);
    EXPECT_EQ(t.minimoCargasAtipico, 8);
    for (int k = 0; k < kTiposAlerta; ++k)
        EXPECT_TRUE(t.ligado(TipoAlerta(k))) << colunaAlerta(TipoAlerta(k)).toStdString();

    // 'N' switches a kind off; anything else (or empty) leaves it on.
    run("update velor.config_velor set fator_custo_atipico = 2.5, minimo_cargas_atipico = 12, "
        "alerta_frete_sem_cte = 'N', alerta_percentual_frete_atipico = 'n', alerta_sobrecarga = 'S'");
    t = lerTolerancias();
    EXPECT_EQ(t.fatorAtipico, 2.5);
    EXPECT_EQ(t.minimoCargasAtipico, 12);
    EXPECT_FALSE(t.ligado(TipoAlerta::FreteSemCte));
    EXPECT_FALSE(t.ligado(TipoAlerta::PercentualAtipico));
    EXPECT_TRUE(t.ligado(TipoAlerta::Sobrecarga));
    EXPECT_TRUE(t.ligado(TipoAlerta::Diferenca));
    EXPECT_TRUE(textoTolerancias(t).endsWith("alertas desligados: Frete sem CT-e, % do frete atípico"))
        << textoTolerancias(t).toStdString();

    // A factor of 0 or a minimum below one load would judge nothing sensibly: defaults.
    run("update velor.config_velor set fator_custo_atipico = 0, minimo_cargas_atipico = 0");
    t = lerTolerancias();
    EXPECT_EQ(t.fatorAtipico, 3.5);
    EXPECT_EQ(t.minimoCargasAtipico, 8);
}

}  // namespace
