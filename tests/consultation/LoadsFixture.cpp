// The loads, orders, items, invoices and transport documents that the
// statement tests work on. Each figure the tests expect is derived beside
// the expected rows from the values here.

#include "LoadsFixture.h"

namespace {

// Day D is 46000 (09/12/2025); a load's time of day must not move it.
const char* const kData = R"SQL(
insert into velor_fis.empresa (codigo_empresa, razao_social, cidade, uf) values
 (1, 'Frigorífico Um', 'Chapecó', 'SC'), (2, 'Frigorífico Dois', 'Lages', 'SC'), (3, 'Frigorífico Três', 'Joaçaba', 'SC');
insert into velor.usuario_empresa (usuario, codigo_empresa) values ('VELOR', 1), ('VELOR', 2);

insert into velor_ven.transportadora (sequencial_transportadora, razao_social, capacidade_carga) values
 (10, 'Transportes Alfa', 12000), (20, 'Beta Logística', 8000), (30, 'Gama Cargas', null);
insert into velor_fro.tipo_frota (codigo_tipo, descricao) values (1, 'Truck');
insert into velor_fro.equipamento (codigo_equipamento, numero_placa, codigo_marca, codigo_tipo, codigo_modelo,
  codigo_grupo, codigo_proprietario, capacidade_carga) values
 (100, 'ABC1D23', 7, 1, 8, 9, 11, 10000), (300, 'TER0A00', null, 1, null, null, null, 99999);
insert into velor_fin.regiao_venda (sequencial_regiao_venda, nome) values (5, 'Oeste');
insert into velor_fin.cliente (codigo_cliente, razao_social, uf) values
 (501, 'Cliente Catarinense', 'SC'), (502, 'Cliente Paranaense', 'PR'), (503, 'Cliente Gaúcho', 'RS');
insert into velor_ven.categoria_pedido (sequencial_categoria_pedido, descricao, id_modelo_documento_efd) values (1, 'Venda', 1);

insert into velor_ven.produto (codigo_produto, codigo_material, descricao, quantidade_caixa, peso_bruto, peso_liquido) values
 (1, 1, 'Linguiça kg', 1, 1.1, 1.0),
 (2, 2, 'Costela un', 1, 24, 1.5),
 (3, 2, 'Costela cx 12', 12, 25, 20),
 (4, 1, 'Linguiça cx 10', 10, 12, 10);

insert into velor_ven.romaneio (sequencial_romaneio, codigo_empresa, data, sequencial_transportadora, codigo_veiculo,
  placa_veiculo, tipo_transporte, sequencial_regiao_venda, km_inicial, km_final, valor_frete) values
 (1001, 1, 46000.25, 10, 100, 'ABC1D23', 'PR', 5, 1000, 1250, 100),
 (1002, 1, 46000.75, 20, 200, 'XYZ9K87', 'PR', null, null, 300, 500),
 (1003, 2, 46000, 10, 300, 'TER0A00', 'TE', 5, 0, 0, null),
 (1004, 1, 46000.5, 30, 400, 'OUT4E44', 'XX', 5, 10, 60, 120),
 (1005, 1, 46000.1, 10, 100, 'ABC1D23', null, 5, 5, 25, 45),
 (1101, 3, 46000, 10, 100, 'ABC1D23', 'PR', 5, 0, 10, 10),
 (1102, 1, 46000, null, 100, 'ABC1D23', 'PR', 5, 0, 10, 10),
 (1103, 1, 46000, 10, null, 'ABC1D23', 'PR', 5, 0, 10, 10),
 (1104, 1, 46000, 10, 100, 'ABC1D23', 'PR', 5, 0, 10, 10),
 (1105, 1, 45999.9, 10, 100, 'ABC1D23', 'PR', 5, 0, 10, 10),
 (1106, 1, 46001, 10, 100, 'ABC1D23', 'PR', 5, 0, 10, 10);

insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio,
  sequencial_categoria_pedido, data_entrega, situacao, ordem_carregamento) values
 (1, 1, 501, 1001, 1, 46001, 'A', 1),
 (3, 1, 501, 1002, 1, 46002, 'A', 1),
 (4, 1, 502, 1002, 1, 46003, 'A', 2),
 (5, 2, 503, 1003, 1, null, 'A', 1),
 (6, 2, 503, 1003, 1, null, 'C', 2),
 (8, 1, 502, 1004, 1, 46004, 'A', null),
 (9, 1, 501, 1005, 1, 46002, null, 1),
 (10, 3, 501, 1101, 1, 46001, 'A', 1),
 (11, 1, 501, 1102, 1, 46001, 'A', 1),
 (12, 1, 501, 1103, 1, 46001, 'A', 1),
 (15, 1, 501, 1105, 1, 46000, 'A', 1),
 (16, 1, 501, 1106, 1, 46005, 'A', 1);

insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade,
  quantidade_faturar, quantidade_peso, tipo_unidade_medida, preco_unitario, expedido, modo_embarque) values
 (11, 1, 1, 10, 10, 2900, 'U', 300, 1, 'C'),
 (12, 1, 1, 5, 5, 0, 'U', 1, 1, 'L'),
 (13, 1, 1, 70, 70, 0, 'P', 1, 0, null),
 (14, 1, 2, 20, 20, 0, 'U', 1, 1, 'C'),
 (15, 1, 1, 7, 7, null, 'U', 1, 1, 'C'),
 (16, 1, 1, 9, 9, 50, 'U', 1, 2, 'C'),
 (17, 1, 1, 9, 0, 999, 'U', 1, 1, 'C'),
 (31, 3, 3, 30, 30, null, 'U', 10, 5, null),
 (32, 3, 4, 20, 20, null, 'U', 1.5, 5, null),
 (41, 4, 3, 1, 1, 0, 'U', 10, 0, null),
 (51, 5, 1, 4, 4, 0, 'U', 2.5, 0, null),
 (61, 6, 1, 2, 2, 1000, 'U', 3, 1, null),
 (81, 8, 1, 3, 3, null, 'U', 1, 1, null),
 (91, 9, 1, 1500, 1500, 1500, 'U', 0.3, 0, null),
 (101, 10, 1, 1, 1, 100, 'U', 1, 1, null),
 (111, 11, 1, 1, 1, 100, 'U', 1, 1, null),
 (121, 12, 1, 1, 1, 100, 'U', 1, 1, null),
 (151, 15, 1, 1, 1, 100, 'U', 1, 1, null),
 (161, 16, 1, 1, 1, 100, 'U', 1, 1, null);

insert into velor_nfe.nota_fiscal (id_nota_fiscal, sequencial_nota_saida, id_modelo_documento_efd, emitente, situacao) values
 (9002, 2, 3, 0, 'A'), (9007, 7, 3, 1, 'A');

insert into velor_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, sequencial_romaneio,
  sequencial_pedido, sequencial_categoria_pedido, id_nota_fiscal, especie, serie, documento, situacao,
  data_emissao, data_saida, total_produtos, valor_total) values
 (1, 1, 501, 1001, 1, 1, null, 'NFE', '1', 5001, 'A', 46000, 46000, 2900, 3000),
 (2, 1, 501, 1002, 3, 1, 9002, 'NFE', '1', 5002, 'A', 46000, 46000, 0, 0),
 (3, 1, 502, 1002, 4, 1, null, 'NFE', '1', 5003, 'A', 46000, 46000, 180, 200),
 (4, 1, 502, 1002, 4, 1, null, 'NFE', '1', 5004, 'C', 46000, 46000, 280, 300),
 (5, 2, 503, 1003, 5, 1, null, 'NFE', '1', 5005, 'A', 46000, 46000, null, null),
 (6, 1, 502, 1004, 8, 1, null, 'NFE', '1', 5006, null, 46000, 46000, 900, 1000),
 (7, 1, 501, 1005, 9, 1, 9007, 'NFE', '1', 5007, null, 46000, 46000, 400, 450),
 (10, 3, 501, 1101, 10, 1, null, 'NFE', '1', 5010, 'A', 46000, 46000, 100, 100),
 (15, 1, 501, 1105, 15, 1, null, 'NFE', '1', 5015, 'A', 45999, 45999, 150, 150),
 (16, 1, 501, 1106, 16, 1, null, 'NFE', '1', 5016, 'A', 46001, 46001, 160, 160);
insert into velor_mat.nota_saida_divergencia (sequencial_divergencia, sequencial_nota_saida, descricao) values
 (1, 7, 'Peso divergente');

insert into velor_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, id_modelo_documento_efd, especie, serie,
  nota_entrada, data_emissao, valor_total, situacao) values
 (201, 1, 4, 'CTE', '1', 7001, 46000, 80, 'A'),
 (202, 1, 3, 'NFE', '1', 7002, 46000, 999, 'A'),
 (203, 1, 4, 'CTE', '1', 7003, 46000, 500, 'A'),
 (204, 1, 4, 'CTE', '1', 7004, 46000, 700, 'A'),
 (205, 1, 4, 'CTE', '2', 7005, 46001, 150, 'A'),
 (206, 1, 4, 'CTE', '2', 7006, 46001, 90, 'C'),
 (207, 2, 4, 'CTE', '1', 7007, 46000, 40, 'A'),
 (215, 1, 4, 'CTE', '1', 7015, 45999, 15, 'A');
insert into velor_mat.nota_entrada_documentos (sequencial_documento, sequencial_nota_entrada, nota_saida_relacionada,
  np_numero_nota_fiscal_produtor, tipo) values
 (1, 201, 1, null, 'N'),
 (2, 202, 1, null, 'N'),
 (3, 203, 1, null, 'C'),
 (4, 204, 1, 12345, 'N'),
 (5, 205, 2, null, null),
 (6, 205, 3, null, 'N'),
 (7, 205, 4, null, 'N'),
 (8, 206, 3, null, 'N'),
 (9, 207, 5, null, 'N'),
 (10, 215, 15, null, 'N');
)SQL";

} // namespace

// Builds a fresh in-memory database for each test, so changes a test makes through run() never
// reach another test. The data is written through the raw connection before the session adopts it.
// Each test therefore starts with every row of kData present and nothing else.
void LoadsFixture::SetUp()
{
    auto conn = embedded::openMemoryDatabase("VELOR");
    // The raw pointer is taken before conn is moved into the session, since conn no longer holds
    // the connection after the move. m_conn then stays usable for run() while the session holds
    // the connection.
    m_conn = conn.get();
    // Called before the data is inserted and before any query runs, so every query of the test
    // sees the same session settings.
    m_conn->callProcedure(QStringLiteral("VELOR.SET_NLS_PARAMETERS"), {});
    // All of kData runs in one exec call: the companies, carriers, fleet, customers, products,
    // loads, orders, items, invoices and transport documents in the order they reference one
    // another.
    m_conn->exec(QString::fromUtf8(kData));
    // The session takes ownership of the connection and returns the handle that TearDown later
    // closes.
    m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
    // The Database wrapper is named "Data_Base" and bound to the adopted handle.
    m_db = std::make_unique<db::Database>();
    m_db->setDatabaseName("Data_Base");
    m_db->setHandle(m_handle);
}

// Releases in reverse order of SetUp: the Database bound to the handle goes first, then the
// session closes the connection itself.
void LoadsFixture::TearDown()
{
    m_db.reset();
    // m_conn is left pointing at the connection the session has now closed, so run() must not be
    // called after this.
    db::Session::defaultSession().closeConnection(m_handle);
}
