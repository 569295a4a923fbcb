#pragma once

#include "DataType.h"
#include "EngineApi.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Connection;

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
    QHash<QString, QVariant> vars;      // package variables by "PACKAGE.NAME"
    QSet<QString> roles;                // roles enabled by SET ROLE
    QHash<QString, long long> sequenceValues;  // CURRVAL by "SCHEMA.SEQUENCE"
    QHash<int, long long> rownumCounts;        // rows passed per ROWNUM counter
    int nextRownumCounter = 0;
    bool inBlock = false;                      // inside an anonymous block (longer texts)
};

// Stored routines. A function may be called inside any statement; a
// procedure only as a call inside an anonymous block. Arguments arrive in
// call order. Raising a DatabaseError fails the calling statement.
using FunctionFn = std::function<QVariant(Connection&, const QVariantList& args)>;
using ProcedureFn = std::function<void(Connection&, const QVariantList& args)>;
// Checks "SET ROLE role IDENTIFIED BY password"; throws DatabaseError to refuse.
using RoleCheckFn = std::function<void(Connection&, const QString& role, const QString& password)>;

// A prepared statement of the embedded engine, already translated from the
// host dialect. Finalized when destroyed.
class VELOR_ENGINE_API Statement {
public:
    Statement(Connection& conn, sqlite3_stmt* stmt, QString sql, QSet<QString> quotedNames = {});
    // What the statement's own text tells of its result columns (one per
    // column: a date kind and a host name for unaliased expressions) and
    // the ROWNUM counters it owns.
    void setResultHints(std::vector<DataType> types, QStringList names, QList<int> rownumCounters);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Advances to the next row; false at the end. Errors throw DatabaseError.
    bool step();
    int columnCount() const;
    // Result names as the host database gives them: upper case, except
    // names written in double quotes in the statement.
    QString columnName(int i) const;
    // Type the column was declared with, when it is a plain table column.
    DataType declaredType(int i) const;
    QVariant value(int i) const;
    DataType valueType(int i) const;
    const QString& sql() const { return m_sql; }

private:
    Connection& m_conn;
    sqlite3_stmt* m_stmt;
    QString m_sql;
    QSet<QString> m_quotedNames;
    std::vector<DataType> m_hintTypes;
    QStringList m_hintNames;
    QList<int> m_rownumCounters;
};

// One open connection of the embedded engine: a main in-memory database with
// one attached database per schema. Speaks the host's dialect through
// execute() and prepare().
class VELOR_ENGINE_API Connection {
public:
    // Opens a connection over a folder holding one "<schema>.db" file per
    // schema, attached under the schema's name. An empty folder opens every
    // schema in memory (for tests). Throws DatabaseError.
    static std::unique_ptr<Connection> open(const QString& folder, const QStringList& schemas,
                                            bool create = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* raw() const { return m_db; }
    const QString& folder() const { return m_folder; }
    // Attached schemas in the order given at open; the first holds the
    // sequences created without a schema name.
    const QStringList& schemas() const { return m_schemas; }
    SessionState& state() { return m_state; }

    void registerFunction(const QString& name, int argCount, FunctionFn fn);
    void registerProcedure(const QString& name, ProcedureFn fn);
    void setRoleCheck(RoleCheckFn fn) { m_roleCheck = std::move(fn); }
    bool hasRoutine(const QString& dottedName) const;
    bool isProcedure(const QString& dottedName) const;

    // Server clock as a day count; replaceable so that a support tool or a
    // test can run the server at another time than the local computer.
    double now() const;
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

    // Prepares one statement of the host dialect (not a block) and binds its
    // parameters. The parameter list is the one named in the text.
    std::unique_ptr<Statement> prepare(const QString& hostSql, const ParamValues& params);

    // Runs a statement that returns no rows: DML, DDL, an anonymous block of
    // procedure calls and DML, or SET ROLE. Returns the rows changed.
    long long execute(const QString& hostSql, const ParamValues& params = {});

    // Names of the parameters of a statement text, in order of first
    // occurrence, as written (case kept).
    static QStringList parameterNames(const QString& hostSql);

    // Runs plain SQLite text with no translation (schema scripts, fixtures).
    void exec(const QString& sqliteSql);

    // Calls a stored procedure directly.
    void callProcedure(const QString& name, const QVariantList& args);

private:
    Connection(sqlite3* db, QString folder);
    long long executeBlock(const QString& hostSql, const QStringList& body, const ParamValues& params);
    long long executeSetRole(const QString& hostSql);
    bool executeSequenceDdl(const QString& hostSql);
    QVariantList evaluateArguments(const QString& args, const ParamValues& params);

    sqlite3* m_db = nullptr;
    QString m_folder;
    QStringList m_schemas;
    SessionState m_state;
    QSet<QString> m_functions;                 // upper-case dotted names
    QHash<QString, ProcedureFn> m_procedures;  // upper-case dotted names
    RoleCheckFn m_roleCheck;
    std::function<double()> m_clock;
};

// Name under which a dotted routine is registered with the engine.
VELOR_ENGINE_API QString routineSqlName(const QString& dottedName);

} // namespace db
