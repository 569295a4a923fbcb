/*
 * Exercises db::Query and the connection's execute path against a three-row velor_ven.carga table
 * that each fixture creates in its SetUp. The QueryTest cases are parameterized and run through
 * EngineTest; EmbeddedQueryTest uses EngineFixture directly for cases that register C++ procedures
 * and role checks on the embedded engine. The cases cover parameter binding, field naming and
 * typing, navigation, forward-only reading, cached edits, one-statement texts, block atomicity and
 * masking of passwords in errors. The two ServerSessions cases run only when VELOR_TEST_SERVER is
 * set, and each opens its own scratch server database.
 */
#include "EngineFixture.h"

#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"

#include <functional>

namespace {

// Three rows, the third with NULL weight and date, so null handling and ordering by codigo (1, 2,
// 3) can be checked. Dates are day counts: 46371.5 carries half a day, which the field test reads
// back as 12:00:00.
const char* const kCargas = "CREATE TABLE velor_ven.carga(codigo INTEGER PRIMARY KEY, nome VARCHAR2(40), "
                           "peso REAL, data DATE);"
                           "INSERT INTO velor_ven.carga VALUES(1, 'Frango', 10.5, 46371.5), (2, 'Boi', 20, 46372),"
                           "(3, 'Suíno', NULL, NULL);";

class QueryTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs before createTables, which runs kCargas on the fixture's connection.
        EngineTest::SetUp();
        createTables(kCargas);
    }
};
// Instantiates the TEST_P cases of QueryTest; onServer() inside a case tells which engine that run
// uses.
VELOR_ON_EACH_ENGINE(QueryTest);

// Routines and role checks written in C++: the embedded engine's own.
class EmbeddedQueryTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // Same table as QueryTest, but on the embedded engine only, whose registerProcedure and
        // setRoleCheck the cases below use.
        createTables(kCargas);
    }
};

// :cod and :COD count as one parameter, so paramCount is 1 and one setAsFloat(2) fills both
// places.
TEST_P(QueryTest, NamedParametersBindOnceAndMatchWithoutCase)
{
    db::Query q;
    q.sql().add("select codigo from velor_ven.carga");
    // With :cod NULL, nvl yields 0 and decode returns codigo itself, so every row matches; with a
    // value, codigo is compared with it, so 2 selects one row.
    q.sql().add("where codigo = decode(nvl(:cod, 0), 0, codigo, :COD) order by codigo");
    ASSERT_EQ(q.paramCount(), 1);
    q.paramByName("Cod").setAsFloat(2);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("codigo").asInteger(), 2);

    // Changing the text closes the query and keeps the value by name.
    q.sql().add("");
    EXPECT_FALSE(q.active());
    EXPECT_DOUBLE_EQ(q.paramByName("cod").value().toDouble(), 2.0);

    q.paramByName("cod").setAsString("");  // empty text is NULL: every load
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
}

// Opening with :x never assigned throws, and the error carries the statement text, so the unbound
// marker can be found in it.
TEST_P(QueryTest, UnassignedParameterIsAnErrorWithTheStatement)
{
    db::Query q;
    q.sql().add("select * from velor_ven.carga where codigo = :x");
    try {
        q.open();
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.sql().contains(":x"));
    }
}

// Unquoted names come back upper case, for c.* and for the aliases apelido and dobro alike, while
// the quoted alias "Dia" keeps its case.
TEST_P(QueryTest, FieldsAreTypedAndNamedAsTheHostReturnsThem)
{
    db::Query q;
    q.sql().add("select c.*, nome apelido, trunc(data) \"Dia\", peso * 2 dobro from velor_ven.carga c order by 1");
    q.open();
    EXPECT_EQ(q.fieldNames(), QStringList({"CODIGO", "NOME", "PESO", "DATA", "APELIDO", "Dia", "DOBRO"}));
    EXPECT_EQ(q.fieldByName("data").dataType(), db::DataType::DateTime);
    EXPECT_EQ(q.fieldByName("DATA").asString(), "15/12/2026 12:00:00");
    // The text form of a float uses a comma as the decimal separator.
    EXPECT_EQ(q.fieldByName("peso").asString(), "10,5");
    EXPECT_DOUBLE_EQ(q.fieldByName("dobro").asFloat(), 21.0);
    q.last();
    EXPECT_TRUE(q.fieldByName("peso").isNull());
    // A NULL field still reads 0.0 through asFloat; only isNull tells it apart from a real zero.
    EXPECT_EQ(q.fieldByName("peso").asFloat(), 0.0);
    EXPECT_EQ(q.fieldByName("nome").asString(), "Suíno");
    // An unknown name throws from fieldByName; findField, used below, returns a pointer instead.
    EXPECT_THROW(q.fieldByName("nada"), db::DatabaseError);
    // Names match without regard to case; of two alike, the first answers.
    EXPECT_EQ(q.fieldByName("dIA").fieldName(), "Dia");
    // APELIDO is the fifth column, so its field is index 4.
    EXPECT_EQ(q.findField("Apelido"), &q.field(4));
    db::Query twice;
    // Two columns answer to nome: the real column and the alias of codigo; the lookup gives index
    // 0.
    twice.sql().add("select nome, codigo nome from velor_ven.carga order by codigo");
    twice.open();
    EXPECT_EQ(twice.fieldByName("Nome").index(), 0);
    twice.close();
    EXPECT_EQ(twice.findField("nome"), nullptr);  // a closed query has no fields
}

// Open lands on row 1 with bof set; a next from the last row sets eof and leaves row 3 current,
// and a prior on row 1 only sets bof.
TEST_P(QueryTest, NavigationAndBookmarks)
{
    db::Query q;
    q.sql().add("select codigo from velor_ven.carga order by codigo");
    q.open();
    EXPECT_TRUE(q.bof());
    q.next();
    const auto mark = q.bookmark();
    q.next();
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.field(0).asInteger(), 3);
    q.gotoBookmark(mark);
    EXPECT_EQ(q.field(0).asInteger(), 2);
    q.prior();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.field(0).asInteger(), 1);
    // Bookmark 7 names no row of the three, so the jump throws.
    EXPECT_THROW(q.gotoBookmark(7), db::DatabaseError);

    db::Query empty;
    empty.sql().add("select codigo from velor_ven.carga where 1 = 0");
    empty.open();
    // On an empty result eof and bof are true together.
    EXPECT_TRUE(empty.eof() && empty.bof() && empty.isEmpty());
    EXPECT_EQ(empty.recordCount(), 0);
}

// Row numbers are zero-based: the last of three rows is recNo 2, which is where the forward-only
// query ends.
TEST_P(QueryTest, ForwardOnlyReadingGivesTheSameRowsKeepingOnlyTheNewest)
{
    const char* const sql = "select codigo, nome, peso, data from velor_ven.carga order by codigo";
    db::Query held;
    held.sql().add(sql);
    held.open();
    db::Query forward;
    // The mode is set before open; switching it off later closes the query, as checked at the end.
    forward.setUniDirectional(true);
    forward.sql().add(sql);
    forward.open();
    ASSERT_EQ(forward.fieldNames(), held.fieldNames());
    // Both queries advance together; forward must not reach eof before held does.
    for (; !held.eof(); held.next(), forward.next()) {
        ASSERT_FALSE(forward.eof());
        for (int c = 0; c < held.fieldCount(); ++c) {
            EXPECT_EQ(forward.field(c).value(), held.field(c).value()) << held.recNo() << "," << c;
            EXPECT_EQ(forward.field(c).dataType(), held.field(c).dataType());
        }
        EXPECT_EQ(forward.recNo(), held.recNo());
    }
    EXPECT_TRUE(forward.eof());
    EXPECT_EQ(forward.field(0).asInteger(), 3);  // the last row stays current
    EXPECT_EQ(forward.fetchedCount(), 3);

    // Nothing goes back to a row already let go; the kept row is still reachable.
    const struct {
        const char* what;
        std::function<void(db::Query&)> move;
    } back[] = {
        {"prior", [](db::Query& q) { q.prior(); }},
        {"first", [](db::Query& q) { q.first(); }},
        {"bookmark", [](db::Query& q) { q.gotoBookmark(0); }},
        {"row number", [](db::Query& q) { q.setRecNo(1); }},
        {"value of a passed row", [](db::Query& q) { q.valueAt(0, 0); }},
    };
    for (const auto& b : back) {
        EXPECT_THROW(b.move(forward), db::DatabaseError) << b.what;
        EXPECT_EQ(forward.recNo(), 2) << b.what;
    }
    // Moving to the kept row's own number is allowed, and valueAt(2, 1) reads its nome column.
    forward.setRecNo(2);
    EXPECT_EQ(forward.valueAt(2, 1).toString(), QStringLiteral("Suíno"));

    // Reopened, it reads from the start again; switched off, it holds every row.
    forward.close();
    // Reopening restarts the fetch at the first row.
    forward.open();
    EXPECT_EQ(forward.field(0).asInteger(), 1);
    EXPECT_EQ(forward.recordCount(), 3);
    // Switching the mode closes an active query, as a change of text does.
    forward.setUniDirectional(false);
    EXPECT_FALSE(forward.active());
    forward.open();
    forward.last();
    // Going last and then back to first works only because every row is held again.
    forward.first();
    EXPECT_EQ(forward.field(0).asInteger(), 1);
}

// Edits need cached updates. With them, post changes only the in-memory row 2: row 1 still reads
// SEL 0 and the table still has its 3 rows.
TEST_P(QueryTest, CachedUpdatesStayInMemory)
{
    db::Query q;
    q.sql().add("select codigo, 0 sel from velor_ven.carga order by codigo");
    q.open();
    EXPECT_THROW(q.edit(), db::DatabaseError);  // not editable without cached updates
    q.close();
    // Cached updates are switched on while closed, then the query is reopened.
    q.setCachedUpdates(true);
    q.open();
    q.next();
    q.edit();
    q.fieldByName("SEL").setValue(1);
    q.post();
    q.first();
    EXPECT_EQ(q.fieldByName("SEL").asInteger(), 0);
    q.next();
    EXPECT_EQ(q.fieldByName("SEL").asInteger(), 1);
    EXPECT_EQ(scalar("select count(*) from velor_ven.carga").toInt(), 3);  // nothing written
}

// A text holding two statements is refused before anything runs, so the delete never removes a
// row.
TEST_P(QueryTest, OneStatementPerCallNeverMore)
{
    db::Query q;
    q.sql().add("select 1 from dual; delete from velor_ven.carga");
    EXPECT_THROW(q.open(), db::DatabaseError);
    EXPECT_EQ(scalar("select count(*) from velor_ven.carga").toInt(), 3);
}

// The block binds :a in three places, calls GUARDA with 1, 1 + 1 and 'x', then deletes row 1,
// leaving 2 rows.
TEST_F(EmbeddedQueryTest, BlocksCallProceduresAndRunDmlAtomically)
{
    QVariantList seen;
    // Both procedures are registered upper case; the first block calls GUARDA in lower case and
    // still reaches it.
    embedded().registerProcedure("VELOR.PKG_TESTE.GUARDA", [&](db::Connection&, const QVariantList& a) { seen = a; });
    embedded().registerProcedure("VELOR.PKG_TESTE.FALHA", [](db::Connection&, const QVariantList&) {
        throw db::DatabaseError("ORA-20100: CTB_ONLINE - falhou");
    });
    db::Query q;
    q.sql().add("BEGIN velor.pkg_teste.guarda(:a, :a + 1, 'x'); DELETE velor_ven.carga WHERE codigo = :a; END;");
    q.paramByName("a").setAsFloat(1);
    q.execSQL();
    EXPECT_EQ(seen, QVariantList({1.0, 2.0, "x"}));
    EXPECT_EQ(scalar("select count(*) from velor_ven.carga").toInt(), 2);

    db::Query bad;
    // The DELETE without WHERE runs first, then FALHA throws. The error keeps the procedure's
    // message and the statement text, and the count of 2 shows the delete was undone with it.
    bad.sql().setText("BEGIN DELETE velor_ven.carga; VELOR.PKG_TESTE.FALHA; END;");
    try {
        bad.execSQL();
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("CTB_ONLINE"));
        EXPECT_TRUE(e.sql().contains("FALHA"));
    }
    EXPECT_EQ(scalar("select count(*) from velor_ven.carga").toInt(), 2);  // rolled back whole

    db::Query unknown;
    unknown.sql().add("BEGIN VELOR.NAO_EXISTE; END;");
    // Calling a procedure that was never registered is an error.
    EXPECT_THROW(unknown.execSQL(), db::DatabaseError);
}

TEST_F(EmbeddedQueryTest, SetRoleIsCheckedAndItsPasswordNeverShown)
{
    // Only VELOR_USER with password certa passes. A wrong password fails without showing it in the
    // statement copy or in what(); the right one adds the role to the connection state.
    embedded().setRoleCheck([](db::Connection&, const QString& role, const QString& pwd) {
        if (role != "VELOR_USER" || pwd != "certa")
            throw db::DatabaseError("ORA-01979: missing or invalid password for role");
    });
    db::Query q;
    q.sql().add("SET ROLE VELOR_USER IDENTIFIED BY errada");
    try {
        q.execSQL();
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_FALSE(e.sql().contains("errada"));
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("errada"));
    }
    // clear before add replaces the text instead of appending to it.
    q.sql().clear();
    q.sql().add("SET ROLE VELOR_USER IDENTIFIED BY certa");
    q.execSQL();
    EXPECT_TRUE(m_conn->state().roles.contains("VELOR_USER"));
}

TEST_P(QueryTest, PasswordsNeverShowInErrorsOrStatementCopies)
{
    // The server checks the role's password itself.
    if (!onServer())
        embedded().setRoleCheck([](db::Connection&, const QString&, const QString&) {
            // On the embedded engine every role check fails, so each statement below ends in an
            // error.
            throw db::DatabaseError("ORA-01979: missing or invalid password for role");
        });
    // The password appears in a block, with a dotted suffix, quoted, and after identified by in a
    // plain select. It and the suffix must be absent from the message, the statement copy and
    // what().
    for (const char* sql : {"BEGIN SET ROLE VELOR_USER IDENTIFIED BY Segredo123; END;",
                            "SET ROLE VELOR_USER IDENTIFIED BY Segredo123.2024",
                            "BEGIN NULL; SET ROLE VELOR_USER IDENTIFIED BY \"Segredo123\"",
                            "select 1 from dual identified by Segredo123"}) {
        SCOPED_TRACE(sql);
        db::Query q;
        q.sql().add(sql);
        try {
            q.execSQL();
            FAIL();
        } catch (const db::DatabaseError& e) {
            EXPECT_FALSE(e.message().contains("Segredo")) << e.message().toStdString();
            EXPECT_FALSE(e.sql().contains("Segredo")) << e.sql().toStdString();
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains("Segredo"));
            EXPECT_FALSE(e.sql().contains("2024"));
        }
    }
    // Whoever raises the error, the copy is masked.
    const db::DatabaseError e("near \"Segredo123\": syntax error", "SET ROLE R IDENTIFIED BY Segredo123");
    // The same word is replaced by eight asterisks in the message too, here inside quotes.
    EXPECT_EQ(e.message(), "near \"********\": syntax error");
    EXPECT_EQ(e.sql(), "SET ROLE R IDENTIFIED BY ********");
}

// Only :name is a parameter. Any other marker the embedded engine would take
// is refused instead of running with NULL, in blocks too.
TEST_P(QueryTest, OnlyColonNamesAreParameters)
{
    // Each statement uses $name, ?, @name or ?N, alone, mixed with :n, or in a block. The error
    // must be ORA-00911 and must name :name.
    for (const char* sql : {"update velor_ven.carga set nome = $novo", "update velor_ven.carga set nome = ?",
                            "update velor_ven.carga set nome = @x", "update velor_ven.carga set nome = ?2",
                            "update velor_ven.carga set nome = :n where codigo = ?1",
                            "BEGIN update velor_ven.carga set nome = $novo; END;",
                            "BEGIN velor.pkg_teste.guarda(?); END;"}) {
        SCOPED_TRACE(sql);
        db::Query q;
        q.sql().add(sql);
        // Only the mixed statement has :n, and it gets a value, so its failure can come only from
        // ?1.
        if (db::Param* p = q.findParam("n"))
            p->setAsString("x");
        try {
            q.execSQL();
            FAIL();
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith("ORA-00911")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(":name"));
        }
    }
    // No update ran, so no nome became NULL.
    EXPECT_EQ(scalar("select count(*) from velor_ven.carga where nome is null").toInt(), 0);
    // In literals, quoted names and comments the characters are ordinary.
    EXPECT_EQ(scalar("select count(*) as \"a$?\" from velor_ven.carga where nome <> '$x ? @y' /* ? */ -- $z").toInt(), 3);
}

TEST_P(QueryTest, ABlockRunsWholeOrNotAtAll)
{
    // Deletes row 1 and sets peso on the 2 rows left.
    m_conn->execute("BEGIN DELETE velor_ven.carga WHERE codigo = 1; UPDATE velor_ven.carga SET peso = 1; END;");
    EXPECT_EQ(scalar("select count(*) from velor_ven.carga where peso = 1").toInt(), 2);
    try {
        m_conn->execute("BEGIN\n  DELETE velor_ven.carga WHERE codigo = 2;\n"
                        "  INSERT INTO velor_ven.carga (codigo) VALUES (3);\nEND;");
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-00001")) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith("ORA-06512: at line 3")) << e.message().toStdString();
    }
    EXPECT_EQ(scalar("select count(*) from velor_ven.carga").toInt(), 2);  // the delete went back too
}

TEST_P(QueryTest, DatesBindAsDayCounts)
{
    db::Query q;
    q.sql().add("select count(*) from velor_ven.carga where trunc(data) between :ini and :fim");
    // Both ends are day 46371. trunc drops the half day of row 1's 46371.5, so only row 1 falls in
    // the range; row 2 is 46372 and row 3 is NULL.
    q.paramByName("ini").setAsDateTime(46371);
    q.paramByName("fim").setAsDateTime(46371);
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 1);
}

// Two sessions of one server database: a read never waits for another
// session's uncommitted write and sees its work once committed.
TEST(ServerSessions, ReadsNeverWaitForAnotherSessionsWrites)
{
    // Without VELOR_TEST_SERVER the case returns, which gtest counts as a pass.
    if (qEnvironmentVariableIsEmpty("VELOR_TEST_SERVER"))
        return;  // the embedded engine has one session per folder lock; see the embedded tests
    // The scratch database holds the two schemas; writer and reader are separate sessions of it.
    ScratchServerDatabase scratch({"velor", "velor_ven"});
    auto writer = db::openServerConnection(scratch.uri(), {}, {}, {"velor", "velor_ven"});
    auto reader = db::openServerConnection(scratch.uri(), {}, {}, {"velor", "velor_ven"});
    writer->exec("CREATE TABLE velor_ven.carga(codigo bigint PRIMARY KEY, nome varchar(40));"
                 "INSERT INTO velor_ven.carga VALUES (1, 'Frango')");
    reader->exec("SET statement_timeout = '5s'");  // a read that waited would fail here, not hang
    auto nome = [&] {
        auto st = reader->prepare("select nome from velor_ven.carga where codigo = 1", {});
        EXPECT_TRUE(st->step());
        return st->value(0).toString();
    };
    // BEGIN leaves the update uncommitted, so the reader must still see Frango, and within the 5 s
    // limit.
    writer->exec("BEGIN; UPDATE velor_ven.carga SET nome = 'Boi' WHERE codigo = 1");
    EXPECT_EQ(nome(), "Frango");
    writer->exec("COMMIT");
    EXPECT_EQ(nome(), "Boi");
}

// SET ROLE ... IDENTIFIED BY on the server: the server checks the role's
// password; a wrong one is the host's ORA-01979 and never shows.
TEST(ServerSessions, SetRoleChecksThePasswordOnTheServer)
{
    if (qEnvironmentVariableIsEmpty("VELOR_TEST_SERVER"))
        return;  // the embedded engine's role check has its own case above
    ScratchServerDatabase scratch({"velor"});
    // The process id makes the role name unique to this run; the script below drops the role first
    // if it already exists.
    const QString role = QStringLiteral("velor_test_papel_%1").arg(QCoreApplication::applicationPid());
    auto admin = db::openServerConnection(scratch.uri());
    admin->exec(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'Certa123'").arg(role));
    {
        auto conn = db::openServerConnection(scratch.uri(), {}, {}, {"velor"});
        try {
            // SET ROLE names the role upper case, while the server reports it lower case, as
            // current_user shows below.
            conn->execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY Errada99").arg(role.toUpper()));
            FAIL();
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith("ORA-01979")) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains("Errada99"));
            EXPECT_FALSE(e.sql().contains("Errada99"));
        }
        conn->execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY Certa123").arg(role.toUpper()));
        EXPECT_TRUE(conn->state().roles.contains(role.toUpper()));
        auto st = conn->prepare("select current_user from dual", {});
        ASSERT_TRUE(st->step());
        EXPECT_EQ(st->value(0).toString(), role);
    }
    // The role is dropped only after the inner connection has closed at the end of the block.
    admin->exec(QStringLiteral("DROP ROLE %1").arg(role));
}

} // namespace
