#include "EngineFixture.h"

#include "db/engine/DatabaseError.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

// Statements as the host database answers them: the printed result of each
// (dates marked as dates), its names and its errors.
namespace {

template <typename Base>
class FidelityOf : public Base {
protected:
    using Base::m_conn;
    void SetUp() override
    {
        Base::SetUp();
        // 15/12/2026 10:30:00, with the session's conventions of the host.
        m_conn->setClock([] { return 46371.4375; });
        this->setDateSettings("DD/MM/YYYY", "BRAZILIAN PORTUGUESE");
        this->createTables("CREATE TABLE velor_ven.carga(codigo INTEGER PRIMARY KEY, nome VARCHAR2(40) NOT NULL, "
                     "peso REAL, data DATE);"
                     "INSERT INTO velor_ven.carga VALUES(1, 'Frango', 10.5, 46371.5), (2, 'Boi', 20, 46372),"
                     "(3, 'Suíno', NULL, NULL);");
    }

    // Every row of a statement, cells as `velor sql` prints them, dates
    // marked "date".
    QString printed(const QString& sql)
    {
        db::Query q;
        q.sql().setText(sql);
        q.open();
        QStringList rows;
        for (; !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i) {
                db::Field& f = q.field(i);
                const QString text = f.isNull() ? QStringLiteral("<null>") : f.asString();
                cells << (f.dataType() == db::DataType::DateTime ? QStringLiteral("date ") + text : text);
            }
            rows << cells.join(" | ");
        }
        return rows.join("; ");
    }

    // The error text of a statement that must fail.
    QString failure(const QString& sql)
    {
        try {
            if (sql.trimmed().startsWith("select", Qt::CaseInsensitive))
                printed(sql);
            else
                m_conn->execute(sql);
        } catch (const db::DatabaseError& e) {
            return e.message();
        }
        return "<no error>";
    }
};

using Fidelity = FidelityOf<EngineTest>;
VELOR_ON_EACH_ENGINE(Fidelity);

struct Printed {
    const char* sql;
    const char* expect;
};

using PrintedResult = FidelityOf<EngineCases<Printed>>;

TEST_P(PrintedResult, IsTheHostDatabases)
{
    EXPECT_EQ(printed(param().sql), QString(param().expect)) << param().sql;
}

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

TEST_P(Fidelity, ResultNamesAreTheHostDatabases)
{
    db::Query q;
    q.sql().add("select nome \"Razão\", nome razão, 1 \"a\"\"b\", codigo + 1, count(*) over () total, "
                "to_char(peso, 'fm990') from velor_ven.carga");
    q.open();
    EXPECT_EQ(q.fieldNames(), QStringList({"Razão", "RAZÃO", "a\"b", "CODIGO+1", "TOTAL", "TO_CHAR(PESO,'FM990')"}));
    q.sql().setText("select * from (select codigo / 2, nome \"Nome\", data from velor_ven.carga)");
    q.open();
    EXPECT_EQ(q.fieldNames(), QStringList({"CODIGO/2", "Nome", "DATA"}));
}

struct Failing {
    const char* sql;
    const char* expect;  // start of the error text
};

using HostError = FidelityOf<EngineCases<Failing>>;

TEST_P(HostError, CarriesTheHostCodeAndText)
{
    const QString message = failure(param().sql);
    EXPECT_TRUE(message.startsWith(param().expect)) << param().sql << "\n" << message.toStdString();
}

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
        Failing{"insert into velor_ven.carga (codigo) values (9)", "ORA-01400: cannot insert NULL into (\"CARGA\".\"NOME\")"},
        Failing{"select to_number('x') from dual", "ORA-01722: invalid number"},
        Failing{"select trim('xy' from 'xxa') from dual", "ORA-30001: trim set should have only one character"},
        Failing{"selct 1 from dual", "ORA-00900: invalid SQL statement"},
        Failing{"select 1 from dual where", "ORA-00933: SQL command not properly ended"},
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

TEST_P(Fidelity, ConcatenationWithNullKeepsTheValue)
{
    EXPECT_EQ(m_conn->execute("update velor_ven.carga set nome = nome || ''"), 3);
    EXPECT_EQ(printed("select nome from velor_ven.carga order by codigo"), "Frango; Boi; Suíno");
}

TEST_P(Fidelity, RownumLimitsWhatADeleteRemoves)
{
    EXPECT_EQ(m_conn->execute("delete from velor_ven.carga where codigo > 1 and rownum <= 1"), 1);
    EXPECT_EQ(printed("select codigo from velor_ven.carga order by codigo"), "1; 3");
}

TEST_P(Fidelity, DatesTakeTextsInTheSessionFormat)
{
    // Compared, stored and bound: the text is read as a date, never compared as a text.
    EXPECT_EQ(m_conn->execute("delete from velor_ven.carga where data < '01/01/2000'"), 0);
    EXPECT_EQ(m_conn->execute("update velor_ven.carga set data = '01/03/2026' where codigo = 3"), 1);
    EXPECT_EQ(m_conn->execute("insert into velor_ven.carga (codigo, nome, data) values (4, 'Peru', '02/03/2026')"), 1);
    EXPECT_EQ(printed("select data from velor_ven.carga where codigo >= 3 order by codigo"),
              "date 01/03/2026; date 02/03/2026");
    db::Query q;
    q.sql().add("select codigo from velor_ven.carga where data >= :desde order by codigo");
    q.paramByName("desde").setAsString("16/12/2026");
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("codigo").asInteger(), 2);
}

TEST_P(Fidelity, TextsInsideBlocksReachTheBlockLimit)
{
    createTables("CREATE TABLE velor_ven.nota(texto VARCHAR2(32767)); INSERT INTO velor_ven.nota VALUES ('x');");
    m_conn->execute("BEGIN update velor_ven.nota set texto = lpad('x', 40000, 'y'); END;");
    EXPECT_EQ(printed("select length(texto) from velor_ven.nota"), "32767");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(printed("select length(lpad('x', 2000000000, 'ab')) from dual"), "4000");
    EXPECT_LT(clock.elapsed(), 2000);  // a limit, not a figure: the old way took half a minute
}

TEST_P(Fidelity, SequencesCountOnAndCurrvalFollowsTheSession)
{
    EXPECT_TRUE(failure("select velor_ven.seq_carga.currval from dual").startsWith("ORA-02289")
                || failure("select velor_ven.seq_carga.currval from dual").startsWith("ORA-08002"));
    m_conn->execute("create sequence velor_ven.seq_carga start with 10 increment by 5 nocache");
    EXPECT_TRUE(failure("select velor_ven.seq_carga.currval from dual").startsWith("ORA-08002"));
    EXPECT_EQ(printed("select velor_ven.seq_carga.nextval from dual"), "10");
    EXPECT_EQ(printed("select velor_ven.seq_carga.nextval, velor_ven.seq_carga.currval from dual"), "15 | 15");
    m_conn->execute("insert into velor_ven.carga (codigo, nome) values (velor_ven.seq_carga.nextval, 'Seq')");
    EXPECT_EQ(printed("select codigo from velor_ven.carga where nome = 'Seq'"), "20");
    EXPECT_TRUE(failure("create sequence velor_ven.seq_carga").startsWith("ORA-00955"));
    m_conn->execute("drop sequence velor_ven.seq_carga");
    EXPECT_TRUE(failure("select velor_ven.seq_carga.nextval from dual").startsWith("ORA-02289"));
    m_conn->execute("create sequence velor_ven.seq_fim maxvalue 1");
    EXPECT_EQ(printed("select velor_ven.seq_fim.nextval from dual"), "1");
    EXPECT_TRUE(failure("select velor_ven.seq_fim.nextval from dual").startsWith("ORA-08004"));
}

TEST(SequenceStorage, ASequenceLastsWithTheDatabase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto next = [](db::Connection& c) {
        auto st = c.prepare("select velor_ven.seq_x.nextval from dual", {});
        EXPECT_TRUE(st->step());
        return st->value(0).toLongLong();
    };
    {
        auto c = db::Connection::open(dir.path(), {"velor", "velor_ven"}, true);
        c->execute("create table velor.t (x number)");  // a schema file without tables is refused at open
        c->execute("create sequence velor_ven.seq_x");
        EXPECT_EQ(next(*c), 1);
        EXPECT_EQ(next(*c), 2);
    }
    auto c = db::Connection::open(dir.path(), {"velor", "velor_ven"});
    EXPECT_EQ(next(*c), 3);
}

} // namespace
