#include "core/LibraryConfig.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings file's password serves a database folder only: a server's
// comes from the environment or libpq's password files.
TEST(LibraryConfig, TheFilesPasswordIsNotUsedForAServer)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("velor_cargas.ini");
    qputenv("VELOR_CARGAS_CONFIG", file.toUtf8());
    for (const char* name : {"VELOR_DB_SERVER", "VELOR_DB_USER", "VELOR_DB_PASSWORD", "VELOR_ROLE_PASSWORD"})
        qunsetenv(name);
    const struct {
        const char* server;
        const char* envPassword;  // null: unset
        const char* expected;
    } cases[] = {
        {"/srv/velor/banco", nullptr, "DoArquivo"},
        {"postgresql://ana@servidor:5432/cargas", nullptr, ""},
        {"  POSTGRES://ana@servidor/cargas", nullptr, ""},
        {"postgresql://ana@servidor:5432/cargas", "DoAmbiente", "DoAmbiente"},
    };
    for (const auto& c : cases) {
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[Database]\nServer=") + c.server
                  + "\nUser=ana\nPassword=DoArquivo\nRolePassword=Papel\nTimeout=8\nStatementTimeout=-3\n");
        ini.close();
        if (c.envPassword)
            qputenv("VELOR_DB_PASSWORD", c.envPassword);
        else
            qunsetenv("VELOR_DB_PASSWORD");
        const core::LibraryConfig config = core::LibraryConfig::load();
        EXPECT_EQ(config.password, QString::fromUtf8(c.expected)) << c.server;
        EXPECT_EQ(config.rolePassword, "Papel") << c.server;
        EXPECT_EQ(config.timeoutSeconds, 8) << c.server;
        EXPECT_EQ(config.statementTimeoutSeconds, 0) << c.server;  // below zero: none
    }
    qunsetenv("VELOR_DB_PASSWORD");
    qunsetenv("VELOR_CARGAS_CONFIG");
}

}  // namespace
