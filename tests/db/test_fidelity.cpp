/*
 * Runs host-dialect statements through each engine and checks that results, result names, error
 * codes and stored data match the host database. The expected strings show the shape of printed():
 * columns joined by " | ", rows by "; ", dates prefixed with "date". failure() returns the error
 * message, or "<no error>" when the statement succeeds. Seeded rows in velor_ven.carga (codigo 1
 * Frango, 2 Boi, 3 Suíno) and a sysdate of 15/12/2026 10:30:00 underlie every number.
 * MoneyFidelityOf adds the frete table on top of FidelityOf, and BrazilianFidelityOf then switches
 * the session to a decimal comma, so each SetUp runs its base's SetUp first.
 */
#include "Fidelity.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// The macro from Fidelity.h instantiates the Fidelity fixture's TEST_P tests below; gtest only
// runs a parameterized test once its suite is instantiated.
VELOR_ON_EACH_ENGINE(Fidelity);

// Compares the whole printed text of one case with its expectation, and streams the statement so a
// failure names the case that broke.
TEST_P(PrintedResult, IsTheHostDatabases)
{
    EXPECT_EQ(printed(param().sql), QString(param().expect)) << param().sql;
}

// The expectations pin down the seeded dates: codigo 1 is 15/12/2026 12:00, codigo 2 is 16/12/2026
// 00:00, codigo 3 is null. That gives max - min = 0,5, and sysdate - data for codigo 2 is 10:30
// minus 24:00, or -13.5/24 = -0,5625. MONTHS_BETWEEN of 15/03 and 01/02 is 1 + 14/31 = 1,4516.
// ROWNUM = 2 yields nothing, because the first row fails the test and no row ever reaches 2.
VELOR_CASES_ON_EACH_ENGINE(
    Types, PrintedResult,
    ::testing::Values(
        // Dates computed in a statement are dates
        Printed{"select sysdate d from dual", "date 15/12/2026 10:30:00"},
        Printed{"select trunc(sysdate), round(sysdate, 'MM'), round(sysdate, 'YYYY') from dual",
                "date 15/12/2026 | date 01/12/2026 | date 01/01/2027"},
        Printed{"select round(to_date('16/12/2026', 'DD/MM/YYYY'), 'MM'), trunc(sysdate, 'HH24') from dual",
                "date 01/01/2027 | date 15/12/2026 10:00:00"},
        Printed{"select max(data), min(data) + 1, max(data) - min(data) from velor_ven.carga",
                "date 16/12/2026 | date 16/12/2026 12:00:00 | 0,5"},
        Printed{"select to_date('01/02/2026','DD/MM/YYYY'), add_months(sysdate, 1), sysdate - 1 from dual",
                "date 01/02/2026 | date 15/01/2027 10:30:00 | date 14/12/2026 10:30:00"},
        Printed{"select nvl(data, sysdate), decode(codigo, 3, sysdate), coalesce(null, data) from velor_ven.carga "
                "where codigo = 3",
                "date 15/12/2026 10:30:00 | date 15/12/2026 10:30:00 | date <null>"},
        Printed{"select case when 1 = 1 then trunc(sysdate) end, greatest(sysdate, sysdate - 1), "
                "least(data, sysdate) from velor_ven.carga where codigo = 2",
                "date 15/12/2026 | date 15/12/2026 10:30:00 | date 15/12/2026 10:30:00"},
        Printed{"select dia from (select trunc(data) dia from velor_ven.carga where codigo = 1)", "date 15/12/2026"},
        Printed{"select * from (select c.data + 1 amanha from velor_ven.carga c where c.codigo = 2)",
                "date 17/12/2026"},
        Printed{"select (select max(data) from velor_ven.carga) ultima from dual", "date 16/12/2026"},
        Printed{"select sysdate - data from velor_ven.carga where codigo = 2", "-0,5625"},
        // LAST_DAY keeps the time; month ends and leap years
        Printed{"select last_day(to_date('10/02/2024 08:15', 'DD/MM/YYYY HH24:MI')), "
                "last_day(to_date('10/02/2025', 'DD/MM/YYYY')) from dual",
                "date 29/02/2024 08:15:00 | date 28/02/2025"},
        Printed{"select add_months(to_date('29/02/2024','DD/MM/YYYY'), 12), "
                "add_months(to_date('30/04/2026','DD/MM/YYYY'), -2) from dual",
                "date 28/02/2025 | date 28/02/2026"},
        // MONTHS_BETWEEN: whole on equal days and on two month ends, else over 31 days
        Printed{"select months_between(to_date('31/03/2026','DD/MM/YYYY'), to_date('28/02/2026','DD/MM/YYYY')), "
                "months_between(to_date('15/03/2026','DD/MM/YYYY'), to_date('01/02/2026','DD/MM/YYYY')), "
                "months_between(to_date('01/01/2026','DD/MM/YYYY'), to_date('15/03/2026','DD/MM/YYYY')), "
                "months_between(null, sysdate) from dual",
                "1 | 1,45161290322581 | -2,45161290322581 | <null>"},
        // Texts and numbers
        Printed{"select nvl2(null, 1, 2), nvl2(peso, 'com', 'sem') from velor_ven.carga where codigo = 3", "2 | sem"},
        Printed{"select lpad('7', 3, '0'), rpad('ab', 4, '*'), lpad('abc', 2), rpad(-5, 3) from dual",
                "007 | ab** | ab | -5 "},
        Printed{"select instr('banana', 'a', -1), instr('banana', 'an', 1, 2), instr('banana', 'x') from dual",
                "6 | 4 | 0"},
        Printed{"select to_number('12.5'), to_number(' -3 '), to_number(null) from dual", "12,5 | -3 | <null>"},
        // '||' takes NULL as the empty text
        Printed{"select 'a' || null || 'b', null || null, concat(null, 'c') from dual", "ab | <null> | c"},
        Printed{"select nome || ' ' || codigo || null from velor_ven.carga order by codigo",
                "Frango 1; Boi 2; Suíno 3"},
        Printed{"select 'Dia ' || trunc(sysdate) from dual", "Dia 15/12/2026"},
        // ROWNUM counts rows as they pass the filter, before ORDER BY
        Printed{"select rownum, nome from velor_ven.carga order by nome", "2 | Boi; 1 | Frango; 3 | Suíno"},
        Printed{"select codigo from velor_ven.carga where rownum <= 2", "1; 2"},
        Printed{"select codigo from velor_ven.carga where rownum = 2", ""},
        Printed{"select codigo from velor_ven.carga where codigo > 1 and rownum = 1", "2"},
        Printed{"select count(*) from velor_ven.carga where rownum < 3", "2"},
        Printed{"select x.codigo, rownum from (select codigo from velor_ven.carga order by codigo desc) x "
                "where rownum <= 2",
                "3 | 1; 2 | 2"},
        // A date compared with a text reads the text by the session's format
        Printed{"select count(*) from velor_ven.carga where data < '01/01/2000'", "0"},
        Printed{"select codigo from velor_ven.carga where data = '16/12/2026'", "2"},
        Printed{"select codigo from velor_ven.carga where data between '15/12/2026' and '16/12/2026'", "1; 2"},
        Printed{"select codigo from velor_ven.carga where trunc(data) in ('15/12/2026', '01/01/2026')", "1"},
        // A date used as a text is written by the session's format
        Printed{"select codigo from velor_ven.carga where data like '16/12%'", "2"},
        Printed{"select upper(data), length(data) from velor_ven.carga where codigo = 1", "15/12/2026 | 10"},
        // Names: quoted exactly, unquoted folded to upper case with accents
        Printed{"select \"RAZÃO\" from (select nome razão from velor_ven.carga where codigo = 1)", "Frango"},
        Printed{"select nome \"Razão\" from velor_ven.carga where codigo = 2 order by \"Razão\"", "Boi"},
        // Text limits and out-of-range arguments
        Printed{"select length(lpad('x', 2000000000)), length(rpad('x', 1e12, 'ab')) from dual", "4000 | 4000"},
        Printed{"select round(1.5, 2147483647), round(1.5, -2147483648), trunc(15.5, 1e20) from dual",
                "1,5 | 0 | 15,5"}));

// Unquoted names fold to upper case, accents kept, and quoted names stay exact, with "" read as
// one quote. An expression's name is its text in upper case without spaces, so codigo + 1 is named
// CODIGO+1.
TEST_P(Fidelity, ResultNamesAreTheHostDatabases)
{
    db::Query q;
    q.sql().add("select nome \"Razão\", nome razão, 1 \"a\"\"b\", codigo + 1, count(*) over () total, "
                "to_char(peso, 'fm990') from velor_ven.carga");
    q.open();
    EXPECT_EQ(q.fieldNames(), QStringList({"Razão", "RAZÃO", "a\"b", "CODIGO+1", "TOTAL", "TO_CHAR(PESO,'FM990')"}));
    // setText replaces the text added before, so the second open runs only the subquery statement,
    // whose names pass through from the inner select list.
    q.sql().setText("select * from (select codigo / 2, nome \"Nome\", data from velor_ven.carga)");
    q.open();
    EXPECT_EQ(q.fieldNames(), QStringList({"CODIGO/2", "Nome", "DATA"}));
}

// Only a prefix is compared, since messages carry trailing detail after the code and text. The
// ORA-00942 expectation, for instance, stops at its opening parenthesis.
TEST_P(HostError, CarriesTheHostCodeAndText)
{
    const QString message = failure(param().sql);
    EXPECT_TRUE(message.startsWith(param().expect)) << param().sql << "\n" << message.toStdString();
}

// A quoted "nome" fails because the column is stored as NOME. peso / (codigo - 2) fails on the
// codigo 2 row. The block error points at column 7, where nao_existe starts after "BEGIN ".
// add_months by 12 * 8000 moves the date 8000 years, past the date range. The last lpad case
// concatenates 4000 characters with one more, giving 4001, one over the limit.
VELOR_CASES_ON_EACH_ENGINE(
    Codes, HostError,
    ::testing::Values(
        Failing{"select * from nope", "ORA-00942: table or view does not exist ("},
        Failing{"select naoexiste from velor_ven.carga", "ORA-00904: \"NAOEXISTE\": invalid identifier"},
        // A quoted name is a name, never a text, and matches exactly
        Failing{"select \"naoexiste\" from velor_ven.carga", "ORA-00904: \"naoexiste\": invalid identifier"},
        Failing{"select \"nome\" from velor_ven.carga", "ORA-00904: \"nome\": invalid identifier"},
        Failing{"select \"Razão\" from (select nome razão from velor_ven.carga)", "ORA-00904: \"Razão\""},
        Failing{"select nao_existe(1) from dual", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
        Failing{"insert into velor_ven.carga (codigo, nome) values (1, 'x')",
                "ORA-00001: unique constraint (CARGA.CODIGO) violated"},
        Failing{"insert into velor_ven.carga (codigo) values (9)",
                "ORA-01400: cannot insert NULL into (\"CARGA\".\"NOME\")"},
        Failing{"select to_number('x') from dual", "ORA-01722: invalid number"},
        Failing{"select trim('xy' from 'xxa') from dual", "ORA-30001: trim set should have only one character"},
        Failing{"selct 1 from dual", "ORA-00900: invalid SQL statement"},
        Failing{"select 1 from dual where", "ORA-00936: missing expression"},
        Failing{"select 1 / 0 from dual", "ORA-01476: divisor is equal to zero"},
        Failing{"select peso / (codigo - 2) from velor_ven.carga", "ORA-01476: divisor is equal to zero"},
        Failing{"BEGIN nao_existe; END;", "ORA-06550: line 1, column 7:\nPLS-00201"},
        Failing{"BEGIN\n  insert into velor_ven.carga (codigo, nome) values (1, 'x');\nEND;",
                "ORA-00001: unique constraint (CARGA.CODIGO) violated"},
        // Date conversions
        Failing{"select to_date('32/01/2026', 'DD/MM/YYYY') from dual", "ORA-01847"},
        Failing{"select to_date('01/13/2026', 'DD/MM/YYYY') from dual", "ORA-01843: not a valid month"},
        Failing{"select to_date('ab/01/2026', 'DD/MM/YYYY') from dual", "ORA-01858"},
        Failing{"select to_date('31/02/2026', 'DD/MM/YYYY') from dual", "ORA-01839"},
        Failing{"select to_date('01/01/2026 x', 'DD/MM/YYYY') from dual", "ORA-01830"},
        Failing{"delete from velor_ven.carga where data < 'ontem'", "ORA-01858"},
        Failing{"select codigo from velor_ven.carga where data = '15/13/2026'", "ORA-01843: not a valid month"},
        // Out-of-range arguments and unknown masks
        Failing{"select add_months(sysdate, 1e12) from dual", "ORA-01841"},
        Failing{"select add_months(sysdate, 12 * 8000) from dual", "ORA-01841"},
        Failing{"select to_char(1e300, 'dd/mm/yyyy') from dual", "ORA-01481: invalid number format model"},
        Failing{"select to_char(sysdate + 1e300, 'dd/mm/yyyy') from dual", "ORA-01841"},
        Failing{"select sysdate + 3e6 from dual", "ORA-01841"},
        Failing{"select data - 1e9 from velor_ven.carga", "ORA-01841"},
        Failing{"select trunc(sysdate, 'XX') from dual", "ORA-01821: date format not recognized"},
        Failing{"select round(sysdate, 'XX') from dual", "ORA-01821: date format not recognized"},
        Failing{"select to_char(sysdate, 'DD/XX') from dual", "ORA-01821: date format not recognized"},
        Failing{"select length(lpad('x', 4000) || 'y') from dual",
                "ORA-01489: result of string concatenation is too long"},
        // Sequences
        Failing{"select velor_ven.nao_existe.nextval from dual", "ORA-02289: sequence does not exist"}));

// nome || '' must leave every name unchanged, and execute's count of 3 means all seeded rows were
// updated.
TEST_P(Fidelity, ConcatenationWithNullKeepsTheValue)
{
    EXPECT_EQ(m_conn->execute("update velor_ven.carga set nome = nome || ''"), 3);
    EXPECT_EQ(printed("select nome from velor_ven.carga order by codigo"), "Frango; Boi; Suíno");
}

// Rows 2 and 3 pass codigo > 1, and rownum <= 1 lets only the first through, so exactly one row
// goes; codigo 2 is the one removed.
TEST_P(Fidelity, RownumLimitsWhatADeleteRemoves)
{
    EXPECT_EQ(m_conn->execute("delete from velor_ven.carga where codigo > 1 and rownum <= 1"), 1);
    EXPECT_EQ(printed("select codigo from velor_ven.carga order by codigo"), "1; 3");
}

// The rows of a compound query stored into a date column, each block's
// dates as computed.
TEST_P(Fidelity, ACompoundQueryStoresItsDates)
{
    // The first block stores codigo 11 with 15/12/2026 12:00 + 1.5 days = 17/12/2026 00:00. The
    // second stores codigo 12 with its own 10:30 time, so each block's dates must survive the
    // conversion made around the whole union.
    EXPECT_EQ(m_conn->execute("insert into velor_ven.carga (codigo, nome, data) "
                              "select codigo + 10, nome, data + 1.5 from velor_ven.carga where codigo = 1 "
                              "union all select 12, 'Porco', to_date('05/03/2026 10:30', 'dd/mm/yyyy hh24:mi') from dual"),
              2);
    EXPECT_EQ(printed("select to_char(data, 'dd/mm/yyyy hh24:mi') from velor_ven.carga where codigo > 10 order by codigo"),
              "17/12/2026 00:00; 05/03/2026 10:30");
}

// The texts are in the session's DD/MM/YYYY format. The delete removes 0 rows because every seeded
// date is after 2000.
TEST_P(Fidelity, DatesTakeTextsInTheSessionFormat)
{
    // Compared, stored and bound: the text is read as a date, never compared as a text.
    EXPECT_EQ(m_conn->execute("delete from velor_ven.carga where data < '01/01/2000'"), 0);
    // Codigo 3 gets 01/03/2026 and the insert adds codigo 4 on 02/03/2026. These changes also
    // shape the bound query below.
    EXPECT_EQ(m_conn->execute("update velor_ven.carga set data = '01/03/2026' where codigo = 3"), 1);
    EXPECT_EQ(m_conn->execute("insert into velor_ven.carga (codigo, nome, data) values (4, 'Peru', '02/03/2026')"), 1);
    EXPECT_EQ(printed("select data from velor_ven.carga where codigo >= 3 order by codigo"),
              "date 01/03/2026; date 02/03/2026");
    // With the text 16/12/2026 bound as the parameter, only codigo 2 (16/12 00:00) qualifies.
    // Codigo 1 is 15/12 12:00, and codigo 3 and 4 are now in March 2026, hence one record.
    db::Query q;
    q.sql().add("select codigo from velor_ven.carga where data >= :desde order by codigo");
    q.paramByName("desde").setAsString("16/12/2026");
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("codigo").asInteger(), 2);
}

// Inside a block a text may reach 32767 characters, so lpad to 40000 is cut to the column's 32767.
// Outside a block the limit stays 4000. The timer requires the 2e9-character lpad to be cut short
// rather than built in full.
TEST_P(Fidelity, TextsInsideBlocksReachTheBlockLimit)
{
    // createTables takes several ';'-separated statements in one string.
    createTables("CREATE TABLE velor_ven.nota(texto VARCHAR2(32767)); INSERT INTO velor_ven.nota VALUES ('x');");
    m_conn->execute("BEGIN update velor_ven.nota set texto = lpad('x', 40000, 'y'); END;");
    EXPECT_EQ(printed("select length(texto) from velor_ven.nota"), "32767");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(printed("select length(lpad('x', 2000000000, 'ab')) from dual"), "4000");
    EXPECT_LT(clock.elapsed(), 2000);  // a limit, not a figure: the old way took half a minute
}

// Before any create, currval may fail as an unknown sequence or as one not yet read in the
// session; both codes are accepted. Each failure call runs the statement again.
TEST_P(Fidelity, SequencesCountOnAndCurrvalFollowsTheSession)
{
    EXPECT_TRUE(failure("select velor_ven.seq_carga.currval from dual").startsWith("ORA-02289")
                || failure("select velor_ven.seq_carga.currval from dual").startsWith("ORA-08002"));
    // With start 10 and increment 5, the reads go 10, then 15, and the insert's nextval stores 20.
    // Nextval and currval in one row both show 15, because nextval advances once per row.
    m_conn->execute("create sequence velor_ven.seq_carga start with 10 increment by 5 nocache");
    EXPECT_TRUE(failure("select velor_ven.seq_carga.currval from dual").startsWith("ORA-08002"));
    EXPECT_EQ(printed("select velor_ven.seq_carga.nextval from dual"), "10");
    EXPECT_EQ(printed("select velor_ven.seq_carga.nextval, velor_ven.seq_carga.currval from dual"), "15 | 15");
    m_conn->execute("insert into velor_ven.carga (codigo, nome) values (velor_ven.seq_carga.nextval, 'Seq')");
    EXPECT_EQ(printed("select codigo from velor_ven.carga where nome = 'Seq'"), "20");
    // Creating the same sequence again fails because the name is taken. After drop, nextval
    // reports the sequence as unknown.
    EXPECT_TRUE(failure("create sequence velor_ven.seq_carga").startsWith("ORA-00955"));
    m_conn->execute("drop sequence velor_ven.seq_carga");
    EXPECT_TRUE(failure("select velor_ven.seq_carga.nextval from dual").startsWith("ORA-02289"));
    // With maxvalue 1, the first nextval returns 1 and the next one exceeds the maximum and fails.
    m_conn->execute("create sequence velor_ven.seq_fim maxvalue 1");
    EXPECT_EQ(printed("select velor_ven.seq_fim.nextval from dual"), "1");
    EXPECT_TRUE(failure("select velor_ven.seq_fim.nextval from dual").startsWith("ORA-08004"));
}

// A table of money with declared sizes, beside the host's conventions.
template <typename Base>
class MoneyFidelityOf : public FidelityOf<Base> {
protected:
    // The base SetUp runs first so the connection and the seeded tables exist before frete is
    // created. The four valor figures sum to 4,95, and only row 2 has obs, so count(obs) is 1.
    void SetUp() override
    {
        FidelityOf<Base>::SetUp();
        this->createTables("CREATE TABLE velor_ven.frete(codigo INTEGER PRIMARY KEY, descricao VARCHAR2(10) NOT NULL, "
                           "valor NUMERIC(7,2), obs VARCHAR2(2));"
                           "INSERT INTO velor_ven.frete VALUES(1, 'Frete', 0.1, NULL), (2, 'Pedágio', 0.2, 'ok'),"
                           "(3, 'Seguro', 0.3, NULL), (4, 'Taxa', 4.35, NULL);");
    }
};

// The session of the host's companies: SET_NLS_PARAMETERS's Brazilian
// numeric characters too (decimal comma, dot between groups).
template <typename Base>
class BrazilianFidelityOf : public MoneyFidelityOf<Base> {
protected:
    // Money setup comes first so frete exists. The server takes the setting through set_config
    // with false, which keeps it for the session rather than only the current transaction. The
    // embedded engine instead gets the same ",." (decimal comma, then group separator) in its
    // connection state.
    void SetUp() override
    {
        MoneyFidelityOf<Base>::SetUp();
        if (this->onServer())
            this->m_conn->exec("SELECT set_config('velor.nls_numeric_characters', ',.', false)");
        else
            this->m_conn->state().nlsNumericCharacters = ",.";
    }
};

using MoneyResult = MoneyFidelityOf<EngineCases<Printed>>;

// Same check as PrintedResult, on a fixture that also holds frete.
TEST_P(MoneyResult, IsTheHostDatabases)
{
    EXPECT_EQ(printed(param().sql), QString(param().expect)) << param().sql;
}

// As decimals, 0.1 + 0.2 equals 0.3 and floor(4.35 * 100) is 435, where binary doubles would give
// 434. The frete filter finds codigo 3 (0,3 * 3 = 0,9) and codigo 1 (0,1 + 0,2). In WW W, 15/12 is
// day 349 of the year, so week (349 - 1) / 7 + 1 = 50, and day 15 of the month is week 3.
VELOR_CASES_ON_EACH_ENGINE(
    Decimal, MoneyResult,
    ::testing::Values(
        // NUMBER is decimal: compared, floored and summed as written
        Printed{"select case when 0.1 + 0.2 = 0.3 then 'sim' else 'não' end, floor(4.35 * 100), ceil(0.7 * 10), "
                "1 - 0.9 from dual",
                "sim | 435 | 7 | 0,1"},
        Printed{"select codigo from velor_ven.frete where valor * 3 = 0.9 or valor + 0.2 = 0.3 order by codigo",
                "1; 3"},
        Printed{"select floor(valor * 100), valor * 100 - 435 from velor_ven.frete where codigo = 4", "435 | 0"},
        Printed{"select sum(valor), sum(valor) - 4.95 from velor_ven.frete", "4,95 | 0"},
        // A number without a format: up to 15 significant digits on both engines, in plain digits
        Printed{"select to_char(1/3), to_char(123456789012.345), to_char(1e20), to_char(-0.000001) from dual",
                ".333333333333333 | 123456789012.345 | 100000000000000000000 | -.000001"},
        // Format models
        Printed{"select to_date('01/03/2026', 'DD/MM/YYYY HH24:MI:SS'), "
                "to_date('01/03/2026 14', 'DD/MM/YYYY HH24:MI:SS') from dual",
                "date 01/03/2026 | date 01/03/2026 14:00:00"},
        Printed{"select to_date('01/03/2026 12:30 AM', 'DD/MM/YYYY HH:MI AM'), "
                "to_date('01/03/2026 01:15 PM', 'DD/MM/YYYY HH12:MI PM') from dual",
                "date 01/03/2026 00:30:00 | date 01/03/2026 13:15:00"},
        Printed{"select to_char(to_date('15/12/2026', 'DD/MM/YYYY'), 'WW W'), "
                "to_char(to_date('01/01/2026', 'DD/MM/YYYY'), 'WW-W'), "
                "to_char(to_date('08/01/2026', 'DD/MM/YYYY'), 'fmWW W') from dual",
                "50 3 | 01-1 | 2 2"},
        Printed{"select to_number('1,234.5', '9,999.99'), to_number('-12.5'), to_number('7-', '99MI') from dual",
                "1234,5 | -12,5 | -7"}));

using BrazilianResult = BrazilianFidelityOf<EngineCases<Printed>>;

// Same check as PrintedResult, on the fixture whose session uses the decimal comma.
TEST_P(BrazilianResult, IsTheHostDatabases)
{
    EXPECT_EQ(printed(param().sql), QString(param().expect)) << param().sql;
}

// The literal ',' and '.' in '9,999.99' stay as written, and the sign position gives the leading
// space. A number turned into text uses the comma, so length(0.5) is 2 (",5") and length(-1.25) is
// 5.
VELOR_CASES_ON_EACH_ENGINE(
    NumericCharacters, BrazilianResult,
    ::testing::Values(
        // Numbers written as texts take the decimal comma; D and G the session's characters
        Printed{"select to_char(1234.5, 'FM9G999D00'), to_char(1234.5, '9,999.99'), to_char(0.5) from dual",
                "1.234,50 |  1,234.50 | ,5"},
        Printed{"select 'x' || 0.5, length(0.5), length(-1.25), lpad(2.5, 4, '0') from dual", "x,5 | 2 | 5 | 02,5"},
        Printed{"select 'R$ ' || valor from velor_ven.frete where codigo = 4", "R$ 4,35"},
        // ... and texts read as numbers too
        Printed{"select to_number('1,5') + 1, to_number('1.234,56', '9G999D99'), to_number(' 7 ') from dual",
                "2,5 | 1234,56 | 7"}));

using MoneyError = MoneyFidelityOf<EngineCases<Failing>>;

// After the expected failure, the table must still match SetUp: 4 rows with descricao, a valor
// total of 4,95 and one obs. A rejected statement therefore may not leave part of its change
// behind.
TEST_P(MoneyError, CarriesTheHostCodeAndText)
{
    const QString message = failure(param().sql);
    EXPECT_TRUE(message.startsWith(param().expect)) << param().sql << "\n" << message.toStdString();
    // A refused change stores nothing.
    EXPECT_EQ(printed("select count(*), sum(valor), count(obs) from velor_ven.frete where descricao is not null"),
              "4 | 4,95 | 1");
}

// 'Frete longo' is 11 characters for a 10-character column. NUMERIC(7,2) allows 5 integer digits,
// so 100000 fails, and so does 99999.995, which rounds to 100000.00. An empty text is NULL, so the
// descricao = '' update is refused even though valor is set in the same statement.
VELOR_CASES_ON_EACH_ENGINE(
    DeclaredSizes, MoneyError,
    ::testing::Values(
        Failing{
            "insert into velor_ven.frete (codigo, descricao) values (9, 'Frete longo')",
            "ORA-12899: value too large for column \"VELOR_VEN\".\"FRETE\".\"DESCRICAO\" (actual: 11, maximum: 10)"},
        Failing{"insert into velor_ven.frete (codigo, descricao, obs) values (9, 'x', 'ABC')",
                "ORA-12899: value too large for column \"VELOR_VEN\".\"FRETE\".\"OBS\" (actual: 3, maximum: 2)"},
        Failing{"update velor_ven.frete set obs = 'ABC' where codigo = 1",
                "ORA-12899: value too large for column \"VELOR_VEN\".\"FRETE\".\"OBS\" (actual: 3, maximum: 2)"},
        Failing{"update velor_ven.frete set descricao = descricao || ' do mês' where codigo = 2",
                "ORA-12899: value too large for column \"VELOR_VEN\".\"FRETE\".\"DESCRICAO\""},
        Failing{"insert into velor_ven.frete (codigo, descricao, valor) values (9, 'x', 100000)",
                "ORA-01438: value larger than specified precision allowed for this column"},
        Failing{"update velor_ven.frete set valor = 99999.995 where codigo = 1",
                "ORA-01438: value larger than specified precision allowed for this column"},
        Failing{"update velor_ven.frete set descricao = null where codigo = 1",
                "ORA-01407: cannot update (\"FRETE\".\"DESCRICAO\") to NULL"},
        Failing{"update velor_ven.frete set valor = 1, descricao = '' where codigo = 1",
                "ORA-01407: cannot update (\"FRETE\".\"DESCRICAO\") to NULL"}));

using BrazilianError = BrazilianFidelityOf<EngineCases<Failing>>;

// Only the message prefix is checked here; these statements change no rows.
TEST_P(BrazilianError, CarriesTheHostCodeAndText)
{
    const QString message = failure(param().sql);
    EXPECT_TRUE(message.startsWith(param().expect)) << param().sql << "\n" << message.toStdString();
}

// With a decimal comma, '12.5' is not a number. '1.234,567' has three decimals for a two-decimal
// model. '12345' has more digits than 9G999 holds. HH and HH12 accept hours 1 to 12 only. The last
// case's text ends before the YYYY element.
VELOR_CASES_ON_EACH_ENGINE(
    FormatModels, BrazilianError,
    ::testing::Values(Failing{"select to_number('12.5') from dual", "ORA-01722: invalid number"},
                      Failing{"select to_number('1.234,567', '9G999D99') from dual", "ORA-01722: invalid number"},
                      Failing{"select to_number('12345', '9G999') from dual", "ORA-01722: invalid number"},
                      Failing{"select to_date('01/03/2026 13:00', 'DD/MM/YYYY HH:MI') from dual",
                              "ORA-01849: hour must be between 1 and 12"},
                      Failing{"select to_date('01/03/2026 00:10', 'DD/MM/YYYY HH12:MI') from dual",
                              "ORA-01849: hour must be between 1 and 12"},
                      Failing{"select to_date('01/03/2026 10:10 XY', 'DD/MM/YYYY HH:MI AM') from dual", "ORA-01855"},
                      Failing{"select to_date('01/03', 'DD/MM/YYYY') from dual", "ORA-01840"}));

using MoneyTable = MoneyFidelityOf<EngineTest>;
// Instantiates the MoneyTable tests through the same macro, so the test below runs on the frete
// fixture.
VELOR_ON_EACH_ENGINE(MoneyTable);

// A value bound to a parameter is measured as a written one; a declared
// size counts characters, whatever their bytes.
TEST_P(MoneyTable, DeclaredSizesMeasureBoundValuesInCharacters)
{
    // A bound text of 4 characters must be refused against obs VARCHAR2(2) with the same message a
    // literal would get. ADD_FAILURE marks the case failed if execSQL returns normally.
    db::Query q;
    q.sql().add("update velor_ven.frete set obs = :obs where codigo = 1");
    q.paramByName("obs").setAsString("ABCD");
    try {
        q.execSQL();
        ADD_FAILURE() << "stored a text longer than its column";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(
            "ORA-12899: value too large for column \"VELOR_VEN\".\"FRETE\".\"OBS\" (actual: 4, maximum: 2)"))
            << e.message().toStdString();
    }
    // Ten accented characters, each taking more than one byte in UTF-8, fill descricao
    // VARCHAR2(10) exactly, because the size counts characters.
    EXPECT_EQ(m_conn->execute("update velor_ven.frete set descricao = 'ÇÃÕÉÍÓÚÂÊÔ' where codigo = 1"), 1);
    EXPECT_EQ(printed("select length(descricao) from velor_ven.frete where codigo = 1"), "10");
}

// The statement the driver sends is one statement, whatever a quoted name
// or a trailing text carries.
TEST_P(Fidelity, OneStatementIsOneStatement)
{
    // Everything inside the quotes, including the doubled quote, the ';' and the second statement,
    // must stay part of one quoted name. The result is ignored; the count of velor.injected
    // afterwards shows no table was made.
    failure("create sequence \"S1\"\"; create table velor.injected(x int); --\"");
    // A second statement after ';' must make the whole text fail rather than run its first part.
    // The later count of codigo 7 confirms the insert did not happen either.
    EXPECT_NE(failure("insert into velor_ven.carga (codigo, nome) values (7, 'a'); create table velor.injected(x int)"),
              "<no error>");
    EXPECT_TRUE(failure("select count(*) from velor.injected").startsWith("ORA-00942"));
    EXPECT_EQ(printed("select count(*) from velor_ven.carga where codigo = 7"), "0");
}

// A plain test on one engine: a sequence's position is kept in the database directory, so a later
// connection continues from it.
TEST(SequenceStorage, ASequenceLastsWithTheDatabase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Prepares the nextval query with no parameters, steps to its single row and reads column 0 as
    // an integer.
    auto next = [](db::Connection& c) {
        auto st = c.prepare("select velor_ven.seq_x.nextval from dual", {});
        EXPECT_TRUE(st->step());
        return st->value(0).toLongLong();
    };
    {
        // The inner scope destroys this connection before the directory is opened again. Only this
        // first open passes true.
        auto c = db::Connection::open(dir.path(), {"velor", "velor_ven"}, true);
        c->execute("create table velor.t (x number)");  // a schema file without tables is refused at open
        c->execute("create sequence velor_ven.seq_x");
        EXPECT_EQ(next(*c), 1);
        EXPECT_EQ(next(*c), 2);
    }
    // Reopening the same directory must continue the sequence at 3, after the 1 and 2 read before.
    auto c = db::Connection::open(dir.path(), {"velor", "velor_ven"});
    EXPECT_EQ(next(*c), 3);
}

} // namespace
