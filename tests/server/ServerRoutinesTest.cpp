// The stored routines of the server database, called as the engine's driver
// calls them (schema.pkg__name), and the session rules of many workstations
// on one server: state per connection, private hand-off rows, committed
// rows seen by others, reads never blocked by another's writes.

#include "ServerScratch.h"

#include "server/ServerDatabase.h"

#include <QElapsedTimer>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

class ServerRoutines : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new ScratchDatabase;
        if (s_db->available())
            server::createDatabase(s_db->uri(), 0);
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    // Without a test server the cases have nothing to run on.
    static bool noServer() { return !s_db->available(); }
    static QString value(server::PgConnection& pg, const char* sql, const QStringList& params = {})
    {
        return pg.exec(sql, params).text(0, 0);
    }
    static ScratchDatabase* s_db;
};
ScratchDatabase* ServerRoutines::s_db = nullptr;

TEST_F(ServerRoutines, CompanyAndDateConventionsAreStatePerConnection)
{
    if (noServer())
        return;
    auto a = s_db->connect();
    auto b = s_db->connect();
    EXPECT_EQ(value(a, "select velor.pkg_velor__get_empresa() is null"), "t");
    a.exec("select velor.pkg_velor__set_empresa(7.0)");
    a.exec("select velor.set_nls_parameters()");
    EXPECT_EQ(value(a, "select velor.pkg_velor__get_empresa()"), "7");
    EXPECT_EQ(value(a, "select current_setting('velor.nls_date_format', true)"), "DD/MM/YYYY");
    EXPECT_EQ(value(a, "select current_setting('velor.nls_date_language', true)"), "BRAZILIAN PORTUGUESE");
    EXPECT_EQ(value(b, "select velor.pkg_velor__get_empresa() is null"), "t");
    EXPECT_EQ(value(b, "select coalesce(current_setting('velor.nls_date_format', true), '')"), "");
    a.exec("select velor.pkg_velor__set_empresa(null)");
    EXPECT_EQ(value(a, "select velor.pkg_velor__get_empresa() is null"), "t");
    EXPECT_NE(value(a, "select velor.sessao_atual()"), value(b, "select velor.sessao_atual()"));
}

TEST_F(ServerRoutines, PermissaoEmpresaFollowsTheSessionsLogin)
{
    if (noServer())
        return;
    auto pg = s_db->connect();
    pg.exec("insert into velor.usuario_empresa values ('VELOR_T_ANA', 1), ('VELOR_T_BETO', 2)");
    pg.exec("do $$ begin create role velor_t_ana; exception when duplicate_object then null; end $$;"
            "do $$ begin create role velor_t_beto; exception when duplicate_object then null; end $$;"
            // The logins reach the database's objects through the application role.
            "grant velor_user to velor_t_ana, velor_t_beto");
    const struct {
        const char* login;
        const char* empresa;
        const char* expected;
    } cases[] = {
        {"velor_t_ana", "1", "1"}, {"velor_t_ana", "2", "0"},  {"velor_t_ana", nullptr, "0"},
        {"velor_t_beto", "1", "0"}, {"velor_t_beto", "2", "1"},
    };
    for (const auto& c : cases) {
        pg.exec(QByteArray("set session authorization ") + c.login);
        // A role taken with SET ROLE does not change whose permissions count.
        pg.exec("set role none");
        EXPECT_EQ(value(pg, "select velor.permissao_empresa($1::double precision)",
                        {c.empresa ? QString(c.empresa) : QString()}),
                  c.expected)
            << c.login << " " << (c.empresa ? c.empresa : "null");
        pg.exec("reset session authorization");
    }
    pg.exec("delete from velor.usuario_empresa where usuario like 'VELOR_T_%'");
}

TEST_F(ServerRoutines, MensagemErroMapsPatternsAndFallsBackToTheRawText)
{
    if (noServer())
        return;
    auto pg = s_db->connect();
    const struct {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"ORA-00942: table or view does not exist", "Tabela ou visão inexistente no banco de dados. Comunique o suporte do sistema."},
        {"ORA-00001: unique constraint (VELOR.PK) violated", "Registro já cadastrado. Verifique os dados informados."},
        {"ora-01400: cannot insert NULL", "Campo obrigatório não informado."},
        {"ORA-20001: Pedido bloqueado para faturamento.\nORA-06512: at line 1", "Pedido bloqueado para faturamento."},
        {"Falha desconhecida XYZ", "Falha desconhecida XYZ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(pg, "select velor.pkg_erro__mensagem_erro($1)", {QString::fromUtf8(c.raw)}),
                  QString::fromUtf8(c.expected))
            << c.raw;
    for (const QString& empty : {QString(), QString("")})
        EXPECT_EQ(value(pg, "select velor.pkg_erro__mensagem_erro($1) is null", {empty}), "t");
}

TEST_F(ServerRoutines, FailedPostingsReasonsOutliveTheFailureUntilCleared)
{
    if (noServer())
        return;
    auto pg = s_db->connect();
    auto other = s_db->connect();
    const char* count = "select count(*) from velor_fis.inconsistencia_contabilizacao";
    pg.exec("delete from velor_fis.inconsistencia_contabilizacao");
    try {
        pg.exec("select velor_fis.pkg_contabilizacao__contabilizar(99, 46000, 'NFE', '123', 5)");
        FAIL() << "posting should fail";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ORA-20100: CTB_ONLINE")) << e.what();
    }
    EXPECT_EQ(value(pg, count), "0");
    other.exec("select velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(value(pg, count), "0");  // the queue is the failing session's
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(value(pg, count), "2");  // unknown company and missing account
    EXPECT_EQ(value(pg, "select string_agg(descricao_erro, ' | ' order by descricao_erro) || ' ' || max(documento) "
                        "|| ' ' || max(data) || ' ' || max(chave) from velor_fis.inconsistencia_contabilizacao"),
              "Conta contábil não parametrizada para a espécie NFE na empresa 99. | Empresa 99 não cadastrada. "
              "123 46000 5");
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__zera_inconsistencia();"
            "delete from velor_fis.inconsistencia_contabilizacao");
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__adiciona_inconsistencia(1, 0, 9, 'NS', 'a''b\\c', 'motivo')");
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(value(pg, "select documento || '/' || descricao_erro from velor_fis.inconsistencia_contabilizacao"),
              "a'b\\c/motivo");
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__zera_inconsistencia();"
            "delete from velor_fis.inconsistencia_contabilizacao;"
            "select velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(value(pg, count), "0");  // nothing pending after the reset
}

TEST_F(ServerRoutines, OrderValueAndDescriptionsOfEquipmentAndStates)
{
    if (noServer())
        return;
    auto pg = s_db->connect();
    pg.exec("insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade, "
            "quantidade_faturar, preco_unitario) values (1, 10, 1, 2, 2, 10.005), (2, 10, 2, 5, 0, 3), (3, 10, 3, 1, 1.5, 4);"
            "insert into velor_fro.tipo_frota values (1, 'Carreta Baú'); insert into velor_fro.marca values (1, 'Volvo');"
            "insert into velor_fro.modelo values (1, 1, 'FH 540');"
            "insert into velor_fro.equipamento (codigo_equipamento, descricao, codigo_tipo, codigo_marca, codigo_modelo) "
            "values (5, 'Truck 14t', 1, 1, 1), (6, null, 1, 1, 1), (8, ' ', null, null, null)");
    const struct {
        const char* sql;
        QStringList params;
        const char* expected;  // null: a null result
    } cases[] = {
        {"select velor_ven.valor_pedido($1)", {"10"}, "26.01"},
        {"select velor_ven.valor_pedido($1)", {"11"}, "0"},
        {"select velor_ven.valor_pedido($1)", {QString()}, nullptr},
        {"select velor_fro.descricao_equipamento($1)", {"5"}, "Truck 14t"},
        {"select velor_fro.descricao_equipamento($1)", {"6"}, "Carreta Baú Volvo FH 540"},
        {"select velor_fro.descricao_equipamento($1)", {"8"}, "Equipamento 8"},
        {"select velor_fro.descricao_equipamento($1)", {"7"}, nullptr},
        {"select velor_nfe.descricao_situacao($1, $2)", {"C", "NF"}, "Cancelada"},
        {"select velor_nfe.descricao_situacao($1, $2)", {"a", "ns"}, "Ativa"},
        {"select velor_nfe.descricao_situacao($1, $2)", {"Z", "NS"}, "Z"},
        {"select velor_nfe.descricao_situacao($1, $2)", {QString(), "NS"}, nullptr},
    };
    for (const auto& c : cases) {
        const auto r = pg.exec(c.sql, c.params);
        if (c.expected)
            EXPECT_EQ(r.text(0, 0), QString::fromUtf8(c.expected)) << c.sql << " " << c.params.join(",").toStdString();
        else
            EXPECT_TRUE(r.isNull(0, 0)) << c.sql << " " << c.params.join(",").toStdString();
    }
    pg.exec("delete from velor_ven.item_pedido; delete from velor_fro.equipamento; delete from velor_fro.modelo;"
            "delete from velor_fro.marca; delete from velor_fro.tipo_frota");
}

TEST_F(ServerRoutines, HandOffRowsArePrivateToTheirSession)
{
    if (noServer())
        return;
    auto a = s_db->connect();
    auto b = s_db->connect();
    a.exec("insert into velor.velor_session (name, c_value, n_value) values ('EMPRESA', 'A', 1), ('USUARIO', 'ANA', null)");
    b.exec("insert into velor.velor_session (name, c_value) values ('EMPRESA', 'B')");
    EXPECT_EQ(value(a, "select string_agg(name || '=' || c_value, ',' order by name) from velor.velor_session"),
              "EMPRESA=A,USUARIO=ANA");
    EXPECT_EQ(value(b, "select string_agg(name || '=' || c_value, ',' order by name) from velor.velor_session"),
              "EMPRESA=B");
    b.exec("update velor.velor_session set c_value = 'X'; delete from velor.velor_session where name = 'USUARIO'");
    EXPECT_EQ(value(a, "select string_agg(name || '=' || c_value, ',' order by name) from velor.velor_session"),
              "EMPRESA=A,USUARIO=ANA");
    a.exec("delete from velor.velor_session");
    EXPECT_EQ(value(b, "select string_agg(name || '=' || c_value, ',' order by name) from velor.velor_session"),
              "EMPRESA=X");
    b.exec("delete from velor.velor_session");
}

TEST_F(ServerRoutines, CommittedRowsAreSeenAndReadsAreNeverBlockedByAnothersWrite)
{
    if (noServer())
        return;
    auto writer = s_db->connect();
    auto reader = s_db->connect();
    // A read that waits for the writer would fail here instead of hanging.
    reader.exec("set lock_timeout = '2s'; set statement_timeout = '5s'");
    writer.exec("begin; insert into velor_ven.setor_entrega values (901, 'Norte');"
                "update velor.config_velor set nome_sistema = 'Em alteração'");
    const char* sectors = "select count(*) from velor_ven.setor_entrega where sequencial_setor_entrega = 901";
    EXPECT_EQ(value(reader, sectors), "0");
    EXPECT_EQ(value(reader, "select nome_sistema from velor.config_velor"), "Velor - Sistemas Corporativos");
    writer.exec("commit");
    EXPECT_EQ(value(reader, sectors), "1");
    EXPECT_EQ(value(reader, "select nome_sistema from velor.config_velor"), "Em alteração");
    writer.exec("update velor.config_velor set nome_sistema = 'Velor - Sistemas Corporativos';"
                "delete from velor_ven.setor_entrega");
}

} // namespace
