// The layout number of a database folder and the steps that upgrade it.

#include "embedded/Upgrade.h"
#include "embedded/Backup.h"
#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"
#include "embedded/Layout.h"
#include "embedded/StopPoint.h"

#include "db/embedded/SqliteConnection.h"
#include "db/server/ServerMessages.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <iterator>
#include <stdexcept>

namespace embedded {

namespace {

struct Step {
    int from;          // the layout the step starts from; it ends at from + 1
    const char* what;  // for the progress line
    void (*apply)(db::SqliteConnection& conn);
};

// Layout 1 had no number: the step only records it.
void recordNumber(db::SqliteConnection&) {}


const Step kSteps[] = {
    {1, "o número da estrutura passa a ser gravado na pasta", recordNumber},
    // Each load's figures kept (with the per-order summary they read,
    // should the folder lack it).
    {2, "figuras de cada romaneio mantidas pelo banco", keepForSpeed},
};
static_assert(int(std::size(kSteps)) == kEmbeddedLayoutVersion - 1, "one step to each layout after the first");

QString backupBeside(const QString& folder, int layout)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return clean + QStringLiteral(".estrutura-%1.velorbkp").arg(layout);
}

}  // namespace

int recordedLayout(sqlite3* db)
{
    RawStatement st(db, "pragma velor.user_version");
    const int recorded = st.step() ? st.column(0).toInt() : 0;
    return recorded > 0 ? recorded : 1;
}

void recordLayout(sqlite3* db, int layout)
{
    execRaw(db, QStringLiteral("pragma velor.user_version = %1").arg(layout).toUtf8().constData());
}

void upgradeDatabase(const QString& folder, const QString& user, const QString& password,
                     const std::function<void(const QString&)>& progress)
{
    auto say = [&](const QString& line) {
        if (progress)
            progress(line);
    };
    if (folder.trimmed().isEmpty())
        throw std::runtime_error(QStringLiteral("Informe a pasta do banco de dados.").toStdString());
    int layout = 0;
    {
        auto conn = openFolder(folder, user, password);
        layout = recordedLayout(conn->raw());
    }
    if (layout == kEmbeddedLayoutVersion) {
        say(QStringLiteral("o banco de dados já está na estrutura %1").arg(layout));
        return;
    }
    if (layout > kEmbeddedLayoutVersion)
        throw std::runtime_error(
            db::layoutMismatchMessage(QDir::toNativeSeparators(folder), folder, layout, kEmbeddedLayoutVersion)
                .toStdString());
    // The copy of the folder as it is now, replaced only once complete: a
    // run stopped before the first step writes it again from the same rows.
    const QString archive = backupBeside(folder, layout);
    backupDatabase(folder, user, password, archive,
                   [&](const QString& line) { say(QStringLiteral("cópia de segurança: %1").arg(line)); });
    say(QStringLiteral("cópia de segurança da estrutura %1 gravada em %2")
            .arg(layout)
            .arg(QDir::toNativeSeparators(archive)));

    auto conn = openFolder(folder, user, password);
    sqlite3* raw = conn->raw();
    for (const Step& step : kSteps) {
        if (step.from < layout)
            continue;
        say(QStringLiteral("estrutura %1 → %2: %3")
                .arg(step.from)
                .arg(step.from + 1)
                .arg(QString::fromUtf8(step.what)));
        // One transaction over every schema file (their journals tie them
        // together): a stop leaves the step undone, never half done.
        execRaw(raw, "begin immediate");
        try {
            step.apply(*conn);
            recordLayout(raw, step.from + 1);
            stopPoint("atualizar-passo");
            execRaw(raw, "commit");
        } catch (...) {
            sqlite3_exec(raw, "rollback", nullptr, nullptr, nullptr);
            throw;
        }
        layout = step.from + 1;
    }
    say(QStringLiteral("o banco de dados está na estrutura %1").arg(layout));
}

}  // namespace embedded
