#include "db/engine/DatabaseError.h"
#include "db/dialect/HostDialect.h"
#include "db/dialect/HostExpressions.h"

#include "../support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace db::dialect;

namespace {

bool knownRoutine(const QString& name)
{
    return name == "VELOR.PKG_VELOR.GET_EMPRESA" || name == "VELOR.PERMISSAO_EMPRESA";
}

struct TranslateCase {
    const char* host;
    const char* engine;
};

class Translate : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(Translate, RewritesOnlyOutsideLiteralsAndComments)
{
    EXPECT_EQ(translate(GetParam().host, knownRoutine).sql, QString(GetParam().engine));
}

INSTANTIATE_TEST_SUITE_P(
    HostDialect, Translate,
    ::testing::Values(
        TranslateCase{"select VELOR.PKG_VELOR.Get_Empresa EMPRESA from dual",
                      "select VELOR__PKG_VELOR__GET_EMPRESA() EMPRESA from dual"},
        TranslateCase{"where VELOR.PERMISSAO_EMPRESA(r.codigo_empresa) = 1",
                      "where VELOR__PERMISSAO_EMPRESA(r.codigo_empresa) = 1"},
        TranslateCase{"select r.codigo_empresa from velor.x r", "select r.codigo_empresa from velor.x r"},
        TranslateCase{"delete velor.velor_session where name like '*BDE*%'",
                      "delete FROM velor.velor_session where name like '*BDE*%'"},
        TranslateCase{"delete from t", "delete from t"},
        // A quoted name that is not all upper case spells its case out.
        TranslateCase{"select SYSDATE \"Data\" from dual", "select SYSDATE() \"Data\x01"
                                                           "0111\" from dual"},
        TranslateCase{"select 1 \"RAZÃO\" from dual", "select 1 \"RAZÃO\" from dual"},
        TranslateCase{"select razão from dual", "select RAZÃO from dual"},
        // A zero divisor is refused; the division is exact.
        // Arithmetic results are taken as the decimal numbers they stand for
        TranslateCase{"select a / b from t", "select VELOR_DECIMAL(a / VELOR_DIVISOR(b)) from t"},
        TranslateCase{
            "select (a + 1) / nvl(b, 2) * 3 from t",
            "select VELOR_DECIMAL(VELOR_DECIMAL((VELOR_DECIMAL(a + 1)) / VELOR_DIVISOR(nvl(b, 2))) * 3) from t"},
        // '||' takes NULL as the empty text, at the level of '+' and '-'.
        TranslateCase{"update f set n = n || ''", "update f set n = CONCAT(n , NULL)"},
        TranslateCase{"select 'a' || x || 1 / 2 from t",
                      "select CONCAT('a' , x , VELOR_DECIMAL(1 / VELOR_DIVISOR(2))) from t"},
        TranslateCase{
            "select x from t where rownum <= 2",
            "select x from t where VELOR_ROWNUM_PASS(1, CASE WHEN (VELOR_ROWNUM(1, 1) <= 2) THEN 1 ELSE 0 END)"},
        TranslateCase{"select s.seq.nextval from dual", "select VELOR_NEXTVAL('S.SEQ') from dual"},
        // Statements the reader does not follow are left as they are.
        TranslateCase{"create table t (a number, b varchar2(10))", "create table t (a number, b varchar2(10))"},
        TranslateCase{"select '/' , '' , 'it''s' from t", "select '/' , NULL , 'it''s' from t"},
        TranslateCase{"select 1 /* a / b :x */ -- c / d :y\n from t", "select 1 /* a / b :x */ -- c / d :y\n from t"},
        TranslateCase{"select x from a minus select x from b", "select x from a EXCEPT select x from b"},
        // A statement the reader follows is refused with its ';' (ORA-00911); another loses it.
        TranslateCase{"drop sequence s;", "drop sequence s"}));

class TranslateForServer : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateForServer, QualifiesBuiltinsAndRoutines)
{
    EXPECT_EQ(translateTyped(GetParam().host, knownRoutine, {}, {}, Target::Server).sql, QString(GetParam().engine));
}

INSTANTIATE_TEST_SUITE_P(
    HostDialect, TranslateForServer,
    ::testing::Values(
        TranslateCase{"select VELOR.PKG_VELOR.Get_Empresa EMPRESA from dual",
                      "select velor.pkg_velor__get_empresa() EMPRESA from velor_host.dual"},
        TranslateCase{"select nvl(a, :x), sysdate from t where b = :X or c = :y",
                      "select velor_host.nvl(a, $1), velor_host.sysdate() from t where b = $1 or c = $2"},
        // DECODE becomes CASE, its expression repeated for each search.
        TranslateCase{"select decode(a, 1, 'um', null, 'nada', 'outro') from t",
                      "select CASE WHEN velor_host.decode_eq(a, 1) THEN 'um' WHEN velor_host.decode_eq(a, null) "
                      "THEN 'nada' ELSE 'outro' END from t"},
        // An alias written against the closing parenthesis stays apart from END.
        TranslateCase{"select decode(a,'C',0,b)valor from t",
                      "select CASE WHEN velor_host.decode_eq(a, 'C') THEN 0 ELSE b END valor from t"},
        // CONCAT takes numbers as texts, as the host converts them.
        TranslateCase{"select concat(concat(n, ' - '), nome) from t",
                      "select velor_host.concat(velor_host.velor_text(velor_host.concat(velor_host.velor_text(n), "
                      "velor_host.velor_text(' - '))), velor_host.velor_text(nome)) from t"},
        // Quoted names: upper case is the server's unquoted lower case.
        TranslateCase{"select 1 \"NOME\", 2 \"Nome\" from dual",
                      "select 1 \"nome\", 2 \"Nome\x01" "0111\" from velor_host.dual"},
        TranslateCase{"select 'a' || x from t", "select velor_host.concat(velor_host.velor_text('a') , velor_host.velor_text(x)) from t"},
        TranslateCase{"select s.seq.nextval from dual", "select velor_host.VELOR_NEXTVAL('S.SEQ') from velor_host.dual"},
        // A subquery in FROM gets the name the server wants.
        TranslateCase{"select * from (select 1 a from dual)",
                      "select * from (select 1 a from velor_host.dual) velor_subquery_16"},
        TranslateCase{"select * from (select 1 a from dual) x where a = 1",
                      "select * from (select 1 a from velor_host.dual) x where a = 1"}));

// The server keeps DATE columns as timestamps and NUMBER(p,s) as decimals:
// the statements read them as day counts and doubles, store day counts at
// the nearest second, and compare a DATE column with a date as the column
// is kept, so that its index serves.
class TranslateStoredColumns : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateStoredColumns, ReadsStoresAndComparesThemAsTheEmbeddedEngineDoes)
{
    const CatalogFn catalog = [](const QString& table) {
        if (table != "T")
            return std::vector<CatalogColumn>{};
        return std::vector<CatalogColumn>{{"DATA", ValueKind::Date, Stored::Timestamp},
                                          {"VALOR", ValueKind::Number, Stored::Decimal},
                                          {"N", ValueKind::Number, Stored::AsIs}};
    };
    EXPECT_EQ(translateTyped(GetParam().host, knownRoutine, catalog, {}, Target::Server).sql,
              QString(GetParam().engine));
}

INSTANTIATE_TEST_SUITE_P(
    HostDialect, TranslateStoredColumns,
    ::testing::Values(
        // Dates read converted, keeping their names; decimals computed as
        // kept, in numeric, as the host computes NUMBER.
        TranslateCase{"select data, valor, n from t",
                      "select velor_host.day_count_of(data) AS \"data\", valor, n from t"},
        TranslateCase{"select data - 1 d, valor * n v from t",
                      "select velor_host.velor_checked_date(velor_host.day_count_of(data) - 1) d, valor * n v from t"},
        // A date column compared with values: the column as kept.
        TranslateCase{"select n from t where data >= :de and data < trunc(:ate) + 1",
                      "select n from t where data >= velor_host.date_bound(velor_host.velor_as_date($1)) and data < "
                      "velor_host.date_bound(velor_host.trunc($2) + 1)"},
        TranslateCase{"select n from t where data between sysdate - 30 and sysdate",
                      "select n from t where data between velor_host.date_bound(velor_host.velor_checked_date("
                      "velor_host.sysdate() - 30)) and velor_host.date_bound(velor_host.sysdate())"},
        TranslateCase{"select n from t a where a.data = (select max(b.data) from t b)",
                      "select n from t a where a.data = velor_host.date_bound((select "
                      "max(velor_host.day_count_of(b.data)) from t b))"},
        // Two columns compare as day counts.
        TranslateCase{"select n from t a, t b where a.data > b.data",
                      "select n from t a, t b where velor_host.day_count_of(a.data) > velor_host.day_count_of(b.data)"},
        // An output column's name orders by that column.
        TranslateCase{"select data from t order by data",
                      "select velor_host.day_count_of(data) AS \"data\" from t order by data"},
        // Stored at the nearest second.
        TranslateCase{"insert into t (data, valor) values (:d, :v)",
                      "insert into t (data, valor) values (velor_host.stored_date(velor_host.velor_as_date($1)), $2)"},
        TranslateCase{"update t set data = sysdate, n = 1",
                      "update t set data = velor_host.stored_date(velor_host.sysdate()), n = 1"},
        TranslateCase{"insert into t (data, n) select data + 1, n from t",
                      "insert into t (data, n) select velor_host.stored_date(velor_host.velor_checked_date("
                      "velor_host.day_count_of(data) + 1)), n from t"},
        // A compound query's columns are shared by its blocks: converted
        // around the whole query.
        TranslateCase{"insert into t (data, n) select data, n from t union all select sysdate, 1 from dual",
                      "insert into t (data, n) SELECT velor_host.stored_date(velor_rows.c1), velor_rows.c2 FROM "
                      "(select velor_host.day_count_of(data) AS \"data\", n from t union all select "
                      "velor_host.sysdate(), 1 from velor_host.dual) velor_rows(c1, c2)"}));

TEST(HostDialect, ParametersShareOneSlotPerNameWithoutRegardToCase)
{
    const auto t = translate("select :A, :b, :a, :1, ':c', \":d\" from dual -- :e", knownRoutine);
    EXPECT_EQ(t.sql, "select ?1, ?2, ?1, ?3, ':c', \":d\x01" "01\" from dual");
    EXPECT_EQ(t.paramOrder, QStringList({"A", "b", "1"}));
    EXPECT_EQ(parameterNames("x = :Empresa or y = :EMPRESA or z = :1"), QStringList({"Empresa", "1"}));
}

TEST(HostDialect, DeepNestingIsLeftAsWrittenWithoutExhaustingTheStack)
{
    const QString deep = "select " + QString(100000, '(') + "1" + QString(100000, ')') + " from dual";
    EXPECT_EQ(translate(deep, knownRoutine).sql, deep);
    const QString signs = "select " + QString("- ").repeated(50000) + "1 from dual";
    EXPECT_EQ(translate(signs, knownRoutine).sql, signs);
}

TEST(HostDialect, QuotedNamesAreRemembered)
{
    const auto t = translate("select SYSDATE \"Data\", 1 \"a\"\"b\" from dual", knownRoutine);
    EXPECT_TRUE(t.quotedNames.contains("Data"));
    EXPECT_TRUE(t.quotedNames.contains("a\"b"));
}

TEST(HostDialect, ClassifiesBlocksAndRoles)
{
    EXPECT_EQ(classify("BEGIN VELOR.SET_NLS_PARAMETERS; END;"), StatementKind::Block);
    EXPECT_EQ(classify("  begin x; end;"), StatementKind::Block);
    EXPECT_EQ(classify("SET ROLE VELOR_USER IDENTIFIED BY segredo"), StatementKind::SetRole);
    EXPECT_EQ(classify("select 'BEGIN' from dual"), StatementKind::Plain);
}

TEST(HostDialect, SplitsBlocksAtTopLevelSemicolons)
{
    const QString block = QString("BEGIN") + "  VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                          + "  DELETE VELOR_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;";
    EXPECT_EQ(blockStatements(block),
              QStringList({"VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia",
                           "DELETE VELOR_FIS.INCONSISTENCIA_CONTABILIZACAO"}));
    EXPECT_EQ(blockStatements("BEGIN p(';', f(1;2)); END;"), QStringList({"p(';', f(1;2))"}));
    EXPECT_THROW(blockStatements("BEGIN p(1)"), std::exception);
}

TEST(HostDialect, ParsesProcedureCalls)
{
    QString name, args;
    ASSERT_TRUE(parseCall("VELOR.PKG_VELOR.SET_EMPRESA(:empresa)", &name, &args));
    EXPECT_EQ(name, "VELOR.PKG_VELOR.SET_EMPRESA");
    EXPECT_EQ(args, ":empresa");
    ASSERT_TRUE(parseCall("velor.set_nls_parameters", &name, &args));
    EXPECT_EQ(name, "VELOR.SET_NLS_PARAMETERS");
    EXPECT_TRUE(args.isEmpty());
    EXPECT_FALSE(parseCall("x(1) y", &name, &args));
}

TEST(HostDialect, SetRolePasswordsNeverShow)
{
    QString role, pwd;
    ASSERT_TRUE(parseSetRole("SET ROLE VELOR_USER IDENTIFIED BY \"s3gr#do\"", &role, &pwd));
    EXPECT_EQ(role, "VELOR_USER");
    EXPECT_EQ(pwd, "s3gr#do");
    EXPECT_EQ(maskSecrets("SET ROLE VELOR_USER IDENTIFIED BY \"s3gr#do\""),
              "SET ROLE VELOR_USER IDENTIFIED BY ********");
    EXPECT_EQ(maskSecrets("select 1 from dual"), "select 1 from dual");
}

// Everything from IDENTIFIED BY to the end of that statement is masked,
// whatever the password is made of, in plain statements and in blocks.
TEST(HostDialect, MasksFromIdentifiedByToTheEndOfTheStatement)
{
    const struct {
        const char* sql;
        const char* shown;
    } cases[] = {
        {"SET ROLE VELOR_USER IDENTIFIED BY Secret.2024", "SET ROLE VELOR_USER IDENTIFIED BY ********"},
        {"set role r identified by S3gr-edo!x", "set role r identified by ********"},
        {"BEGIN SET ROLE VELOR_USER IDENTIFIED BY Segredo123; END;",
         "BEGIN SET ROLE VELOR_USER IDENTIFIED BY ********; END;"},
        {"BEGIN a; SET ROLE R IDENTIFIED BY 'x;y' z; b; SET ROLE S IDENTIFIED\n/* c */ BY w.1; END;",
         "BEGIN a; SET ROLE R IDENTIFIED BY ********; b; SET ROLE S IDENTIFIED\n/* c */ BY ********; END;"},
        {"SET ROLE R IDENTIFIED BY 'unterminated; END;", "SET ROLE R IDENTIFIED BY ********"},
        {"select 'identified by x' from dual", "select 'identified by x' from dual"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(c.sql), c.shown) << c.sql;

    // A message that quotes a piece of the secret on its own.
    EXPECT_EQ(maskSecretsIn("near \"Secret\": syntax error (Secret.2024)", "SET ROLE R IDENTIFIED BY Secret.2024"),
              "near \"********\": syntax error (********)");
    EXPECT_EQ(maskSecretsIn("near \"Secretaria\": syntax error", "SET ROLE R IDENTIFIED BY Secret"),
              "near \"Secretaria\": syntax error");
}

// A statement that would hand a login's password to the server as text is
// refused, without the statement; the host's SET ROLE and plain statements
// that merely mention the words pass.
TEST(HostDialect, RefusesPasswordsInUserAndRoleStatements)
{
    const struct {
        const char* sql;
        bool refused;
    } cases[] = {
        {"ALTER USER ana IDENTIFIED BY Segredo1", true},
        {"create user ana identified by \"Segredo1\"", true},
        {"  /* x */ ALTER ROLE ana WITH LOGIN PASSWORD 'Segredo1'", true},
        {"CREATE ROLE ana PASSWORD 'Segredo1'", true},
        {"ALTER USER ana ACCOUNT LOCK", false},
        {"SET ROLE VELOR_USER IDENTIFIED BY Segredo1", false},
        {"select 'alter user a identified by b' from dual", false},
        {"update velor.usuario set senha_hash = 'password'", false},
        {"create table t (password varchar(10))", false},
    };
    for (const auto& c : cases) {
        try {
            refusePasswordStatements(c.sql);
            EXPECT_FALSE(c.refused) << c.sql;
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(c.refused) << c.sql;
            EXPECT_EQ(e.code(), 1031);
            EXPECT_TRUE(e.message().contains("velor usuarios")) << e.message().toStdString();
            EXPECT_FALSE((e.message() + e.sql()).contains("Segredo1"));
        }
    }
}

} // namespace
