// Writers that read what they change, at once on one database: each
// statement sees the others' work, as the host's database gives it, on both
// engines.
#include "ServerScratch.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "embedded/EmbeddedDatabase.h"
#include "server/Databases.h"
#include "server/ServerDatabase.h"

#include "../support/QtPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

QVariant dias(db::Connection& c)
{
    auto st = c.prepare("select dias_historico_carga from velor.config_velor", {});
    EXPECT_TRUE(st->step());
    return st->value(0);
}

// Three writers, sixty read-modify-write statements each, every one
// autocommit; and a reader beside them that never waits.
void writeAtOnce(const QString& database)
{
    auto first = server::openAnyDatabase(database, "VELOR", {});
    first->execute("update velor.config_velor set dias_historico_carga = 0");
    std::vector<std::thread> writers;
    std::vector<QString> failures(3);
    for (int w = 0; w < 3; ++w)
        writers.emplace_back([&, w] {
            try {
                auto conn = server::openAnyDatabase(database, "VELOR", {});
                for (int i = 0; i < 60; ++i)
                    conn->execute("update velor.config_velor set dias_historico_carga = "
                                  "(select c.dias_historico_carga from velor.config_velor c) + 1");
            } catch (const std::exception& e) {
                failures[w] = QString::fromUtf8(e.what());
            }
        });
    for (int i = 0; i < 20; ++i)
        EXPECT_GE(dias(*first).toLongLong(), 0);
    for (auto& t : writers)
        t.join();
    for (const QString& f : failures)
        EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(dias(*first).toLongLong(), 180);
}

TEST(Consistency, ReadModifyWriteWritersEndAtTheHostsFigureOnTheEmbeddedEngine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    embedded::createDatabase(dir.filePath("db"), 0);
    writeAtOnce(dir.filePath("db"));
}

TEST(Consistency, ReadModifyWriteWritersEndAtTheHostsFigureOnTheServer)
{
    ScratchDatabase scratch;
    if (!scratch.available())
        return;
    server::createDatabase(scratch.uri(), 0);
    writeAtOnce(scratch.uri());
}

}  // namespace
