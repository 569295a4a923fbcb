// Seeded demo data: companies, customers, carriers, fleet, products, loads
// with orders, items, invoices and received transport documents. The road
// freight documents and their receivables have files of their own. Same
// options, same rows.

#include "embedded/DemoGenerator.h"

#include "db/engine/DayCount.h"

#include <sqlite3.h>

namespace embedded {

namespace demo {

// Inserts one row into velor_ven.entidade and returns its id, which callers store as the
// id_entidade of customers, carriers and drivers. The statement is prepared on the first call and
// reused after that. Ids come from m_entityId and run 1, 2, 3 in call order, so the same options
// and seed give the same ids. `city` indexes kCities and sets the city, state, postal code and
// phone area.
long long Generator::entity(const QString& nome, const QString& fantasia, bool company, int city)
{
    static const char* const sql =
        "insert into velor_ven.entidade (id_entidade, nome, fantasia, tipo_pessoa, cpf_cnpj, rg_inscricao, "
        "endereco, numero, bairro, cidade, uf, cep, fone) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)";
    // The prepared statement is kept in m_entity, so the many calls from parties() share one
    // compiled statement instead of preparing one per row.
    if (!m_entity)
        m_entity = std::make_unique<RawStatement>(m_db, sql);
    const City& c = kCities[city];
    // The id is taken before any binding, so a failing run still uses up the number.
    const long long id = ++m_entityId;
    RawStatement& st = *m_entity;
    st.bind(1, id);
    st.bind(2, nome);
    st.bind(3, fantasia);
    // "J" marks a company and "F" a person; the same flag picks CNPJ or CPF in the next bind.
    st.bind(4, company ? "J" : "F");
    st.bind(5, company ? cnpj(m_rng) : cpf(m_rng));
    // A company gets a nine-digit registration number. A person gets an identity number in the
    // form "1234567 SSP/MT", with the city's state after the slash.
    st.bind(6, company ? QString::number(m_rng.between(100000000, 999999999))
                       : QStringLiteral("%1 SSP/%2").arg(m_rng.between(1000000, 9999999)).arg(c.uf));
    st.bind(7, QString::fromUtf8(word(kStreets, kStreetCount)));
    st.bind(8, QString::number(m_rng.between(10, 3999)));
    st.bind(9, m_rng.chance(0.5) ? "Centro" : "Distrito Industrial");
    st.bind(10, c.name);
    st.bind(11, c.uf);
    // The postal code is the city's prefix, then two random digits padded with zeros, then "-000".
    // For example, a draw of 7 gives "<prefix>07-000". The single velor_fin.cep row that
    // reference() writes per city always uses "00".
    st.bind(12, QStringLiteral("%1%2-000").arg(c.cepPrefix).arg(m_rng.between(0, 99), 2, 10, QChar(u'0')));
    st.bind(13, phone(m_rng, QString::fromUtf8(c.uf)));
    st.run();
    return id;
}

// Builds a first name and two surnames, each drawn on its own, so the same surname can come up
// twice.
QString Generator::personName()
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(word(kFirstNames, kFirstNameCount)), QString::fromUtf8(word(kSurnames, kSurnameCount)),
             QString::fromUtf8(word(kSurnames, kSurnameCount)));
}

// Writes the fixed lookup rows that the later steps point to: cities with one postal code each,
// companies, login permissions, sales regions, and several small tables filled by literal SQL.
// Codes start at 1 and follow array order. This means that kCities[i] is city i + 1 and
// kCompanies[i] is company i + 1, and parties() and load() rely on that.
void Generator::reference()
{
    RawStatement city(m_db,
                      "insert into velor_fin.cidade (codigo_cidade, descricao, uf, codigo_ibge) values (?1,?2,?3,?4)");
    RawStatement cep(m_db,
                     "insert into velor_fin.cep (cep, codigo_cidade, logradouro, bairro) values (?1,?2,?3,'Centro')");
    for (int i = 0; i < kCityCount; ++i) {
        city.bind(1, i + 1);
        city.bind(2, kCities[i].name);
        city.bind(3, kCities[i].uf);
        city.bind(4, kCities[i].ibge);
        city.run();
        // Binding 0 padded to two digits makes the code "<prefix>00-000", the same format entity()
        // builds.
        cep.bind(1, QStringLiteral("%1%2-000").arg(kCities[i].cepPrefix).arg(0, 2, 10, QChar(u'0')));
        cep.bind(2, i + 1);
        // Street names are reused in turn once the cities outnumber the streets.
        cep.bind(3, QString::fromUtf8(kStreets[i % kStreetCount]));
        cep.run();
    }
    RawStatement company(m_db, "insert into velor_fis.empresa (codigo_empresa, razao_social, fantasia, cnpj, "
                               "inscricao_estadual, endereco, cidade, uf) values (?1,?2,?3,?4,?5,?6,?7,?8)");
    RawStatement permission(m_db,
                            "insert or ignore into velor.usuario_empresa (usuario, codigo_empresa) values (?1,?2)");
    for (int i = 0; i < kCompanyCount; ++i) {
        const Company& c = kCompanies[i];
        company.bind(1, i + 1);
        company.bind(2, c.name);
        company.bind(3, c.fantasia);
        company.bind(4, cnpj(m_rng));
        company.bind(5, QString::number(m_rng.between(100000000, 999999999)));
        company.bind(6, QString::fromUtf8(word(kStreets, kStreetCount)));
        company.bind(7, kCities[c.city].name);
        company.bind(8, kCities[c.city].uf);
        company.run();
        // The generating login, trimmed and in upper case, is allowed into every company. "insert
        // or ignore" keeps a row that already exists from stopping the generation.
        permission.bind(1, m_opt.user.trimmed().toUpper());
        permission.bind(2, i + 1);
        permission.run();
        // Because of i % 2, CONSULTA gets companies 1, 3, 5 and so on: the companies at even array
        // indexes.
        if (i % 2 == 0) {  // a second login that sees only some companies
            permission.bind(1, "CONSULTA");
            permission.bind(2, i + 1);
            permission.run();
        }
    }
    RawStatement region(m_db, "insert into velor_fin.regiao_venda (sequencial_regiao_venda, nome) values (?1,?2)");
    for (int i = 0; i < kRegionCount; ++i) {
        region.bind(1, i + 1);
        region.bind(2, kRegions[i]);
        region.run();
    }
    // Fixed codes for delivery sectors, order categories, kinds of charge, cargo natures and tax
    // situations. load() and order() draw sectors 1 to 5 and categories 1 to 4 directly, so these
    // codes must stay as they are. The final update switches on loading order for loads, which
    // order() fills in ordem_carregamento.
    execRaw(m_db, R"SQL(
insert into velor_ven.setor_entrega (sequencial_setor_entrega, descricao) values
 (1, 'Capital'), (2, 'Região Metropolitana'), (3, 'Interior'), (4, 'Rota Longa'), (5, 'Retira no Local');
insert into velor_ven.categoria_pedido (sequencial_categoria_pedido, descricao, id_modelo_documento_efd) values
 (1, 'Venda Mercado Interno', 3), (2, 'Venda a Consumidor', 5), (3, 'Transferência entre Filiais', 3),
 (4, 'Bonificação', 1), (5, 'Prestação de Serviço de Transporte', 3);
insert into velor_fin.especie_cobranca (id_especie_cobranca, tipo, descricao) values
 (1, 'AV', 'À vista'), (2, 'BOL', 'Boleto bancário'), (3, 'DUP', 'Duplicata'), (4, 'CH', 'Cheque'),
 (5, 'DEP', 'Depósito em conta');
insert into velor_pec.natureza_carga (codigo_natureza_carga, descricao) values
 (1, 'Carnes resfriadas'), (2, 'Carnes congeladas'), (3, 'Bovinos vivos'), (4, 'Suínos vivos'),
 (5, 'Embutidos e defumados');
insert into velor_fis.situacao_tributaria (codigo_situacao_tributaria, descricao) values
 (0, 'Tributada integralmente'), (40, 'Isenta'), (90, 'Outras');
update velor.config_velor set ordem_carregamento_romaneio = 1;
)SQL");
}

// Creates customers, carriers and drivers, each backed by an entity row. It also keeps in memory
// what load() needs later: customer codes with their cities, and each carrier's capacity, price
// factor, typical route length and entity id.
void Generator::parties()
{
    RawStatement customer(m_db, "insert into velor_fin.cliente (codigo_cliente, id_entidade, razao_social, fantasia, "
                                "cpf_cnpj, cidade, uf, sequencial_regiao_venda) values (?1,?2,?3,?4,?5,?6,?7,?8)");
    // The number of customers is three per load, limited to 40 to 4000. For example, 10 loads
    // gives 30, which is raised to 40; 2000 loads gives 6000, which is cut to 4000.
    const int count = std::clamp(m_opt.loads * 3, 40, 4000);
    for (int i = 0; i < count; ++i) {
        const int city = m_rng.between(0, kCityCount - 1);
        const QString surname = QString::fromUtf8(word(kSurnames, kSurnameCount));
        const QString fantasia = QStringLiteral("%1 %2").arg(QString::fromUtf8(
                                                                 word(kBusinessKinds, kBusinessKindCount)),
                                                             surname);
        const QString nome = QStringLiteral("%1 %2").arg(fantasia, QString::fromUtf8(word(kSuffixes, kSuffixCount)));
        const long long id = entity(nome, fantasia, true, city);
        // Customer codes start at 5001, so the i-th customer is 5001 + i, the same code pushed
        // into m_customers below.
        customer.bind(1, 5001 + i);
        customer.bind(2, id);
        customer.bind(3, nome);
        customer.bind(4, fantasia);
        customer.bind(5, cnpj(m_rng));
        customer.bind(6, kCities[city].name);
        customer.bind(7, kCities[city].uf);
        // The region follows the city: city index 7 with 5 regions gives region 1 + 7 % 5 = 3.
        customer.bind(8, 1 + city % kRegionCount);
        customer.run();
        m_customers.push_back({5001 + i, city});
    }
    // Carrier 1 stands for the companies' own fleet.
    RawStatement carrier(m_db,
                         "insert into velor_ven.transportadora (sequencial_transportadora, id_entidade, razao_social, "
                         "endereco, numero, cidade, uf, cgc, telefone, capacidade_carga, "
                         "gerar_conhecimento_transporte, utiliza_sistema_monitoramento) "
                         "values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)");
    // Twelve carriers, codes 1 to 12. Code 1 is the own fleet and code 12 (i == 11) has no
    // capacity. load() picks hired carriers from 2 to 11 and rarely picks 12.
    for (int i = 0; i < 12; ++i) {
        const int city = m_rng.between(0, kCityCount - 1);
        const QString nome = i == 0 ? QStringLiteral("Frota Própria Varzelo")
                                    : QStringLiteral("%1 %2 %3")
                                          .arg(QString::fromUtf8(word(kSurnames, kSurnameCount)),
                                               QString::fromUtf8(word(kCarrierWords, kCarrierWordCount)),
                                               QString::fromUtf8(word(kSuffixes, kSuffixCount)));
        // The short name is the first two words of the name, for example "Frota Própria".
        const long long id = entity(nome, nome.section(u' ', 0, 1), true, city);
        carrier.bind(1, i + 1);
        carrier.bind(2, id);
        carrier.bind(3, nome);
        carrier.bind(4, QString::fromUtf8(word(kStreets, kStreetCount)));
        carrier.bind(5, QString::number(m_rng.between(10, 2999)));
        carrier.bind(6, kCities[city].name);
        carrier.bind(7, kCities[city].uf);
        carrier.bind(8, cnpj(m_rng));
        carrier.bind(9, phone(m_rng, QString::fromUtf8(kCities[city].uf)));
        // Capacity is 8 to 28 tonnes in whole tonnes, stored in kilograms. The 0.0 kept for
        // carrier 12 is what load() reads as "no capacity" and replaces with a 14 t truck.
        const double capacity = i == 11 ? 0.0 : double(m_rng.between(8, 28) * 1000);
        if (i == 11)
            carrier.bindNull(10);  // a carrier without a known capacity
        else
            carrier.bind(10, capacity);
        // These three vectors and m_carrierEntities get one entry per carrier in code order, so
        // load() indexes them with carrier - 1.
        m_carrierCapacity.push_back(capacity);
        m_carrierRate.push_back(m_rng.range(0.85, 1.2));
        // A typical trip of 120 to 900 km for the carrier. load() varies it by -20% to +25% for
        // the hired trips of carriers 2 to 11.
        m_carrierRoute.push_back(double(m_rng.between(120, 900)));
        carrier.bind(11, m_rng.chance(0.5) ? "S" : "N");
        carrier.bind(12, m_rng.chance(0.3) ? "S" : "N");
        carrier.run();
        m_carrierEntities.push_back(id);
    }
    RawStatement driver(
        m_db, "insert into velor_rh.funcionario (codigo_funcionario, codigo_empresa, id_entidade, nome, cnh, funcao) "
              "values (?1,?2,?3,?4,?5,'Motorista')");
    // Thirty drivers with codes 301 to 330, spread over the companies in turn. fleet() assigns
    // vehicles to drivers 301 + index % 30, which matches this range.
    for (int i = 0; i < 30; ++i) {
        const QString nome = personName();
        const int company = 1 + i % kCompanyCount;
        driver.bind(1, 301 + i);
        driver.bind(2, company);
        // The driver's entity lives in the city of the driver's company, and its short name is the
        // first name alone.
        driver.bind(3, entity(nome, nome.section(u' ', 0, 0), false, kCompanies[company - 1].city));
        driver.bind(4, nome);
        // An eleven-digit licence number: 10000000000 plus the remainder modulo 89999999999, which
        // gives 10000000000 to 99999999998.
        driver.bind(5, QString::number(10000000000LL + (long long)(m_rng.next() % 89999999999ULL)));
        driver.run();
    }
}

// Fills the fleet lookups and the vehicles. Own-fleet vehicles go into m_ownVehicles and
// third-party ones into m_thirdVehicles. In each vector the vehicles with a fleet record come
// first, and load() indexes on that layout: own 0–29 record and 30–35 none; third 0–19 record and
// 20–39 none.
void Generator::fleet()
{
    // Rows already in these three tables are removed first, so the fixed codes 1, 2, 3 written
    // below cannot clash with them.
    execRaw(m_db, "delete from velor_fro.tipo_frota; delete from velor_fro.marca; delete from velor_fro.modelo;");
    RawStatement type(m_db, "insert into velor_fro.tipo_frota (codigo_tipo, descricao) values (?1,?2)");
    for (int i = 0; i < kFleetTypeCount; ++i) {
        type.bind(1, i + 1);
        type.bind(2, kFleetTypes[i].name);
        type.run();
    }
    RawStatement brand(m_db, "insert into velor_fro.marca (codigo_marca, descricao) values (?1,?2)");
    // The model's code is bound from ?1 twice, so model code, brand code and model row number are
    // the same. The equipment row uses b + 1 for both brand and model.
    RawStatement model(m_db, "insert into velor_fro.modelo (codigo_modelo, codigo_marca, descricao) values (?1,?1,?2)");
    for (int i = 0; i < kBrandCount; ++i) {
        brand.bind(1, i + 1);
        brand.bind(2, kBrands[i]);
        brand.run();
        model.bind(1, i + 1);
        model.bind(2, kModels[i]);
        model.run();
    }
    RawStatement equipment(
        m_db, "insert into velor_fro.equipamento (codigo_equipamento, descricao, numero_placa, codigo_marca, "
              "codigo_tipo, codigo_modelo, codigo_grupo, codigo_proprietario, ano_fabricacao, capacidade_carga) "
              "values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
    RawStatement param(m_db, "insert into velor_ven.parametro_equipamento (codigo_equipamento, codigo_motorista, "
                             "km_atual) values (?1,?2,?3)");
    // Own fleet with fleet records (101..), third-party vehicles with a
    // fleet record (501..), and codes that only loads know (801.., 901..).
    auto add = [&](long long code, bool own, bool record, int index) {
        const int t = m_rng.between(0, kFleetTypeCount - 1);
        const int b = m_rng.between(0, kBrandCount - 1);
        // The vehicle's capacity comes from its fleet type. Its driver is 301 + index % 30, one of
        // the drivers made in parties().
        Vehicle v{code, plate(m_rng), record, kFleetTypes[t].capacity, 301 + index % 30};
        if (record) {
            equipment.bind(1, code);
            // Every fourth vehicle (index 0, 4, 8…) leaves its description empty, so only type,
            // brand and model describe it.
            if (index % 4 == 0)
                equipment.bindNull(2);  // described by type, brand and model
            else
                equipment.bind(2, QStringLiteral("%1 %2 %3")
                                      .arg(QString::fromUtf8(kFleetTypes[t].name), QString::fromUtf8(kBrands[b]),
                                           QString::fromUtf8(kModels[b])));
            equipment.bind(3, v.plate);
            equipment.bind(4, b + 1);
            equipment.bind(5, t + 1);
            equipment.bind(6, b + 1);
            equipment.bind(7, own ? 1 : 2);
            // Own vehicles have owner 1. Third-party ones belong to the entity of carrier 2 to 11:
            // index 3 gives m_carrierEntities[4], carrier 5's entity.
            equipment.bind(8, own ? 1LL : m_carrierEntities[1 + index % 10]);
            equipment.bind(9, m_rng.between(2008, 2024));
            equipment.bind(10, v.capacity);
            equipment.run();
            // Only own vehicles with a record get equipment parameters: the usual driver and an
            // odometer reading of 20000 to 600000 km.
            if (own) {
                param.bind(1, code);
                param.bind(2, v.driver);
                param.bind(3, double(m_rng.between(20000, 600000)));
                param.run();
            }
        }
        (own ? m_ownVehicles : m_thirdVehicles).push_back(v);
    };
    // The order of these four loops decides the vector layout load() relies on: 101–130 then
    // 801–806 for the own fleet, and 501–520 then 901–920 for third parties.
    for (int i = 0; i < 30; ++i)
        add(101 + i, true, true, i);
    for (int i = 0; i < 6; ++i)
        add(801 + i, true, false, i);
    for (int i = 0; i < 20; ++i)
        add(501 + i, false, true, i);
    for (int i = 0; i < 20; ++i)
        add(901 + i, false, false, i);
}

// Writes each product as a single unit and, when it comes in boxes, also as a box. Both rows share
// one material code, and the unit row has code material × 10 and the box row material × 10 + 1.
// For example, product 0 is material 1001 with codes 10010 and 10011. item() and orderWeight()
// depend on this numbering.
void Generator::products()
{
    RawStatement product(
        m_db, "insert into velor_ven.produto (codigo_produto, codigo_material, descricao, unidade_medida, "
              "quantidade_caixa, peso_bruto, peso_liquido, volume, preco_venda) values (?1,?2,?3,?4,?5,?6,?7,?8,?9)");
    for (int i = 0; i < kProductCount; ++i) {
        const Product& p = kProducts[i];
        const long long material = 1001 + i;
        product.bind(1, material * 10);
        product.bind(2, material);
        product.bind(3, p.name);
        product.bind(4, p.byWeight ? "KG" : "UN");
        product.bind(5, 1.0);
        // Gross weight is net weight plus 4%, and volume is 0.25% of net weight, both rounded to
        // five places.
        product.bind(6, roundTo(p.unitWeight * 1.04, 5));
        product.bind(7, roundTo(p.unitWeight, 5));
        product.bind(8, roundTo(p.unitWeight * 0.0025, 5));
        product.bind(9, p.price);
        product.run();
        if (p.box > 0) {
            product.bind(1, material * 10 + 1);
            product.bind(2, material);
            product.bind(3, QStringLiteral("%1 - Caixa com %2").arg(QString::fromUtf8(p.name)).arg(p.box));
            product.bind(4, "CX");
            product.bind(5, double(p.box));
            // A box weighs its units plus 4% plus 0.6 kg. For example, twelve units of 0.5 kg give
            // 6.24 + 0.6 = 6.84. orderWeight() does not read this gross weight: for boxes it uses
            // the unit product's gross weight.
            product.bind(6, round2(p.unitWeight * p.box * 1.04 + 0.6));
            product.bind(7, roundTo(p.unitWeight * p.box, 5));
            product.bind(8, roundTo(p.unitWeight * p.box * 0.0025, 5));
            product.bind(9, round2(p.price * p.box));
            product.run();
        }
    }
}

// Prepares the statements that load(), order(), item() and invoice() share, then generates the
// loads in order. These members must be set before load() runs. Progress goes from 0 to 95, and
// generateDemoData() reports the last 100.
void Generator::loads()
{
    m_load = std::make_unique<RawStatement>(
        m_db, "insert into velor_ven.romaneio (sequencial_romaneio, codigo_empresa, data, sequencial_transportadora, "
              "codigo_veiculo, placa_veiculo, codigo_motorista, tipo_transporte, sequencial_regiao_venda, km_inicial, "
              "km_final, valor_frete, situacao) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,'F')");
    m_order = std::make_unique<RawStatement>(
        m_db, "insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, "
              "sequencial_categoria_pedido, sequencial_setor_entrega, data_pedido, data_entrega, situacao, "
              "ordem_carregamento) values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
    m_item = std::make_unique<RawStatement>(
        m_db,
        "insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade, "
        "quantidade_faturar, quantidade_peso, tipo_unidade_medida, preco_unitario, expedido, modo_embarque) "
        "values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)");
    m_invoice = std::make_unique<RawStatement>(
        m_db,
        "insert into velor_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, sequencial_romaneio, "
        "sequencial_pedido, sequencial_categoria_pedido, id_nota_fiscal, id_nota_fiscal_referencia, especie, serie, "
        "documento, situacao, data_emissao, data_saida, total_produtos, valor_total) "
        "values (?1,?2,?3,?4,?5,?6,?7,?8,'NFE','1',?9,?10,?11,?12,?13,?14)");
    m_nfe = std::make_unique<RawStatement>(
        m_db,
        "insert into velor_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota_saida, id_modelo_documento_efd, emitente, "
        "numero, serie, chave_acesso, situacao) values (?1,?2,?3,?4,?5,'1',?6,?7)");
    m_divergence = std::make_unique<RawStatement>(
        m_db, "insert into velor_mat.nota_saida_divergencia (sequencial_divergencia, sequencial_nota_saida, descricao) "
              "values (?1,?2,?3)");
    m_cte = std::make_unique<RawStatement>(
        m_db, "insert into velor_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, id_modelo_documento_efd, "
              "codigo_fornecedor, especie, serie, nota_entrada, data_emissao, data_entrada, valor_total, situacao) "
              "values (?1,?2,?3,?4,?5,'1',?6,?7,?8,?9,?10)");
    m_cteLink = std::make_unique<RawStatement>(
        m_db, "insert into velor_mat.nota_entrada_documentos (sequencial_documento, sequencial_nota_entrada, "
              "nota_saida_relacionada, np_numero_nota_fiscal_produtor, tipo) values (?1,?2,?3,?4,?5)");
    // Even with loads set to 0 or below, one load is generated.
    const int total = std::max(1, m_opt.loads);
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        load(i);
        // A report is sent only when the whole percent changes. For example, with 200 loads the
        // first two give 0 and are reported once, and the last gives 95.
        const int percent = int(95.0 * (i + 1) / total);
        if (percent != lastPercent)
            progress(lastPercent = percent);
    }
}

// Loads 0 to 9 are scripted: own fleet with and without a fleet record,
// third party with and without one (with transport documents), without
// region and freight value, freight 0, without carrier, without vehicle,
// without orders, without transport type. The rest are drawn at random, as a
// freight manager sees them: orders are added until the vehicle is 70 to
// 100% full, hired freight follows the truck, the carrier's price and the
// trip's length and is paid as charged; a few loads of each kind the panel
// flags are planted (idle or overloaded trucks, overcharged freight, freight
// paid with a difference or without transport document, a document without
// freight, a vehicle without known capacity).
void Generator::load(int index)
{
    // Load ids are 1001 + index. Scripted loads are 0 to 9 and therefore ids 1001 to 1010.
    const long long id = 1001 + index;
    const int script = index < 10 ? index : -1;
    // The first loads fall on the reference day; the others spread over the
    // 13 months before it.
    const double dayOffset = index < 4 ? 0 : m_rng.between(0, 395);
    const double day = m_reference - dayOffset;
    // The load's time of day is between 05:00 and 22:00, rounded to a whole second.
    const double when = wholeSecond(day + m_rng.range(5.0 / 24, 22.0 / 24));
    // Scripted loads take companies 1, 2, 3, 1, 2… in turn. The others may take any company.
    const long long company = script >= 0 ? 1 + script % 3
                                          : 1 + static_cast<long long>(m_rng.between(0, kCompanyCount - 1));

    QString type = m_rng.chance(0.5) ? QStringLiteral("PR") : QStringLiteral("TE");
    if (script == 0 || script == 1 || script == 4)
        type = QStringLiteral("PR");
    if (script == 2 || script == 3 || script == 5)
        type = QStringLiteral("TE");
    const bool own = type == QLatin1String("PR");
    // About 0.2% of random loads, and script 9, have no transport type. They keep the type drawn
    // above only to choose the vehicle.
    const bool noType = script == 9 || (script < 0 && m_rng.chance(0.002));

    const Vehicle* vehicle = nullptr;
    bool record = false;
    if (own) {
        // Own-fleet vehicles have a record 85% of the time. Script 0 forces a record and script 1
        // forces none.
        record = script == 0 || (script != 1 && m_rng.chance(0.85));
        vehicle = record ? &m_ownVehicles[m_rng.between(0, 29)] : &m_ownVehicles[30 + m_rng.between(0, 5)];
    } else {
        const bool thirdRecord = script == 2 || (script != 3 && m_rng.chance(0.4));
        vehicle = thirdRecord ? &m_thirdVehicles[m_rng.between(0, 19)] : &m_thirdVehicles[20 + m_rng.between(0, 19)];
    }
    const bool noVehicle = script == 7 || (script < 0 && m_rng.chance(0.01));
    const bool noCarrier = script == 6 || (script < 0 && m_rng.chance(0.01));
    // Hired loads rarely go with the carrier whose capacity is unknown.
    long long carrier = own && !m_rng.chance(0.1) ? kOwnFleetCarrier : 2 + m_rng.between(0, 9);
    // Carrier 12, the one without a capacity, goes with about 0.6% of hired loads.
    if (!own && m_rng.chance(0.006))
        carrier = 12;
    // A load without transport type is not the own fleet's.
    if (noType && carrier == kOwnFleetCarrier)
        carrier = 2 + m_rng.between(0, 9);
    const bool noRegion = script == 4 || (script < 0 && m_rng.chance(0.08));
    // The capacity the consultation finds for the load (none without a
    // transport type); a load without one is filled as a 14 t truck.
    const double carrierCapacity = m_carrierCapacity[size_t(carrier - 1)];
    // Only an own load with a fleet record and a vehicle code takes the vehicle's capacity.
    // Otherwise it takes the carrier's capacity, and with no transport type it takes 0. For
    // example, a hired load with carrier 12 gets 0 and then fills as a 14 t truck.
    const double capacity = noType ? 0.0 : own && record && !noVehicle ? vehicle->capacity : carrierCapacity;
    const double truck = capacity > 0 ? capacity : 14000.0;

    // How full the truck leaves: mostly 70 to 100%; now and then idle or overloaded.
    const double profile = m_rng.real();
    // One uniform draw decides the fill profile. Below 0.008 is idle (0.8%), from 0.008 up to
    // 0.012 is overloaded (0.4%), and the rest is normal.
    const bool idle = script < 0 && profile < 0.008;
    const bool overloaded = script < 0 && !idle && profile < 0.012;
    // Normal loads aim at 68 to 78% of the truck. The order loop stops only after the order that
    // reaches this, so the last order pushes the final weight above the aim.
    const double fill = idle ? m_rng.range(0.12, 0.45) : overloaded ? m_rng.range(1.05, 1.15) : m_rng.range(0.68, 0.78);

    const double kmStart = double(m_rng.between(20000, 650000));
    // A load without transport type is paid as a hired one.
    const bool ownCost = own && !noType;
    // Own-fleet costs and carrier 12 draw any distance from 40 to 1400 km. Hired carriers 2 to 11
    // vary their own typical route.
    const double km = ownCost || carrier > 11
                          ? double(m_rng.between(40, 1400))
                          : std::round(m_carrierRoute[size_t(carrier - 1)] * m_rng.range(0.8, 1.25));
    // Hired trucks are paid per trip by size and distance; the own fleet's
    // freight column holds the vehicle's cost of the trip.
    const double perKm = ownCost ? (1.4 + truck / 1000.0 * 0.08) * m_rng.range(0.95, 1.05)
                                 : (2.2 + truck / 1000.0 * 0.18) * m_carrierRate[size_t(carrier - 1)];
    OptD freight = round2(km * perKm);
    // About 0.6% of random hired loads are charged 2.2 to 3.5 times the fair freight.
    const bool overcharged = script < 0 && !ownCost && m_rng.chance(0.006);
    if (overcharged)
        freight = round2(*freight * m_rng.range(2.2, 3.5));
    // Script 4 and about 0.6% of random loads have no freight value (null). Script 5 and about
    // 0.5% have exactly 0. The later check wins when both apply.
    if (script == 4 || (script < 0 && m_rng.chance(0.006)))
        freight.reset();
    if (script == 5 || (script < 0 && m_rng.chance(0.005)))
        freight = 0.0;

    RawStatement& st = *m_load;
    st.bind(1, id);
    st.bind(2, company);
    st.bind(3, when);
    // OptI() binds null, so a load without carrier, vehicle or region keeps the column empty. The
    // plate and driver are still filled from the drawn vehicle.
    st.bind(4, noCarrier ? OptI() : OptI(carrier));
    st.bind(5, noVehicle ? OptI() : OptI(vehicle->code));
    st.bind(6, vehicle->plate);
    st.bind(7, vehicle->driver);
    // An empty QString is bound for a load without transport type.
    st.bind(8, noType ? QString() : type);
    st.bind(9, noRegion ? OptI() : OptI(1 + m_rng.between(0, kRegionCount - 1)));
    st.bind(10, kmStart);
    // The final odometer reading is the start plus the trip distance.
    st.bind(11, kmStart + km);
    st.bind(12, freight);
    st.run();

    // Script 8 and about 1% of random loads end here with no orders, invoices or transport
    // documents.
    if (script == 8 || (script < 0 && m_rng.chance(0.01)))
        return;  // a load without orders
    // Orders in proportion to the truck, until it is as full as drawn.
    const double scale = script >= 0 ? 1.0 : truck / 7500.0;
    const double target = truck * fill;
    std::vector<Invoice> invoices;
    const Customer* previous = nullptr;
    double weight = 0;
    // Scripted loads get exactly eight orders. Random loads get at least one and go on until the
    // weight reaches the target, with at most 60 orders.
    for (int o = 0; script >= 0 ? o < 8 : (o == 0 || weight < target) && o < 60; ++o) {
        // Now and then a customer has a second order in the same load.
        const Customer& customer = previous && m_rng.chance(0.12)
                                       ? *previous
                                       : m_customers[size_t(m_rng.between(0, int(m_customers.size()) - 1))];
        previous = &customer;
        weight += order(id, day, company, customer, o + 1, scale, invoices);
    }
    // With no carrier, the documents are issued as carrier 2. A null freight becomes 0. Random
    // loads pass -1 when hired and -2 when paid as own fleet, and scripted loads pass their index.
    // transportDocuments() uses these values to decide whether to write anything.
    transportDocuments(id, company, noCarrier ? 2 : carrier, day, freight.value_or(0), invoices,
                       !ownCost || script >= 0 ? script : -2);
}

// One order of a load and its invoices; returns the weight it adds to the
// load (none when cancelled). `scale` sizes its items to the truck.
double Generator::order(long long loadId, double day, long long company, const Customer& customer, int position,
                        double scale, std::vector<Invoice>& invoices)
{
    // m_orderCount counts every order made. Its first values take the cases in kOrderScript in
    // order, so the scripted loads that come first get those cases.
    const long long id = ++m_orderId;
    const int n = m_orderCount++;
    OrderCase c;
    if (n < int(std::size(kOrderScript))) {
        c = kOrderScript[n];
    } else {
        const double r = m_rng.real();
        // Drawn shares: invoiced 80%, two invoices 4%, no invoice 6%, cancelled with invoice 2%,
        // cancelled without 1%, reissued 2%, and 1% each for the two empty-state cases, another
        // issuer, and no electronic record.
        c = r < 0.80   ? OrderCase::Invoiced
            : r < 0.84 ? OrderCase::TwoInvoices
            : r < 0.90 ? OrderCase::NoInvoice
            : r < 0.92 ? OrderCase::CancelledWithInvoice
            : r < 0.93 ? OrderCase::CancelledNoInvoice
            : r < 0.95 ? OrderCase::InvoiceCancelledReissued
            : r < 0.96 ? OrderCase::EmptyStateDivergence
            : r < 0.97 ? OrderCase::EmptyStateNoDivergence
            : r < 0.98 ? OrderCase::NfeOtherIssuer
                       : OrderCase::NoNfeRecord;
    }
    const bool cancelled = c == OrderCase::CancelledWithInvoice || c == OrderCase::CancelledNoInvoice;
    const bool invoiced = c != OrderCase::NoInvoice && c != OrderCase::CancelledNoInvoice;

    RawStatement& st = *m_order;
    st.bind(1, id);
    st.bind(2, company);
    st.bind(3, customer.code);
    st.bind(4, loadId);
    // Category 1 is used 90% of the time, otherwise category 2, 3 or 4.
    st.bind(5, m_rng.chance(0.9) ? 1 : 1 + m_rng.between(1, 3));
    st.bind(6, 1 + m_rng.between(0, 4));
    // The order date is 1 to 6 days before the load day and the delivery 0 to 3 days after it.
    st.bind(7, day - m_rng.between(1, 6));
    st.bind(8, day + m_rng.between(0, 3));
    // "C" cancelled, "F" invoiced, "A" open: a not-invoiced order that is not cancelled stays
    // open.
    st.bind(9, cancelled ? "C" : invoiced ? "F" : "A");
    // About 4% of orders have no loading position. The others keep their place in the load,
    // starting at 1.
    st.bind(10, m_rng.chance(0.04) ? OptI() : OptI(position));
    st.run();

    // The first items of the demo take the scripted cases, in a few orders.
    const int items = n < 2 ? 6 : std::max(1, int(std::lround(m_rng.range(0.5, 12.0))));
    double value = 0;
    for (int k = 0; k < items; ++k) {
        const int ni = m_itemCount++;
        ItemCase ic;
        if (ni < int(std::size(kItemScript))) {
            ic = kItemScript[ni];
        } else {
            const double r = m_rng.real();
            ic = r < 0.48   ? ItemCase::WeightKnown
                 : r < 0.52 ? ItemCase::WeightNull
                 : r < 0.55 ? ItemCase::WeightZeroShippedL
                 : r < 0.58 ? ItemCase::WeightZeroNotShipped
                 : r < 0.61 ? ItemCase::WeightZeroShippedN
                 : r < 0.72 ? ItemCase::UnitWeightZero
                 : r < 0.88 ? ItemCase::BoxWithRest
                 : r < 0.93 ? ItemCase::BoxExact
                 : r < 0.95 ? ItemCase::BoxLessThanOne
                 : r < 0.97 ? ItemCase::ShippedOther
                            : ItemCase::NothingToInvoice;
        }
        value += item(id, ic, scale);
    }
    value = round2(value);
    // Orders without an invoice still count their weight, unless they are cancelled.
    if (!invoiced)
        return orderWeight(id, cancelled);
    // nfeCase 1 marks another issuer and 2 marks no electronic record. invoice() reads it.
    const int nfeCase = c == OrderCase::NfeOtherIssuer ? 1 : c == OrderCase::NoNfeRecord ? 2 : 0;
    switch (c) {
    case OrderCase::TwoInvoices: {
        // The second invoice takes the rest, so the two add up to the order's value exactly. For
        // example, 100.01 splits into 60.01 and 40.00.
        const double first = round2(value * 0.6);
        invoices.push_back(invoice(loadId, id, company, customer, day, first, "E", {}, nfeCase));
        invoices.push_back(invoice(loadId, id, company, customer, day, round2(value - first), "E", {}, nfeCase));
        break;
    }
    case OrderCase::CancelledWithInvoice:
        invoices.push_back(invoice(loadId, id, company, customer, day, value, "C", {}, nfeCase));
        break;
    case OrderCase::InvoiceCancelledReissued: {
        // The cancelled invoice is written first, so its id exists for the reissued one to point
        // to in id_nota_fiscal_referencia.
        const Invoice old = invoice(loadId, id, company, customer, day, value, "C", {}, nfeCase);
        invoices.push_back(old);
        invoices.push_back(invoice(loadId, id, company, customer, day, value, "E", old.id, nfeCase));
        break;
    }
    case OrderCase::EmptyStateDivergence:
    case OrderCase::EmptyStateNoDivergence: {
        // A null state leaves the invoice's situation empty. These invoices always pass 2, so they
        // get no electronic record.
        const Invoice inv = invoice(loadId, id, company, customer, day, value, nullptr, {}, 2);
        invoices.push_back(inv);
        if (c == OrderCase::EmptyStateDivergence) {
            // The divergence points to the empty-state invoice by its id and numbers its rows from
            // m_divergenceId.
            m_divergence->bind(1, ++m_divergenceId);
            m_divergence->bind(2, inv.id);
            m_divergence->bind(3, "Quantidade conferida diverge da faturada");
            m_divergence->run();
        }
        break;
    }
    case OrderCase::ZeroInvoiceTotal:
        invoices.push_back(invoice(loadId, id, company, customer, day, 0.0, "E", {}, nfeCase));
        break;
    default:
        invoices.push_back(invoice(loadId, id, company, customer, day, value, "E", {}, nfeCase));
    }
    return orderWeight(id, cancelled);
}

// The weight of an order as the consultation counts it (the summary
// velor_ven.resumo_pedido, which is made after the demo is generated, weighs
// each item to invoice by the same rule: a single-unit product by
// quantidade_peso, or by quantity when that is zero, 0 for a shipped loose
// item; a box by its units at the unit product's gross weight); 0 when the
// order is cancelled.
double Generator::orderWeight(long long orderId, bool cancelled)
{
    if (cancelled)
        return 0;
    // The query is prepared on the first call and kept in m_orderWeight. Each use ends with
    // reset() so that it can be bound again.
    if (!m_orderWeight)
        m_orderWeight = std::make_unique<RawStatement>(m_db, R"SQL(
select sum(case when pr.quantidade_caixa = 1 then
                  case when i.expedido not in (0, 1) then null
                       when i.quantidade_peso <> 0 then i.quantidade_peso
                       when i.quantidade_peso = 0 and i.expedido = 1 and i.modo_embarque = 'L' then 0
                       when i.quantidade_peso = 0 and i.tipo_unidade_medida = 'P' then i.quantidade
                       when i.quantidade_peso = 0 then i.quantidade * pr.peso_liquido
                  end
                else i.quantidade_faturar / pr.quantidade_caixa * prp.peso_bruto end)
  from velor_ven.item_pedido i
  join velor_ven.produto pr on pr.codigo_produto = i.codigo_produto
  left join velor_ven.produto prp on prp.codigo_material = pr.codigo_material
                                 and prp.quantidade_caixa = 1
                                 and pr.quantidade_caixa <> 1
 where i.sequencial_pedido = ?1
   and i.quantidade_faturar > 0)SQL");
    m_orderWeight->bind(1, orderId);
    // With no row to step to, the weight is 0.
    const double weight = m_orderWeight->step() ? m_orderWeight->column(0).toDouble() : 0;
    m_orderWeight->reset();
    return weight;
}

// One order item; returns its value (quantity to invoice times price).
// `scale` multiplies the amounts drawn (1 for the scripted orders).
double Generator::item(long long orderId, ItemCase c, double scale)
{
    const bool box = c == ItemCase::BoxWithRest || c == ItemCase::BoxExact || c == ItemCase::BoxLessThanOne;
    const bool unit = c == ItemCase::UnitWeightZero;
    // Product: by weight, a packaged unit, or the box of a packaged unit.
    int p = 0;
    // Draws products until one matches the case: boxed for box cases, packaged units for
    // UnitWeightZero, by weight for the rest. After 100 misses it keeps the last product drawn.
    for (int guard = 0; guard < 100; ++guard) {
        p = m_rng.between(0, kProductCount - 1);
        const Product& pr = kProducts[p];
        if (box ? pr.box > 0 : unit ? !pr.byWeight : pr.byWeight)
            break;
    }
    const Product& pr = kProducts[p];
    // The code follows products(): material 1001 + p, times 10, plus 1 for the box row.
    const long long productCode = (1001LL + p) * 10 + (box ? 1 : 0);
    double quantity = 0;
    OptD weight;
    // 88% of items are marked shipped (1). In 15% of items the mode is loose "L", otherwise "N".
    // Several cases below override these.
    int shipped = m_rng.chance(0.88) ? 1 : 0;
    const char* mode = m_rng.chance(0.15) ? "L" : "N";
    const char* measure = pr.byWeight ? "P" : "U";
    if (box) {
        const int n = pr.box;
        // Eight boxes at scale 1. A scale of 1.87 gives lround(14.9) = 15, and the result is never
        // below 1.
        const int boxes = std::max(1, int(std::lround(8 * scale)));
        // With a box of 12 at scale 1: exact gives 12 to 96 in steps of 12; less than one box
        // gives 1 to 11; with rest gives, for example, 12 × 3 + 5 = 41.
        quantity = c == ItemCase::BoxExact         ? n * m_rng.between(1, boxes)
                   : c == ItemCase::BoxLessThanOne ? m_rng.between(1, n - 1)
                                                   : n * m_rng.between(1, boxes) + m_rng.between(1, n - 1);
        // The item weight for a box is its units times the net unit weight. orderWeight() ignores
        // it and uses quantidade_faturar.
        weight = round2(quantity * pr.unitWeight);
    } else if (unit) {
        quantity = m_rng.between(1, 80);
        // Packaged units always get weight 0, so orderWeight() falls back to quantity × net
        // weight, or to 0 when shipped loose.
        weight = 0.0;
    } else {
        quantity = round2(m_rng.range(8, 420) * scale);
        // By-weight items have a weighed figure within 3% of the quantity. The cases below clear
        // it or set it to 0 to give each branch of the weight rule one item.
        weight = round2(quantity * m_rng.range(0.97, 1.03));
        switch (c) {
        case ItemCase::WeightNull:
            weight.reset();
            break;
        case ItemCase::WeightZeroShippedL:
            weight = 0.0;
            shipped = 1;
            mode = "L";
            break;
        case ItemCase::WeightZeroNotShipped:
            weight = 0.0;
            shipped = 0;
            break;
        case ItemCase::WeightZeroShippedN:
            weight = 0.0;
            shipped = 1;
            mode = "N";
            break;
        case ItemCase::ShippedOther:
            // A shipped value of 2 is neither 0 nor 1, so orderWeight() leaves this item out of
            // the sum.
            shipped = 2;
            break;
        default:
            break;
        }
    }
    // NothingToInvoice keeps its quantity but nothing to invoice. orderWeight() skips it and its
    // value is 0.
    const double toInvoice = c == ItemCase::NothingToInvoice ? 0.0 : quantity;
    // The price varies by 8% either way around the product's list price.
    const double price = round2(pr.price * m_rng.range(0.92, 1.08));
    RawStatement& st = *m_item;
    st.bind(1, ++m_itemId);
    st.bind(2, orderId);
    st.bind(3, productCode);
    st.bind(4, quantity);
    st.bind(5, toInvoice);
    st.bind(6, weight);
    st.bind(7, measure);
    st.bind(8, price);
    st.bind(9, shipped);
    st.bind(10, mode);
    st.run();
    return round2(toInvoice * price);
}

// An outgoing invoice and, unless nfeCase is 2, its electronic invoice record
// (nfeCase 1: issued by another party).
Invoice Generator::invoice(long long loadId, long long orderId, long long company, const Customer& customer, double day,
                           double value, const char* state, OptI reference, int nfeCase)
{
    // Invoice ids run over all companies, while document numbers run per company: the first
    // invoice of each company is number 1.
    const long long id = ++m_invoiceId;
    const long long number = ++m_invoiceNumber[company];
    OptI nfeId;
    // Only invoices with an electronic record use up an id from m_nfeId.
    if (nfeCase != 2)
        nfeId = ++m_nfeId;
    RawStatement& st = *m_invoice;
    st.bind(1, id);
    st.bind(2, company);
    st.bind(3, customer.code);
    st.bind(4, loadId);
    st.bind(5, orderId);
    st.bind(6, 1);
    st.bind(7, nfeId);
    st.bind(8, reference);
    st.bind(9, number);
    st.bind(10, state);
    st.bind(11, day);
    st.bind(12, wholeSecond(day + m_rng.range(0.2, 0.9)));
    // The products total and the invoice total are the same value.
    st.bind(13, value);
    st.bind(14, value);
    st.run();
    if (nfeId) {
        const db::CivilTime t = db::civilFromDayCount(day);
        m_nfe->bind(1, *nfeId);
        m_nfe->bind(2, id);
        m_nfe->bind(3, kModelNfe);
        // emitente is 1 for an invoice issued by another party and 0 otherwise.
        m_nfe->bind(4, nfeCase == 1 ? 1 : 0);
        m_nfe->bind(5, number);
        m_nfe->bind(6, accessKey(m_rng, 51, t.year, t.month, QStringLiteral("%1").arg(company, 14, 10, QChar(u'0')), 55,
                                 1, number));
        // The electronic record is "C" when the invoice is cancelled, otherwise "A" 97% of the
        // time and "P" for the rest.
        m_nfe->bind(7, state && *state == 'C' ? "C" : m_rng.chance(0.97) ? "A" : "P");
        m_nfe->run();
    }
    // Every invoice id is also kept in m_loadInvoices.
    m_loadInvoices.push_back(id);
    // The returned flag marks the invoice as cancelled only when its state begins with 'C'. A null
    // state counts as not cancelled.
    return {id, number, value, state && *state == 'C'};
}

// Received transport documents (model 57) that pay the load's freight.
// Scripted loads: 2 one document over every invoice; 3 a cancelled document
// and its replacement, plus links that do not count (kind "C", producer
// invoice, a purchase invoice of model 55); 5 a document paid on a load whose
// freight value is 0. script -2: an own-fleet load (rarely subcontracted).
void Generator::transportDocuments(long long loadId, long long company, long long carrier, double day, double freight,
                                   const std::vector<Invoice>& invoices, int script)
{
    // A load whose orders made no invoice gets no document.
    if (invoices.empty())
        return;
    // Own-fleet loads get a document 5% of the time and random hired loads 99% of the time. Among
    // the scripted loads only 2, 3 and 5 get one.
    if (script == -2 && !m_rng.chance(0.05))
        return;
    if (script == -1 && !m_rng.chance(0.99))
        return;
    if (script >= 0 && script != 2 && script != 3 && script != 5)
        return;
    // Each document uses the next m_cteId and m_cteNumber. It is dated on the load day and entered
    // the day after, under the load's company and `carrier`.
    auto document = [&](int model, double value, const char* state) {
        const long long id = ++m_cteId;
        m_cte->bind(1, id);
        m_cte->bind(2, company);
        m_cte->bind(3, model);
        m_cte->bind(4, carrier);
        m_cte->bind(5, model == kModelCte ? "CTE" : "NFE");
        m_cte->bind(6, ++m_cteNumber);
        m_cte->bind(7, day);
        m_cte->bind(8, day + 1);
        m_cte->bind(9, value);
        m_cte->bind(10, state);
        m_cte->run();
        return id;
    };
    auto link = [&](long long document, long long invoice, OptI producer, const char* kind) {
        m_cteLink->bind(1, ++m_cteLinkId);
        m_cteLink->bind(2, document);
        m_cteLink->bind(3, invoice);
        m_cteLink->bind(4, producer);
        m_cteLink->bind(5, kind);
        m_cteLink->run();
    };
    // Most freight is paid as charged, some with cents of rounding, a few
    // with a real difference.
    const double drawn = m_rng.real();
    // Shares: 90% paid as charged, 8.5% within 0.5%, 0.75% short by 5 to 14%, and 0.75% over by 5
    // to 12%. Freight of 0 or null is paid at 0.9 to 1.04 of 900.
    const double factor = freight <= 0     ? m_rng.range(0.9, 1.04)
                          : drawn < 0.90   ? 1.0
                          : drawn < 0.985  ? m_rng.range(0.995, 1.005)
                          : drawn < 0.9925 ? m_rng.range(0.86, 0.95)
                                           : m_rng.range(1.05, 1.12);
    const double paid = round2((freight > 0 ? freight : 900.0) * factor);
    // About 15% of random hired loads with two or more invoices split the payment between two
    // documents.
    const bool split = script == -1 && invoices.size() > 1 && m_rng.chance(0.15);
    // Script 3 and about 4% of random hired loads first get a cancelled document at the same
    // value, linked to every invoice, before the valid one.
    if (script == 3 || (script == -1 && m_rng.chance(0.04))) {
        const long long cancelledDoc = document(kModelCte, paid, "C");
        for (const Invoice& inv : invoices)
            link(cancelledDoc, inv.id, {}, "N");
    }
    if (split) {
        // The first half, rounded down, goes to the first document and the rest to the second. For
        // example, 5 invoices give 2 and 3.
        const size_t half = invoices.size() / 2;
        const long long a = document(kModelCte, round2(paid / 2), "A");
        // The second amount is paid minus the first rounded half, so the two documents add up to
        // paid to the cent.
        const long long b = document(kModelCte, round2(paid - round2(paid / 2)), "A");
        for (size_t k = 0; k < invoices.size(); ++k)
            link(k < half ? a : b, invoices[k].id, {}, "N");
    } else {
        const long long doc = document(kModelCte, paid, "A");
        for (const Invoice& inv : invoices)
            link(doc, inv.id, {}, "N");
    }
    // Script 3 adds three more links on the first invoice: one of kind "C", one carrying producer
    // invoice number 123456, and one whose document is of model kModelNfe.
    if (script == 3) {
        link(document(kModelCte, 450.0, "A"), invoices.front().id, {}, "C");
        link(document(kModelCte, 380.0, "A"), invoices.front().id, OptI(123456), "N");
        link(document(kModelNfe, 12500.0, "A"), invoices.front().id, {}, "N");
    }
}

}  // namespace demo

// Generates the demo in a single transaction. It runs the generator, fills the per-load figures,
// and commits, then puts back the journal and sync settings and refreshes the planner statistics.
// On any exception the transaction is rolled back and the exception is rethrown, so nothing the
// generator wrote stays.
void generateDemoData(db::SqliteConnection& conn, const DemoOptions& options)
{
    sqlite3* raw = conn.raw();
    // The per-load figures are made once at the end rather than load by
    // load as every order, item and invoice goes in.
    dropLoadFigureTriggers(conn);
    // Speed over durability while filling: a failed generation is thrown away.
    for (const QString& s : schemaNames())
        execRaw(
            raw,
            QStringLiteral("pragma %1.journal_mode = off; pragma %1.synchronous = off;").arg(s).toUtf8().constData());
    execRaw(raw, "begin");
    try {
        demo::Generator(conn, options).run();
        // The load figures are filled only when keepsLoadFigures() says the database keeps them.
        // This runs inside the same transaction, so they commit together with the rows.
        if (keepsLoadFigures(conn))
            fillLoadFigures(conn);
        execRaw(raw, "commit");
    } catch (...) {
        // sqlite3_exec is used directly and its result is not checked, so that a failing rollback
        // cannot replace the exception being rethrown.
        sqlite3_exec(raw, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
    // Each schema goes back to a delete-mode journal and full sync once the data is committed.
    for (const QString& s : schemaNames())
        execRaw(raw, QStringLiteral("pragma %1.journal_mode = delete; pragma %1.synchronous = full;")
                         .arg(s)
                         .toUtf8()
                         .constData());
    // "analyze" gathers statistics over the rows just written for SQLite's query planner.
    execRaw(raw, "analyze");
    if (options.progress)
        options.progress(100);
}

}  // namespace embedded
