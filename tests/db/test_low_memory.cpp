// A connection that prefers low memory (an export's) reads the same rows as
// any other, also where a statement sorts and groups far more than its page
// cache holds.
#include "db/embedded/SqliteConnection.h"

#include "../support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every row of `sql`, each as its values joined by '|'.
QStringList rowsOf(db::Connection& conn, const QString& sql)
{
    QStringList rows;
    auto st = conn.prepare(sql, {});
    while (st->step()) {
        QStringList values;
        for (int i = 0; i < st->columnCount(); ++i)
            values << st->value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}

TEST(LowMemory, ASortAndAGroupingLargerThanTheCacheGiveTheSameRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        auto conn = db::Connection::open(dir.path(), {"velor"}, true);
        // About 8 MB of rows, several times the small page cache.
        conn->exec(
            QStringLiteral("create table velor.linha (id integer primary key, grupo integer, texto varchar2(400));"
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)"
                           " insert into velor.linha select i, i % 97, printf('%0400d', (i * 7919) % 20011) from n;"));
    }
    const QString sorted = QStringLiteral("select id, texto from velor.linha order by texto desc, id");
    const QString grouped = QStringLiteral(
        "select grupo, count(*), max(texto), sum(id) from velor.linha group by grupo order by max(texto), grupo");
    auto plain = db::Connection::open(dir.path(), {"velor"});
    auto low = db::Connection::open(dir.path(), {"velor"});
    low->preferLowMemory();
    for (const QString& sql : {sorted, grouped}) {
        const QStringList expected = rowsOf(*plain, sql);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(rowsOf(*low, sql), expected) << sql.toStdString();
    }
}

}  // namespace
