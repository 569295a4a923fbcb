// The dialect's answers where the host database's differ from the engines'
// own: the order of NULLs, ROWNUM over an ordered view, implicit
// conversions, constant expressions, the host's errors, LIKE, sequences and
// quoted names.
#include "Fidelity.h"

namespace {

// Each Printed case pairs a query with the text the fixture prints for its result: rows joined by
// "; ", columns by " | ", NULL as "<null>", and a decimal comma as in "10,5". Taken together, the
// cases imply that peso holds 10,5, 20 and NULL for codigo 1, 2 and 3, and that row 3's data is
// NULL. In the DECODE ordering case, 1 never matches 0, so rows sort by -peso: -20, -10,5, then
// the NULL last, giving "2; 1; 3".
VELOR_CASES_ON_EACH_ENGINE(
    Dialect, PrintedResult,
    ::testing::Values(
        // NULLs come last ascending and first descending, unless NULLS says otherwise
        Printed{"select codigo from velor_ven.carga order by peso", "1; 2; 3"},
        Printed{"select codigo from velor_ven.carga order by peso desc", "3; 2; 1"},
        Printed{"select codigo from velor_ven.carga order by peso asc nulls first", "3; 1; 2"},
        Printed{"select codigo from velor_ven.carga order by peso desc nulls last", "2; 1; 3"},
        Printed{"select codigo from velor_ven.carga order by data desc, codigo", "3; 2; 1"},
        Printed{"select codigo, peso from velor_ven.carga order by 2", "1 | 10,5; 2 | 20; 3 | <null>"},
        Printed{"select codigo from velor_ven.carga order by decode(1, 0, peso, peso * -1)", "2; 1; 3"},
        Printed{"select codigo from velor_ven.carga order by nvl2(peso, 0, 1), nome", "2; 1; 3"},
        // ROWNUM over an ordered inline view takes the view's first rows
        Printed{"select codigo from (select codigo from velor_ven.carga order by codigo desc) where rownum <= 2",
                "3; 2"},
        Printed{"select nome from (select nome from velor_ven.carga order by peso desc) where rownum = 1", "Suíno"},
        Printed{"select count(*) from (select codigo from velor_ven.carga)", "3"},
        // A scalar subquery of one row (or none) gives its value
        Printed{"select codigo, (select c2.nome n from velor_ven.carga c2 where c2.codigo = c.codigo + 1) "
                "from velor_ven.carga c order by codigo",
                "1 | Boi; 2 | Suíno; 3 | <null>"},
        Printed{"select (select max(codigo) from velor_ven.carga), (select sysdate from dual) from dual",
                "3 | date 15/12/2026 10:30:00"},
        // A number where a text is expected is written as a text
        Printed{"select codigo from velor_ven.carga where codigo like '2%'", "2"},
        Printed{"select upper(codigo), lower(codigo), substr(codigo * 100, 1, 2), codigo || 'x', length(codigo * 10) "
                "from velor_ven.carga where codigo = 1",
                "1 | 1 | 10 | 1x | 2"},
        Printed{"select codigo from velor_ven.carga where upper(codigo) like '%3'", "3"},
        // Mixed types take the type of the first argument (DECODE: of the first result)
        Printed{"select nvl(peso, '5'), nvl(nome, 0), nvl2(peso, '1', 2) from velor_ven.carga where codigo = 3",
                "5 | Suíno | 2"},
        Printed{"select decode(codigo, 1, 'um', 2) from velor_ven.carga order by codigo", "um; 2; 2"},
        Printed{"select decode(codigo, 1, 10, '20') + 1 from velor_ven.carga where codigo = 2", "21"},
        Printed{"select decode(codigo, '01', 'um', 'outro'), decode(codigo, '1', 'um'), decode(nome, 'Boi', 1, 0) "
                "from velor_ven.carga where codigo = 1",
                "outro | um | 0"},
        Printed{"select greatest(codigo, '2'), least('10', 9) from velor_ven.carga where codigo = 1", "2 | 10"},
        // A text reaching a date through a function is read by the session's format
        Printed{"select codigo from velor_ven.carga where data < nvl(null, '16/12/2026')", "1"},
        Printed{"select codigo from velor_ven.carga where data = coalesce(null, '16/12/2026')", "2"},
        Printed{"select codigo from velor_ven.carga where data > decode(1, 1, '15/12/2026')", "1; 2"},
        Printed{"select codigo from velor_ven.carga where data = case when 1 = 1 then '16/12/2026' end", "2"},
        // A constant that would fail is not evaluated where no row needs it
        Printed{"select 1 / 0 from dual where 1 = 0", ""},
        Printed{"select codigo / 0 from velor_ven.carga where codigo = 9", ""},
        // LIKE has no escape character unless ESCAPE names one
        Printed{"select count(*) from dual where 'a%b' like 'a\\%b'", "0"},
        Printed{"select count(*) from dual where 'a\\b' like 'a\\b' and 'a\\' like '%\\'", "1"},
        Printed{"select count(*) from dual where 'a%b' like 'a!%b' escape '!'", "1"},
        Printed{"select count(*) from dual where 'axb' like 'a!%b' escape '!'", "0"},
        Printed{"select count(*) from dual where 'a_b' not like 'a\\_b' and 'a_b' like 'a\\_b' escape '\\'", "1"}));

// Each Failing case pairs a statement with the exact error text the host database gives, so every
// engine must refuse it with the same code and message. This covers conversions it will not make,
// row and group counts it checks, and syntax, including a trailing semicolon.
VELOR_CASES_ON_EACH_ENGINE(
    Dialect, HostError,
    ::testing::Values(
        // Implicit conversions the host refuses
        Failing{"select nvl(peso, 'x') from velor_ven.carga where codigo = 3", "ORA-01722: invalid number"},
        Failing{"select codigo from velor_ven.carga where codigo = 'x'", "ORA-01722: invalid number"},
        Failing{"select coalesce(codigo, 'x') from velor_ven.carga", "ORA-00932: inconsistent datatypes"},
        Failing{"select nullif(codigo, 'x') from velor_ven.carga", "ORA-00932: inconsistent datatypes"},
        Failing{"select case when codigo = 1 then 1 else 'a' end from velor_ven.carga",
                "ORA-00932: inconsistent datatypes"},
        Failing{"select case codigo when 1 then sysdate else 0 end from velor_ven.carga",
                "ORA-00932: inconsistent datatypes"},
        Failing{"select data + data from velor_ven.carga", "ORA-00975: date + date not allowed"},
        Failing{"select sysdate + to_date('01/01/2026', 'DD/MM/YYYY') from dual", "ORA-00975: date + date not allowed"},
        // Results the host counts
        Failing{"select (select codigo from velor_ven.carga) from dual",
                "ORA-01427: single-row subquery returns more than one row"},
        Failing{"select (select codigo from velor_ven.carga where codigo = 1 or codigo = 2) from dual",
                "ORA-01427: single-row subquery returns more than one row"},
        Failing{"select codigo from velor_ven.carga c where peso = (select peso from velor_ven.carga where codigo >= "
                "c.codigo)",
                "ORA-01427: single-row subquery returns more than one row"},
        Failing{"select nome, count(*) from velor_ven.carga", "ORA-00937: not a single-group group function"},
        Failing{"select nome, count(*) from velor_ven.carga group by codigo", "ORA-00979: not a GROUP BY expression"},
        Failing{"select codigo from velor_ven.carga union select nome from velor_ven.carga",
                "ORA-01790: expression must have same datatype as corresponding expression"},
        Failing{"select data from velor_ven.carga union all select 1 from dual",
                "ORA-01790: expression must have same datatype as corresponding expression"},
        // Syntax errors
        Failing{"select from dual", "ORA-00936: missing expression"},
        Failing{"select codigo + from velor_ven.carga", "ORA-00936: missing expression"},
        Failing{"select codigo from velor_ven.carga where codigo in ()", "ORA-00936: missing expression"},
        Failing{"select case when codigo = 1 then 1 from velor_ven.carga", "ORA-00905: missing keyword"},
        Failing{"select codigo from velor_ven.carga where codigo between 1 2", "ORA-00905: missing keyword"},
        Failing{"select 1 2 from dual", "ORA-00923: FROM keyword not found where expected"},
        Failing{"select 1", "ORA-00923: FROM keyword not found where expected"},
        Failing{"insert into velor_ven.carga (codigo, nome) values (7)", "ORA-00947: not enough values"},
        Failing{"insert into velor_ven.carga (codigo) values (7, 'x')", "ORA-00913: too many values"},
        Failing{"insert into velor_ven.carga values (7, 'x')", "ORA-00947: not enough values"},
        Failing{"select 1 from dual;", "ORA-00911: invalid character"},
        // Sequence numbers belong to result rows only
        Failing{"select codigo from velor_ven.carga where velor_ven.seq_dialeto.nextval > 0",
                "ORA-02287: sequence number not allowed here"},
        Failing{"update velor_ven.carga set peso = 1 where codigo = velor_ven.seq_dialeto.nextval",
                "ORA-02287: sequence number not allowed here"}));

// Shows that the NVL and DECODE conversion rules hold when the converted value is stored by
// DELETE, UPDATE and INSERT, as well as when it is compared in a query.
TEST_P(Fidelity, TextsReachDatesAndNumbersThroughFunctionsConverted)
{
    // No row is dated before 2000, so nothing is deleted, but the text must still be read as a
    // date for the comparison to run at all.
    EXPECT_EQ(m_conn->execute("delete from velor_ven.carga where data < nvl(null, '01/01/2000')"), 0);
    EXPECT_EQ(m_conn->execute("update velor_ven.carga set data = nvl(null, '01/01/2000') where codigo = 3"), 1);
    // DECODE matches codigo 2 here, so row 2 gets '02/01/2000' read through the session's
    // day/month format.
    EXPECT_EQ(m_conn->execute("update velor_ven.carga set data = decode(codigo, 2, '02/01/2000') where codigo = 2"), 1);
    // Day arithmetic shows the stored values are dates: row 2 moves from 02/01 to 03/01, and row 3
    // from 01/01 to 02/01.
    EXPECT_EQ(printed("select data + 1 from velor_ven.carga where codigo >= 2 order by codigo"),
              "date 03/01/2000; date 02/01/2000");
    // The text '7' must land in peso as a number, or adding 1 on the next line would not give 8.
    EXPECT_EQ(m_conn->execute("update velor_ven.carga set peso = nvl(null, '7') where codigo = 3"), 1);
    EXPECT_EQ(printed("select peso + 1 from velor_ven.carga where codigo = 3"), "8");
    // A text that is no number is refused, and nothing is stored.
    EXPECT_TRUE(failure("update velor_ven.carga set peso = nvl(null, 'abc')").startsWith("ORA-01722"));
    // The INSERT goes through COALESCE rather than NVL and must fail in the same way, before any
    // row 8 exists.
    EXPECT_TRUE(failure("insert into velor_ven.carga (codigo, nome, peso) values (8, 'x', coalesce(null, 'abc'))")
                    .startsWith("ORA-01722"));
    // Peso is unchanged apart from row 3's 7 and no row 8 appears. This confirms that the UPDATE
    // without WHERE, which would touch every row, stored nothing when it failed.
    EXPECT_EQ(printed("select codigo, peso from velor_ven.carga order by codigo"), "1 | 10,5; 2 | 20; 3 | 7");
}

// Within one result row, every NEXTVAL of a sequence gives the same number and CURRVAL sees it;
// each new row advances the sequence once.
TEST_P(Fidelity, NextvalGivesOneValuePerRow)
{
    // A new sequence starts at 1, which all the counts below rely on.
    m_conn->execute("create sequence velor_ven.seq_linha");
    // Two NEXTVALs in one row advance the sequence only once, so both show 1, and CURRVAL in the
    // same row already shows that value.
    EXPECT_EQ(printed("select velor_ven.seq_linha.nextval, velor_ven.seq_linha.nextval, velor_ven.seq_linha.currval "
                      "from dual"),
              "1 | 1 | 1");
    // NEXTVAL advances before the row is built, so the CURRVAL written before it still shows the
    // new value 2.
    EXPECT_EQ(printed("select velor_ven.seq_linha.currval, velor_ven.seq_linha.nextval from dual"), "2 | 2");
    // Each of the three rows of carga advances the sequence once (3, 4, 5), and both NEXTVALs in a
    // row are equal, so the difference is always 0.
    EXPECT_EQ(printed("select velor_ven.seq_linha.nextval - velor_ven.seq_linha.nextval, codigo "
                      "from velor_ven.carga order by codigo"),
              "0 | 1; 0 | 2; 0 | 3");
    // After three rows the sequence stands at 5, not 8: one step per row, not per occurrence.
    EXPECT_EQ(printed("select velor_ven.seq_linha.currval from dual"), "5");
    // One inserted row is one step, to 6, seen both through NEXTVAL in nome and through CURRVAL in
    // peso.
    EXPECT_EQ(m_conn->execute("insert into velor_ven.carga (codigo, nome, peso) values (9, "
                              "'n' || velor_ven.seq_linha.nextval, velor_ven.seq_linha.currval)"),
              1);
    EXPECT_EQ(printed("select nome, peso from velor_ven.carga where codigo = 9"), "n6 | 6");
}

// A double-quoted identifier must stay a single name even when it contains semicolons, statements
// and a comment marker; nothing inside it may run as SQL.
TEST_P(Fidelity, AQuotedNameIsOneNameWhateverItHolds)
{
    // The doubled quote after S1 is an escaped quote inside the name, so the name runs to the
    // final quote and the text after it is not a second statement.
    const QString odd = QStringLiteral("create sequence \"S1\"\"; create table velor.injected(x int); --\"");
    // An engine may create the oddly named sequence or reject the name; either passes, as long as
    // the embedded CREATE TABLE does not run.
    try {
        m_conn->execute(odd);
    } catch (const db::DatabaseError&) {
        // Refusing the name is as good as keeping it: only a second statement is wrong.
    }
    // ORA-00942 shows the table named inside the quotes was never created. The failure message
    // includes the statement tried.
    EXPECT_TRUE(failure("select count(*) from velor.injected").startsWith("ORA-00942")) << odd.toStdString();
    try {
        // The same check for a destructive statement: only the quoted name may be dropped, never
        // carga.
        m_conn->execute("drop sequence \"S1\"\"; drop table velor_ven.carga; --\"");
    } catch (const db::DatabaseError&) {
    }
    // Carga still holds its three rows, so the DROP TABLE inside the name had no effect.
    EXPECT_EQ(printed("select count(*) from velor_ven.carga"), "3");
}

}  // namespace
