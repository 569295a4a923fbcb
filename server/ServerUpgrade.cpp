// Upgrading a server database in place.

#include "server/ServerUpgrade.h"
#include "server/PgConnection.h"
#include "server/ServerDatabase.h"

#include "db/server/ServerConnection.h"
#include "db/server/ServerMessages.h"

#include <stdexcept>

namespace server {

void upgradeServerDatabase(const QString& uri, const std::function<void(const QString&)>& progress)
{
    checkUri(uri);
    PgConnection pg(uri, qEnvironmentVariable("VELOR_DB_PASSWORD"));
    const PgResult found = pg.exec("select to_regprocedure('velor_host.velor_layout_version()') is not null, "
                                   "to_regnamespace('velor') is not null");
    if (found.text(0, 1) != QLatin1String("t"))
        throw std::runtime_error(QStringLiteral("O banco de dados %1 não contém os esquemas do sistema. Crie-os com "
                                                "velor init --db %2.")
                                     .arg(displayName(uri), uri)
                                     .toStdString());
    // The first layout had no number.
    const int layout = found.text(0, 0) == QLatin1String("t")
                           ? pg.exec("select velor_host.velor_layout_version()").text(0, 0).toInt()
                           : 1;
    if (layout == db::kServerLayoutVersion) {
        if (progress)
            progress(QStringLiteral("o banco de dados já está na estrutura %1").arg(layout));
        return;
    }
    if (layout > db::kServerLayoutVersion)
        throw std::runtime_error(
            db::layoutMismatchMessage(displayName(uri), uri, layout, db::kServerLayoutVersion).toStdString());
    throw std::runtime_error(QStringLiteral("Esta versão do sistema não atualiza um banco de dados da estrutura %1.")
                                 .arg(layout)
                                 .toStdString());
}

}  // namespace server
