// Several connections on one database folder, and folders that are not
// whole databases.
#include "embedded/EmbeddedDatabase.h"

#include "db/embedded/SqliteConnection.h"
#include "db/engine/DatabaseError.h"

#include "../support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        embedded::createDatabase(folder(), 0);
    }
    QString folder() const { return m_dir.filePath("db"); }

    static void handOff(db::Connection& c, const QString& name, const QString& value, double order)
    {
        db::ParamValues p;
        p.set("n", {db::DataType::String, "*BDE*" + name});
        p.set("v", {db::DataType::String, value});
        p.set("o", {db::DataType::Float, order});
        c.execute("insert into velor.velor_session (name, c_value, n_value) values (:n, :v, :o)", p);
    }
    static QStringList rows(db::Connection& c)
    {
        auto st = c.prepare("select name, c_value from velor.velor_session where name like '*BDE*%' order by n_value", {});
        QStringList out;
        while (st->step())
            out << st->value(0).toString() + "=" + st->value(1).toString();
        return out;
    }

    QTemporaryDir m_dir;
};

// Two hosts on one database: each reads and consumes only the hand-off rows
// its own connection wrote.
TEST_F(SharedFolder, HandOffRowsArePrivateToTheirConnection)
{
    auto a = embedded::openDatabase(folder(), "VELOR", "");
    auto b = embedded::openDatabase(folder(), "VELOR", "");
    handOff(*a, "LANGUAGE", "3", 1);
    handOff(*a, "LANGUAGE", "3", 2);
    handOff(*a, "DEFAULT COMPANY", "7", 3);
    handOff(*b, "LANGUAGE", "2", 1);
    EXPECT_EQ(rows(*a), QStringList({"*BDE*LANGUAGE=3", "*BDE*LANGUAGE=3", "*BDE*DEFAULT COMPANY=7"}));
    EXPECT_EQ(rows(*b), QStringList({"*BDE*LANGUAGE=2"}));

    b->execute("delete velor.velor_session where name like '*BDE*%'");
    EXPECT_TRUE(rows(*b).isEmpty());
    EXPECT_EQ(rows(*a).size(), 3);
    a->execute("update velor.velor_session set c_value = '1' where name = '*BDE*DEFAULT COMPANY'");
    EXPECT_EQ(rows(*a).last(), "*BDE*DEFAULT COMPANY=1");

    // A later connection starts with none, whatever others left behind.
    auto c = embedded::openDatabase(folder(), "VELOR", "");
    EXPECT_TRUE(rows(*c).isEmpty());
    a->execute("delete velor.velor_session where name like '*BDE*%'");
    EXPECT_TRUE(rows(*a).isEmpty());
}

// A schema file that is empty, not a database or without a single table is
// refused when the folder is opened, not at the first statement.
TEST_F(SharedFolder, IncompleteSchemaFilesAreRefusedAtOpen)
{
    const struct {
        const char* what;
        QByteArray content;  // null: a valid database file without tables
        const char* message;
    } cases[] = {
        {"zero bytes", QByteArray(""), "está vazio"},
        {"not a database", QByteArray("isto não é um banco de dados, só texto comum. ").repeated(100), "velor_rh.db"},
        {"no tables", QByteArray(), "está vazio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QDir(folder()).filePath("velor_rh.db");
        ASSERT_TRUE(QFile::remove(file));
        if (c.content.isNull()) {
            auto empty = db::Connection::open(folder(), {"velor_rh"}, true);
            empty->exec("create table velor_rh.x(a); drop table velor_rh.x;");
        } else {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.content), c.content.size());
        }
        try {
            embedded::openDatabase(folder(), "VELOR", "");
            FAIL() << "opened";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
}

} // namespace
