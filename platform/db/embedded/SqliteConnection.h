#pragma once

#include "db/engine/Connection.h"
#include "db/engine/EngineApi.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

struct EmbeddedWait;

// Stored routines of the embedded engine. A function may be called inside
// any statement; a procedure only as a call inside an anonymous block.
// Arguments arrive in call order. Raising a DatabaseError fails the calling
// statement.
using FunctionFn = std::function<QVariant(SqliteConnection&, const QVariantList& args)>;
using ProcedureFn = std::function<void(SqliteConnection&, const QVariantList& args)>;
// Checks "SET ROLE role IDENTIFIED BY password"; throws DatabaseError to refuse.
using RoleCheckFn = std::function<void(SqliteConnection&, const QString& role, const QString& password)>;

// A prepared statement of the embedded engine. Finalized when destroyed.
class VELOR_ENGINE_API SqliteStatement final : public Statement {
public:
    SqliteStatement(SqliteConnection& conn, sqlite3_stmt* stmt, QString sql, QSet<QString> quotedNames = {});
    // What the statement's own text tells of its result columns (one per
    // column: a date kind and a host name for unaliased expressions) and
    // the ROWNUM counters it owns.
    void setResultHints(std::vector<DataType> types, QStringList names, QList<int> rownumCounters);
    ~SqliteStatement() override;

    bool step() override;
    int columnCount() const override;
    QString columnName(int i) const override;
    DataType declaredType(int i) const override;
    QVariant value(int i) const override;
    DataType valueType(int i) const override;

private:
    // The texts a column gave lately, handed out again shared: a result's
    // texts repeat (a company's city, a carrier, a month) and each new
    // string is an allocation and a conversion from UTF-8. A column whose
    // texts seldom repeat stops looking.
    struct RecentTexts {
        std::array<std::pair<QByteArray, QString>, 4> entries;
        int next = 0;
        int looked = 0;
        int found = 0;
    };
    QVariant text(int i) const;

    SqliteConnection& m_conn;
    sqlite3_stmt* m_stmt;
    mutable std::vector<RecentTexts> m_recentTexts;
    QSet<QString> m_quotedNames;
    std::vector<DataType> m_hintTypes;
    QStringList m_hintNames;
    QList<int> m_rownumCounters;
};

// One open connection of the embedded engine: a main in-memory database with
// one attached database per schema.
class VELOR_ENGINE_API SqliteConnection final : public Connection {
public:
    ~SqliteConnection() override;

    Engine engine() const override { return Engine::Embedded; }
    sqlite3* raw() const { return m_db; }
    const QString& folder() const { return m_folder; }

    void registerFunction(const QString& name, int argCount, FunctionFn fn);
    void registerProcedure(const QString& name, ProcedureFn fn);
    void setRoleCheck(RoleCheckFn fn) { m_roleCheck = std::move(fn); }
    bool hasRoutine(const QString& dottedName) const override;
    bool isProcedure(const QString& dottedName) const override;

    std::unique_ptr<Statement> prepare(const QString& hostSql, const ParamValues& params) override;
    // Plain SQLite text.
    void exec(const QString& sqliteSql) override;
    void callProcedure(const QString& name, const QVariantList& args) override;
    void cancel() override;
    // sqlite3_step with the wait watcher told while it runs.
    int timedStep(sqlite3_stmt* stmt);

    // A small page cache per schema and sorts in temporary files. The
    // default cache holds a year's working set for statements run again and
    // again (a screen); a single pass reads each page about once and gains
    // nothing from it.
    void preferLowMemory() override;

private:
    friend class Connection;
    SqliteConnection(sqlite3* db, QString folder);
    std::unique_ptr<SqliteStatement> prepareSqlite(const QString& hostSql, const ParamValues& params);
    long long executeBlock(const QString& hostSql, const ParamValues& params) override;
    long long executeSetRole(const QString& hostSql) override;
    long long executeStatement(const QString& hostSql, const ParamValues& params) override;
    bool executeSequenceDdl(const QString& hostSql);
    void ensureSizeChecks(const QString& hostSql);
    QVariantList evaluateArguments(const QString& args, const ParamValues& params);

    sqlite3* m_db = nullptr;
    QString m_folder;
    QSet<QString> m_functions;                 // upper-case dotted names
    QHash<QString, ProcedureFn> m_procedures;  // upper-case dotted names
    RoleCheckFn m_roleCheck;
    std::unique_ptr<EmbeddedWait> m_wait;
    QSet<QString> m_sizeChecked;  // "SCHEMA.TABLE" whose declared sizes are checked

    void setPageCacheLimit(int kib);
};

}  // namespace db
