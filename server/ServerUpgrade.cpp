// The server database's upgrade in place, one step per layout.

#include "server/ServerUpgrade.h"
#include "server/Internal.h"
#include "server/PgConnection.h"
#include "server/ServerDatabase.h"
#include "server/SqlScripts.h"

#include "db/server/ServerConnection.h"

#include <libpq-fe.h>

#include <stdexcept>

namespace server {

namespace {

[[noreturn]] void refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// One step: what a database of layout `from` needs to be of layout from + 1.
// The built-ins are not a step's business: every upgrade ends by making
// them anew.
struct Step {
    int from;
    const char* what;  // said to the user
    void (*run)(PgConnection& pg);
};

void toHostTypes(PgConnection& pg)
{
    pg.exec(sql::kUpgradeTo5);
}

// Each load's figures kept by the database, with the order summary's
// recompute made safe under concurrent writers as a new database has it.
void keptLoadFigures(PgConnection& pg)
{
    pg.exec(sql::kUpgradeTo7);
    pg.exec(sql::kKeptFigures);
}

// Layouts whose change is in the built-ins alone, which every upgrade makes
// anew.
void builtinsOnly(PgConnection&) {}

// In order; a new layout adds its step at the end.
const Step kSteps[] = {
    {4, "datas em timestamp(0), valores em numeric(p,s)", toHostTypes},
    {5, "números em textos calculados no próprio comando", builtinsOnly},
    {6, "figuras de cada romaneio mantidas pelo banco", keptLoadFigures},
};

// The layout the database records; 0 when it has no built-ins at all.
int recordedLayout(PgConnection& pg)
{
    const PgResult has = pg.exec("select 1 from pg_catalog.pg_proc p join pg_catalog.pg_namespace n "
                                 "on n.oid = p.pronamespace where n.nspname = 'velor_host' "
                                 "and p.proname = 'velor_layout_version'");
    if (has.rows() == 0)
        return pg.exec("select 1 from pg_catalog.pg_namespace where nspname = 'velor_host'").rows() > 0 ? 1 : 0;
    return pg.exec("select velor_host.velor_layout_version()").text(0, 0).toInt();
}

// The built-ins of this build in place of the database's own: they hold no
// rows of the system (only DUAL), and no table, view or index of the
// system's schemas depends on them once the steps are done.
void renewBuiltins(PgConnection& pg)
{
    pg.exec("drop schema velor_host cascade");
    pg.exec(db::serverBuiltinsSql().toUtf8());
    pg.exec("do $$ begin "
            "execute format('grant usage on schema velor_host to %I', velor.papel_mesas()); "
            "execute format('grant select on all tables in schema velor_host to %I', velor.papel_mesas()); "
            "end $$");
}

}  // namespace

void upgradeServerDatabase(const QString& uri, const std::function<void(const QString&)>& progress)
{
    const auto say = [&](const QString& line) {
        if (progress)
            progress(line);
    };
    PgConnection pg(uri, qEnvironmentVariable("VELOR_DB_PASSWORD"));
    if (pg.exec("select 1 from pg_catalog.pg_namespace where nspname = 'velor'").rows() == 0)
        refuse(QStringLiteral("O banco de dados %1 não contém os esquemas do sistema. Crie-os com velor init --db %2.")
                   .arg(displayName(uri), uri));
    pg.exec("begin");
    try {
        // Another upgrade of the same database waits here for this one,
        // and then finds the database current.
        pg.exec("select pg_catalog.pg_advisory_xact_lock(hashtext('velor_atualizar'))");
        const int found = recordedLayout(pg);
        const int current = db::kServerLayoutVersion;
        if (found > current)
            refuse(QStringLiteral("O banco de dados %1 foi criado por uma versão mais nova do sistema (estrutura %2; "
                                  "esta versão usa a %3). Use a versão mais nova; nada foi alterado.")
                       .arg(displayName(uri))
                       .arg(found)
                       .arg(current));
        if (found == current) {
            pg.exec("rollback");
            say(QStringLiteral("O banco de dados %1 já está na estrutura %2.").arg(displayName(uri)).arg(current));
            return;
        }
        if (found < kSteps[0].from)
            refuse(QStringLiteral("O banco de dados %1 tem a estrutura %2, anterior à primeira que se atualiza (%3). "
                                  "Crie o banco de novo com velor init em um banco vazio; nada foi alterado.")
                       .arg(displayName(uri))
                       .arg(found)
                       .arg(kSteps[0].from));
        // The objects' owner makes the new ones too, so that they belong
        // where the old ones did.
        const QString owner = pg.exec("select pg_catalog.pg_get_userbyid(nspowner) from pg_catalog.pg_namespace "
                                      "where nspname = 'velor'")
                                  .text(0, 0);
        const PgResult member = pg.exec("select pg_catalog.pg_has_role(session_user, $1, 'MEMBER')", {owner});
        if (member.text(0, 0) != QLatin1String("t"))
            refuse(QStringLiteral("O usuário %1 não administra o banco de dados %2: atualize-o com o usuário que o "
                                  "criou (membro de %3). Nada foi alterado.")
                       .arg(pg.sessionUser(), displayName(uri), owner));
        pg.exec("set local role " + pg.identifier(owner));
        for (const Step& step : kSteps) {
            if (step.from < found)
                continue;
            say(QStringLiteral("estrutura %1 para %2: %3")
                    .arg(step.from)
                    .arg(step.from + 1)
                    .arg(QString::fromUtf8(step.what)));
            step.run(pg);
        }
        say(QStringLiteral("funções do sistema da estrutura %1").arg(current));
        renewBuiltins(pg);
        analyzeSchemas(pg);
        pg.exec("commit");
    } catch (...) {
        // Leaves the database as it was: the transaction goes back whole.
        PQclear(PQexec(pg.raw(), "rollback"));
        throw;
    }
    say(QStringLiteral("O banco de dados %1 foi atualizado para a estrutura %2.")
            .arg(displayName(uri))
            .arg(db::kServerLayoutVersion));
}

}  // namespace server
