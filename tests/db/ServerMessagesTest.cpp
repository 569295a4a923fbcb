// The advice given for each libpq failure text, including those the test
// cluster cannot produce on demand (a pg_hba.conf refusal, a missing
// authority file, a full server).
#include "db/server/ServerMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ServerMessages, EachLibpqFailureGetsItsAdviceCodeAndWords)
{
    const struct {
        const char* libpq;
        int code;
        const char* advice;
    } cases[] = {
        {"connection to server at \"10.0.0.9\", port 5432 failed: Connection refused\n\tIs the server running on that "
         "host and accepting TCP/IP connections?",
         12541, "não está acessível"},
        {"could not translate host name \"servidor\" to address: Name or service not known", 12541,
         "não está acessível"},
        {"timeout expired", 12541, "não está acessível"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  password authentication failed for user "
         "\"ana\"",
         1017, "recusou o usuário ou a senha"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: fe_sendauth: no password supplied", 1017,
         "nenhuma senha"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  role \"ana\" does not exist", 1017,
         "o usuário não existe"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  no pg_hba.conf entry for host \"10.0.0.7\", "
         "user \"ana\", database \"cargas\", SSL encryption",
         1017, "linha hostssl"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  pg_hba.conf rejects connection for host "
         "\"10.0.0.7\", user \"ana\", database \"cargas\", no encryption",
         1017, "linha hostssl"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  permission denied for database \"cargas\"\n"
         "DETAIL:  User does not have CONNECT privilege.",
         1031, "não tem direito"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  database \"cargaz\" does not exist", 12514,
         "não existe no servidor"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: server does not support SSL, but SSL was required",
         29024, "não aceita conexões cifradas"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: server certificate for \"localhost\" does not match "
         "host name \"servidor\"",
         29024, "não é para o nome usado"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: root certificate file "
         "\"/home/ana/.postgresql/root.crt\" "
         "does not exist\nEither provide the file or change sslmode to disable server certificate verification.",
         29024, "autoridade certificadora"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: SSL error: certificate verify failed", 29024,
         "autoridade certificadora"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  sorry, too many clients already", 20,
         "todas as conexões ocupadas"},
    };
    for (const auto& c : cases) {
        const db::DatabaseError e = db::connectFailure(QString::fromUtf8(c.libpq), "servidor:5432/cargas");
        EXPECT_EQ(e.code(), c.code) << c.libpq;
        EXPECT_TRUE(e.message().startsWith(QString("ORA-%1: ").arg(c.code, 5, 10, QChar('0'))))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(c.advice)) << e.message().toStdString();
        // The server's words follow on one line, each line of them once.
        EXPECT_TRUE(e.message().endsWith(u')')) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u'\n')) << e.message().toStdString();
    }
    const db::DatabaseError twice = db::connectFailure(
        "connection to server at \"h\", port 1 failed: FATAL:  password authentication failed\n"
        "connection to server at \"h\", port 1 failed: FATAL:  password authentication failed\n",
        "h");
    EXPECT_EQ(twice.message().count("password authentication failed"), 1) << twice.message().toStdString();
}

TEST(ServerMessages, APasswordFileOpenToOthersIsNamedOnlyWhenLibpqWouldReadIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("pgpass");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("*:*:*:*:x\n") > 0);
    f.close();
    const QString uri = "postgresql://ana@servidor/cargas?passfile=" + file;
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    EXPECT_TRUE(db::openPasswordFileProblem(uri, {}).contains("chmod 600 " + file));
    // A password given some other way: libpq does not read the file.
    EXPECT_TRUE(db::openPasswordFileProblem(uri, "dada").isEmpty());
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_TRUE(db::openPasswordFileProblem(uri, {}).isEmpty());
    EXPECT_TRUE(db::openPasswordFileProblem("postgresql://ana@servidor/cargas?passfile=" + dir.filePath("nenhum"), {})
                    .isEmpty());
}

}  // namespace
