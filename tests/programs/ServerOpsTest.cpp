// Running a server for many desks, as its users meet it: TLS, the messages
// of a failed connection, backup and restore of a server database.
#include "../server/ServerScratch.h"

#include "db/server/ServerConnection.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ProgramRun.h"
#include "SameFiles.h"

#include <gtest/gtest.h>

namespace {

ProgramRun run(const QStringList& args, const QMap<QString, QString>& envChanges = {},
               const QString& program = VELOR_CLI)
{
    RunOptions options;
    options.env = envChanges;
    return runProgram(program, args, options);
}

// The test cluster's TLS authority, beside its login file.
QString authorityFile()
{
    return QFileInfo(qEnvironmentVariable("PGPASSFILE")).dir().filePath("ca.crt");
}

// The administrator's password, the last field of the cluster's login file.
QString adminPassword()
{
    return QString::fromUtf8(fileBytes(qEnvironmentVariable("PGPASSFILE"))).trimmed().section(u':', -1);
}

QString withQuery(const QString& uri, const QString& query)
{
    QUrl url(uri);
    url.setQuery(query);
    return url.toString();
}

QString withHost(const QString& uri, const QString& host, int port = -1)
{
    QUrl url(uri);
    url.setHost(host);
    if (port > 0)
        url.setPort(port);
    return url.toString();
}

// A loopback listening socket, or -1.
int listenLoopback(int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

// A loopback port that nothing listens on.
int closedPort()
{
    int port = 0;
    const int fd = listenLoopback(&port);
    ::close(fd);
    return port;
}

// A server that takes connections and refuses TLS: it answers a client's
// TLS request with "N", as a server with ssl = off does.
class NoTlsServer {
public:
    NoTlsServer() : m_fd(listenLoopback(&m_port))
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0)
                    continue;
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    continue;
                char request[8];
                if (::read(c, request, sizeof request) > 0) {
                    [[maybe_unused]] const ssize_t written = ::write(c, "N", 1);
                }
                ::close(c);
            }
        });
    }
    ~NoTlsServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_port = 0;
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class ServerOps : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new ScratchDatabase;
        if (!s_db->available())
            return;
        s_dir = new QTemporaryDir;
        const ProgramRun r = run({"init", "--db", s_db->uri(), "--demo", "200", "--semente", "77"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        delete s_db;
    }
    void SetUp() override
    {
        if (!s_db->available())
            GTEST_SKIP() << "no test server";
    }
    static QString path(const QString& name) { return s_dir->filePath(name); }
    static ScratchDatabase* s_db;
    static QTemporaryDir* s_dir;
};
ScratchDatabase* ServerOps::s_db = nullptr;
QTemporaryDir* ServerOps::s_dir = nullptr;

TEST_F(ServerOps, VerifyFullConnectsOverTls)
{
    const QString tls = withQuery(s_db->uri(), "sslmode=verify-full&sslrootcert=" + authorityFile());
    // The same settings from a service file, the login included: the
    // programs' default user must not replace the service's.
    const QUrl url(s_db->uri());
    QFile service(path("pg_service.conf"));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write(QString("[cargas]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\nsslmode=verify-full\nsslrootcert=%5\n")
                      .arg(url.host())
                      .arg(url.port())
                      .arg(s_db->name(), url.userName(), authorityFile())
                      .toUtf8());
    service.close();
    const QMap<QString, QString> serviceFile = {{"PGSERVICEFILE", service.fileName()}};
    for (const QString& uri : {tls, QString("postgresql:///?service=cargas")}) {
        const ProgramRun r = run({"sql", "--db", uri, "select count(*) from velor_ven.romaneio"}, serviceFile);
        ASSERT_EQ(r.code, 0) << uri.toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("COUNT(*)\n")) << r.out.toStdString();
    }
    const ProgramRun host = run({"--db", tls, "--biblioteca", VELOR_PLUGIN, "--verificar"}, {}, VELOR_HOST);
    EXPECT_EQ(host.code, 0) << host.err.toStdString();
    // The session is encrypted, and verified against the authority.
    server::PgConnection pg(tls, {});
    EXPECT_EQ(pg.exec("select ssl::text from pg_stat_ssl where pid = pg_backend_pid()").text(0, 0), "true");
}

// Each failure a desk can meet: Portuguese advice, the server's or libpq's
// words after it, exit code 1, from the command line and from the host.
TEST_F(ServerOps, EachConnectionFailureSaysWhatToDoInPortuguese)
{
    const QString role = QString("velor_t%1_sem_direito").arg(QCoreApplication::applicationPid());
    server::PgConnection cluster(testServerUri(), {});
    cluster.exec(QString("drop role if exists %1; create role %1 login password 'Certa-123'").arg(role).toUtf8());
    QUrl noRights(s_db->uri());
    noRights.setUserName(role);

    QFile open(path("pgpass-aberto"));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly) && open.write(fileBytes(qEnvironmentVariable("PGPASSFILE"))) > 0);
    open.close();
    ASSERT_TRUE(open.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther));
    NoTlsServer noTls;

    const struct {
        const char* name;
        QString uri;
        QMap<QString, QString> env;
        const char* advice;
        const char* detail;
    } cases[] = {
        {"server down",
         withHost(s_db->uri(), "127.0.0.1", closedPort()),
         {},
         "não está acessível",
         "Connection refused"},
        {"wrong password",
         s_db->uri(),
         {{"VELOR_DB_PASSWORD", "Errada-987"}},
         "recusou o usuário ou a senha",
         "password authentication failed"},
        {"login without rights",
         noRights.toString(),
         {{"VELOR_DB_PASSWORD", "Certa-123"}},
         "não tem direito",
         "permission denied"},
        {".pgpass open to others",
         s_db->uri(),
         {{"PGPASSFILE", open.fileName()}},
         "chmod 600",
         "has group or world access"},
        {"TLS refused",
         withQuery(withHost(s_db->uri(), "127.0.0.1", noTls.port()), "sslmode=require"),
         {},
         "não aceita conexões cifradas",
         "does not support SSL"},
        {"certificate for another name",
         withQuery(withHost(s_db->uri(), "velor.invalid"),
                   QString("hostaddr=127.0.0.1&sslmode=verify-full&sslrootcert=%1").arg(authorityFile())),
         {},
         "não é para o nome usado no endereço",
         "does not match host name"},
        {"unknown database", s_db->uri() + "_nenhum", {}, "não existe no servidor", "does not exist"},
    };
    for (const auto& c : cases) {
        const ProgramRun runs[] = {
            run({"sql", "--db", c.uri, "select 1 from dual"}, c.env),
            run({"--db", c.uri, "--biblioteca", VELOR_PLUGIN, "--verificar"}, c.env, VELOR_HOST),
        };
        for (const ProgramRun& r : runs) {
            EXPECT_EQ(r.code, 1) << c.name << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.advice)) << c.name << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.detail)) << c.name << ": " << r.err.toStdString();
            // libpq's own English warning does not reach the user beside ours.
            EXPECT_FALSE(r.err.contains("WARNING")) << c.name << ": " << r.err.toStdString();
            EXPECT_FALSE(r.err.contains("Errada-987") || r.err.contains("Certa-123")) << c.name;
        }
    }
    // A database of another layout: refused when opened, before any
    // statement fails on it.
    ScratchDatabase older;
    ASSERT_EQ(run({"init", "--db", older.uri()}).code, 0);
    older.connect().exec("create or replace function velor_host.velor_layout_version() returns integer "
                         "language sql as 'select 1'");
    const ProgramRun layoutRuns[] = {
        run({"sql", "--db", older.uri(), "select 1 from dual"}),
        run({"--db", older.uri(), "--biblioteca", VELOR_PLUGIN, "--verificar"}, {}, VELOR_HOST),
    };
    for (const ProgramRun& r : layoutRuns) {
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("foi criado por uma versão anterior do sistema")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("velor atualizar --db " + older.uri())) << r.err.toStdString();
    }

    // velor init connects by its own path and says the same.
    const ProgramRun init = run({"init", "--db", s_db->uri()}, {{"VELOR_DB_PASSWORD", "Errada-987"}});
    EXPECT_EQ(init.code, 1);
    EXPECT_TRUE(init.err.contains("recusou o usuário ou a senha")) << init.err.toStdString();
    cluster.exec(QString("drop role %1").arg(role).toUtf8());
}

// velor init is one transaction: killed before its commit it leaves
// nothing, and runs again. velor atualizar leaves a database of this
// build's layout as it is and refuses a newer one, as opening does.
TEST_F(ServerOps, AKilledInitLeavesNothingAndTheUpgradeKeepsTheCurrentLayout)
{
    ScratchDatabase db;
    const ProgramRun killed = run({"init", "--db", db.uri(), "--demo", "20"},
                                  {{"VELOR_TEST_STOP_AT", "init-servidor"}});
    ASSERT_TRUE(killed.killed) << killed.err.toStdString();
    const QString leftovers = QString("select (select count(*) from pg_namespace where nspname like 'velor%') + "
                                      "(select count(*) from pg_roles where rolname like '%1%')")
                                  .arg(db.name());
    EXPECT_EQ(db.connect().exec(leftovers.toUtf8()).text(0, 0), "0");
    const ProgramRun made = run({"init", "--db", db.uri(), "--demo", "20"});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();

    const ProgramRun current = run({"atualizar", "--db", db.uri()});
    EXPECT_EQ(current.code, 0) << current.err.toStdString();
    EXPECT_TRUE(current.err.contains(QString("já está na estrutura %1").arg(db::kServerLayoutVersion)))
        << current.err.toStdString();

    db.connect().exec(QString("create or replace function velor_host.velor_layout_version() returns integer "
                              "language sql as 'select %1'")
                          .arg(db::kServerLayoutVersion + 1)
                          .toUtf8());
    for (const QStringList& args :
         {QStringList{"atualizar", "--db", db.uri()}, QStringList{"sql", "--db", db.uri(), "select 1 from dual"}}) {
        const ProgramRun newer = run(args);
        EXPECT_EQ(newer.code, 1) << args.front().toStdString();
        EXPECT_TRUE(newer.err.contains("versão mais nova do sistema")) << newer.err.toStdString();
    }
}

TEST_F(ServerOps, BackupAndRestoreGiveByteIdenticalFilesAndRefuseAFullTarget)
{
    const QString archive = path("cargas.dump");
    const ProgramRun saved = run({"backup", "--db", s_db->uri(), archive});
    ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.err.contains("pg_dump")) << saved.err.toStdString();
    EXPECT_TRUE(fileBytes(archive).startsWith("PGDMP"));
    EXPECT_FALSE(QFile::permissions(archive) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // The password given to velor reaches pg_restore with no login file of
    // the user's at all.
    ScratchDatabase copy;
    const QMap<QString, QString> passwordOnly = {{"VELOR_DB_PASSWORD", adminPassword()},
                                                 {"PGPASSFILE", path("nenhum-pgpass")}};
    const ProgramRun restored = run({"restaurar", "--db", copy.uri(), archive}, passwordOnly);
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();

    expectSameFiles(s_db->uri(), copy.uri(), path(""), [](const QStringList& args) { return run(args); });

    // A database that holds the schemas (the copy now) is refused untouched;
    // so is a server archive given to a folder.
    auto pg = copy.connect();
    const char* summary = "select count(*) || '/' || sum(sequencial_romaneio) from velor_ven.romaneio";
    const QString before = pg.exec(summary).text(0, 0);
    const ProgramRun again = run({"restaurar", "--db", copy.uri(), archive});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("não está vazio")) << again.err.toStdString();
    EXPECT_EQ(pg.exec(summary).text(0, 0), before);
    const ProgramRun folder = run({"restaurar", "--db", path("pasta"), archive});
    EXPECT_EQ(folder.code, 1);
    EXPECT_TRUE(folder.err.contains("banco de servidor")) << folder.err.toStdString();
}

}  // namespace
