#pragma once

#include "db/engine/DataType.h"
#include "db/engine/EngineApi.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {

// Named parameter values of one statement; names are matched without regard
// to case (keys are kept in lower case).
class VELOR_ENGINE_API ParamValues {
public:
    void set(const QString& name, TypedValue value);
    const TypedValue* find(const QString& name) const;
    bool empty() const { return m_values.empty(); }

private:
    std::map<QString, TypedValue> m_values;
};

// Per-connection state kept by stored routines and session statements,
// as a database server keeps package variables per session.
struct SessionState {
    // Identity of the connection's session, unique across connections,
    // processes and time. Rows private to a session are keyed by it.
    QString sessionId;
    QString user;                       // login of the connection, upper case
    QString dateLanguage = "AMERICAN";  // month names of TO_CHAR
    QString nlsDateFormat = "DD-MON-RR";
    // NLS_NUMERIC_CHARACTERS: the decimal character, then the group
    // separator, of every number written as a text or read from one.
    QString nlsNumericCharacters = ".,";
    QHash<QString, QVariant> vars;      // package variables by "PACKAGE.NAME"
    QSet<QString> roles;                // roles enabled by SET ROLE
    // The engine's role for a role name the host uses (upper case), where a
    // database names its own (a server database's desk role for VELOR_USER).
    QHash<QString, QString> roleNames;
    QHash<QString, long long> sequenceValues;  // CURRVAL by "SCHEMA.SEQUENCE"
    QHash<int, long long> rownumCounts;        // rows passed per ROWNUM counter
    int nextRownumCounter = 0;
    bool inBlock = false;                      // inside an anonymous block (longer texts)
};

class Connection;
// The embedded driver (db/embedded/SqliteConnection.h), which open() makes.
class SqliteConnection;

// A prepared statement, already translated from the host dialect, that
// returns its rows one at a time. Released when destroyed.
class VELOR_ENGINE_API Statement {
public:
    virtual ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Advances to the next row; false at the end. Errors throw DatabaseError.
    virtual bool step() = 0;
    virtual int columnCount() const = 0;
    // Result names as the host database gives them: upper case, except
    // names written in double quotes in the statement.
    virtual QString columnName(int i) const = 0;
    // Type the column was declared with, when it is a table column or an
    // expression whose type the statement tells.
    virtual DataType declaredType(int i) const = 0;
    virtual QVariant value(int i) const = 0;
    virtual DataType valueType(int i) const = 0;
    // The statement as written, its secrets masked.
    const QString& sql() const { return m_sql; }

protected:
    explicit Statement(QString sql) : m_sql(std::move(sql)) {}

    QString m_sql;
};

// One open connection to a database, embedded or server, speaking the
// host's dialect through prepare() and execute(): the same statement gives
// the same rows, types, names and errors on either.
class VELOR_ENGINE_API Connection {
public:
    // Opens an embedded connection over a folder holding one "<schema>.db"
    // file per schema, attached under the schema's name. An empty folder
    // opens every schema in memory (for tests). Throws DatabaseError.
    // Defined with the embedded driver; its callers include that driver.
    static std::unique_ptr<SqliteConnection> open(const QString& folder, const QStringList& schemas,
                                                  bool create = false);
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    enum class Engine { Embedded, Server };
    virtual Engine engine() const = 0;

    // Schemas in the order given at open; the first holds the sequences
    // created without a schema name.
    const QStringList& schemas() const { return m_schemas; }
    // What the connection keeps of its session on the client side: its
    // identity, login and enabled roles everywhere; on the embedded engine
    // also the settings and variables its routines keep.
    SessionState& state() { return m_state; }

    // Whether a dotted name (SCHEMA.NAME or SCHEMA.PACKAGE.NAME) is a stored
    // routine, and whether it is a procedure.
    virtual bool hasRoutine(const QString& dottedName) const = 0;
    virtual bool isProcedure(const QString& dottedName) const = 0;

    // Server clock as a day count; replaceable so that a support tool or a
    // test can run the server at another time than the local computer.
    double now() const;
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    bool hasClock() const { return bool(m_clock); }

    // Prepares one statement of the host dialect (not a block) and binds its
    // parameters. The parameter list is the one named in the text.
    virtual std::unique_ptr<Statement> prepare(const QString& hostSql, const ParamValues& params) = 0;

    // Runs a statement that returns no rows: DML, DDL, an anonymous block of
    // procedure calls and DML, or SET ROLE. Returns the rows changed.
    long long execute(const QString& hostSql, const ParamValues& params = {});

    // Names of the parameters of a statement text, in order of first
    // occurrence, as written (case kept).
    static QStringList parameterNames(const QString& hostSql);

    // Runs the engine's own SQL text with no translation (schema scripts,
    // fixtures); several statements may follow each other.
    virtual void exec(const QString& nativeSql) = 0;

    // Calls a stored procedure directly.
    virtual void callProcedure(const QString& name, const QVariantList& args) = 0;

    // For a connection that reads its rows once (an export): the engine
    // keeps little of the database in memory, whatever the period. By
    // default an engine may hold a working set for statements run again and
    // again (a screen); the server holds its own.
    virtual void preferLowMemory() {}

    // Asks the statement running on this connection to stop: it then fails
    // with ORA-01013 and the connection stays usable. Safe to call from any
    // thread and from a wait watcher; without a running statement it does
    // nothing.
    virtual void cancel() = 0;

    // Called on the thread that runs a statement, about every 50 ms while
    // the statement waits on the engine, with the time waited so far: a
    // screen shows its progress there and may call cancel(). One watcher per
    // thread; an empty one removes it. The watcher must not run statements
    // on the waiting connection.
    using WaitWatcher = std::function<void(Connection& conn, int elapsedMs)>;
    static void setWaitWatcher(WaitWatcher watcher);
    static const WaitWatcher& waitWatcher();

protected:
    Connection() = default;

    // The unit an anonymous block runs in: begun when made, undone when
    // destroyed before commit().
    class BlockUnit {
    public:
        virtual ~BlockUnit() = default;
        virtual void commit() = 0;
    };
    // What a block needs of its engine: its unit, one DML statement (giving
    // the rows it changed) and one call of a known procedure.
    struct BlockEngine {
        std::function<std::unique_ptr<BlockUnit>()> begin;
        std::function<long long(const QString& stmt)> dml;
        std::function<void(const QString& name, const QString& args)> call;
    };
    // The engine's part of execute(): SET ROLE, an anonymous block, and any
    // other statement (DML, DDL, sequences).
    virtual long long executeSetRole(const QString& hostSql) = 0;
    virtual long long executeBlock(const QString& hostSql, const ParamValues& params) = 0;
    virtual long long executeStatement(const QString& hostSql, const ParamValues& params) = 0;

    // Runs "BEGIN s1; s2; END;" as one unit: DML, NULL and procedure calls.
    // A failure undoes the whole block and reaches the caller in the host's
    // words: ORA-06550 and the place of a statement that does not compile,
    // the error and ORA-06512 with its line for one raised while running.
    long long runBlock(const QString& hostSql, const BlockEngine& engine);

    QStringList m_schemas;
    SessionState m_state;
    std::function<double()> m_clock;
};

// Name under which a dotted routine is registered with the engine.
VELOR_ENGINE_API QString routineSqlName(const QString& dottedName);

} // namespace db
