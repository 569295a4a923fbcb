/*
 * Implements the engine's Connection over a PostgreSQL server through libpq, so that host-dialect
 * statements run there and fail and read back as on the host. runStatement is the common path: it
 * translates the SQL, binds parameters as typed text, and sends them through server_link::Link. A
 * failure becomes a host-coded DatabaseError in serverError, and a success is wrapped in a
 * ServerStatement cursor that converts each value. The connection keeps routines, catalog caches,
 * session settings and enabled roles, and ensureLive replays the settings and roles after a
 * reconnect. Autocommit DML and anonymous blocks run in repeatable-read transactions, retried on
 * serialization failures and deadlocks.
 */
#include "db/server/ServerConnection.h"

#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"
#include "db/dialect/HostDialect.h"
#include "db/dialect/HostExpressions.h"
#include "db/server/ServerMessages.h"
#include "db/server/ServerLink.h"
#include "db/dialect/DeclaredSizes.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <libpq-fe.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <thread>

// Defined outside this file; serverBuiltinsSql returns it with a layout-version function appended.
extern const char* const velorServerBuiltinsSql;  // generated from server/builtins.sql

namespace db {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid, fixed).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kUnknown = 705,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kNumeric = 1700,
};

using server_link::ConnectParams;
using server_link::Result;

// An absent diagnostic field reads as an empty string, so callers can compare it without a null
// check.
QString field(const PGresult* r, int code)
{
    const char* v = PQresultErrorField(r, code);
    return v ? QString::fromUtf8(v) : QString();
}

// The server's error under the host database's code and text, the server's
// own words kept after it. A routine's application error (ORA-20nnn) is
// kept as raised.
DatabaseError serverError(const PGresult* r, const QString& hostSql)
{
    const QString state = field(r, PG_DIAG_SQLSTATE);
    QString text = field(r, PG_DIAG_MESSAGE_PRIMARY);
    // When the primary message field is absent, the whole error text is used instead.
    if (text.isEmpty())
        text = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    const QString raw = text;
    // Case marks are removed before any matching. raw keeps them for the undefined-column branch,
    // where a quoted name must keep its spelling.
    text = dialect::withoutCaseMarks(text);
    static const QRegularExpression ora(QStringLiteral("^(ORA|PLS)-(\\d{5})"));
    // A message that already starts with a five-digit ORA or PLS code, as a stored routine raises
    // it, passes through with that number as its code. "ORA-20001: ..." gets code 20001.
    if (const auto m = ora.match(text); m.hasMatch())
        return DatabaseError(text, hostSql, m.captured(2).toInt());
    const QString upperTable = field(r, PG_DIAG_TABLE_NAME).toUpper();
    const QString column = field(r, PG_DIAG_COLUMN_NAME).toUpper();
    QString host;
    // Code 1 and an empty host text remain for any SQLSTATE not listed below; the error then
    // carries the server's own message alone.
    int code = 1;
    auto set = [&](int c, const QString& h) {
        code = c;
        host = h;
    };
    // Unique violation. The detail "Key (a, b)=(...)" supplies the columns; without it the
    // constraint name is used. Table T with that key gives "T.A, T.B". The branches below map each
    // SQLSTATE to one host code. Not-null and foreign-key violations pick their code from the
    // statement's first word.
    if (state == QLatin1String("23505")) {
        // Named by table and key columns, as the embedded engine names it.
        static const QRegularExpression key(QStringLiteral("^Key \\(([^)]*)\\)="));
        const auto m = key.match(field(r, PG_DIAG_MESSAGE_DETAIL));
        QStringList cols;
        for (const QString& c : (m.hasMatch() ? m.captured(1) : field(r, PG_DIAG_CONSTRAINT_NAME)).split(u','))
            cols << upperTable + u'.' + c.trimmed().toUpper();
        set(1, QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(cols.join(QLatin1String(", "))));
    }
    else if (state == QLatin1String("23502"))
        dialect::firstWord(hostSql) == QLatin1String("UPDATE")
            ? set(1407, dialect::updateToNullMessage(upperTable, column))
            : set(1400, QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\".\"%2\")").arg(upperTable, column));
    else if (state == QLatin1String("23514"))
        set(2290, QStringLiteral("ORA-02290: check constraint violated"));
    else if (state == QLatin1String("23503"))
        dialect::firstWord(hostSql) == QLatin1String("DELETE") || text.contains(QLatin1String("still referenced"))
            ? set(2292, QStringLiteral("ORA-02292: integrity constraint violated - child record found"))
            : set(2291, QStringLiteral("ORA-02291: integrity constraint violated - parent key not found"));
    else if (state == QLatin1String("42P01"))
        set(942, QStringLiteral("ORA-00942: table or view does not exist"));
    else if (state == QLatin1String("42703")) {
        // Matched on raw so that case marks survive. The pattern takes the last part of an
        // optionally qualified, optionally quoted name. "column t.x does not exist" gives x, which
        // is then upper-cased.
        static const QRegularExpression col(QStringLiteral("column (?:\"?[^\" ]+\"?\\.)?\"?([^\" ]+)\"? does not exist"));
        // A quoted name keeps its spelling; any other is the host's upper case.
        const auto m = col.match(raw);
        const QString name = m.hasMatch() ? m.captured(1) : column;
        set(904, QStringLiteral("ORA-00904: \"%1\": invalid identifier")
                     .arg(name.contains(QChar(dialect::kCaseMark)) ? dialect::withoutCaseMarks(name) : name.toUpper()));
    } else if (state == QLatin1String("42883")) {
        // Takes the function name before '(' and drops any schema prefix. The message gets an
        // empty name when nothing matches.
        static const QRegularExpression fn(QStringLiteral("function (?:[\\w]+\\.)?(\\w+)\\("));
        const auto m = fn.match(text);
        set(904, QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(m.hasMatch() ? m.captured(1).toUpper() : QString()));
    } else if (state == QLatin1String("42702"))
        set(918, QStringLiteral("ORA-00918: column ambiguously defined"));
    else if (state == QLatin1String("42803"))
        set(979, QStringLiteral("ORA-00979: not a GROUP BY expression"));
    else if (state == QLatin1String("42P07") || state == QLatin1String("42710") || state == QLatin1String("42P06"))
        set(955, QStringLiteral("ORA-00955: name is already used by an existing object"));
    else if (state == QLatin1String("42601")) {
        // A syntax error in a statement that starts with a known verb reads as a badly ended
        // command (933). Any other first word reads as an invalid statement (900).
        static const QSet<QString> verbs = {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "CREATE", "DROP",
                                            "ALTER", "MERGE", "BEGIN", "DECLARE", "COMMIT", "ROLLBACK", "SET",
                                            "GRANT", "REVOKE", "TRUNCATE", "LOCK", "SAVEPOINT", "CALL", "COMMENT"};
        verbs.contains(dialect::firstWord(hostSql)) ? set(933, QStringLiteral("ORA-00933: SQL command not properly ended"))
                                           : set(900, QStringLiteral("ORA-00900: invalid SQL statement"));
    } else if (state == QLatin1String("42804") || state == QLatin1String("42846"))
        set(932, QStringLiteral("ORA-00932: inconsistent datatypes"));
    else if (state == QLatin1String("42725"))
        set(909, QStringLiteral("ORA-00909: invalid number of arguments"));
    else if (state == QLatin1String("42501"))
        set(1031, privilegeMessage());
    else if (state == QLatin1String("22012"))
        set(1476, QStringLiteral("ORA-01476: divisor is equal to zero"));
    else if (state == QLatin1String("22003") && text.startsWith(QLatin1String("numeric field overflow")))
        set(1438, dialect::precisionExceededMessage());  // a value past a numeric(p,s) column's precision
    else if (state == QLatin1String("22003"))
        set(1426, QStringLiteral("ORA-01426: numeric overflow"));
    else if (state == QLatin1String("22P02"))
        set(1722, QStringLiteral("ORA-01722: invalid number"));
    else if (state == QLatin1String("22001"))
        set(12899, QStringLiteral("ORA-12899: value too large for column"));
    else if (state == QLatin1String("55P03"))
        set(54, QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired"));
    else if (state == QLatin1String("40001"))
        set(8177, QStringLiteral("ORA-08177: can't serialize access for this transaction"));
    else if (state == QLatin1String("57014"))
        set(1013, QStringLiteral("ORA-01013: user requested cancel of current operation"));
    else if (state == QLatin1String("40P01"))
        set(60, QStringLiteral("ORA-00060: deadlock detected while waiting for resource"));
    else if (state == QLatin1String("25006"))
        set(16000, QStringLiteral("ORA-16000: database open for read-only access"));
    else if (state == QLatin1String("21000"))
        set(1427, QStringLiteral("ORA-01427: single-row subquery returns more than one row"));
    else if (state == QLatin1String("42P18"))
        set(932, QStringLiteral("ORA-00932: inconsistent datatypes"));
    else if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01"))
        set(3113, QStringLiteral("ORA-03113: end-of-file on communication channel"));
    // A mapped error reads "host message (server text)", so the server's wording is kept.
    // DatabaseError masks the statement itself.
    return DatabaseError(host.isEmpty() ? text : host + QStringLiteral(" (") + text + u')', hostSql, code);
}

// The connection's own failure (no result to read), e.g. a lost server.
DatabaseError connectionError(PGconn* c, const QString& hostSql)
{
    // Used when there is no PGresult to read. It always carries code 3113, like the
    // connection-class states in serverError.
    return DatabaseError(QStringLiteral("ORA-03113: end-of-file on communication channel (%1)")
                             .arg(QString::fromUtf8(PQerrorMessage(c)).trimmed()),
                         hostSql, 3113);
}

// Result column types map to engine types: bool and the integer types to Integer, the float types
// and numeric to Float, bytea to Blob, and dates and timestamps to DateTime. Anything else, text
// and unlisted types included, maps to String.
DataType dataTypeOf(Oid type)
{
    switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return DataType::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return DataType::Float;
    case kBytea:
        return DataType::Blob;
    case kDate:
    case kTimestamp:
    case kTimestamptz:
        return DataType::DateTime;
    default:
        return DataType::String;
    }
}

// Text of a double that reads back as the same value.
QByteArray exactText(double v)
{
    // 17 significant digits read back as the same double. NaN and the infinities use the spellings
    // accepted by the server's float input.
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    return QByteArray::number(v, 'g', 17);
}

// A parameter as sent: its type (0 lets the server infer it, as a literal),
// its text or bytes, and whether those are bytes.
struct Bound {
    // The defaults describe an untyped NULL, which is what a null pointer argument gets.
    Oid type = 0;
    QByteArray data;
    bool null = true;
    bool binary = false;
};

Bound boundValue(const TypedValue* v)
{
    Bound b;
    if (!v)
        return b;
    const QVariant& q = v->value;
    const DataType t = v->bindType();
    // The type is set even for NULL, so the server still knows what the parameter is. Dates are
    // sent as float8 day counts, the form the engine uses for them.
    switch (t) {
    case DataType::Integer: b.type = kInt8; break;
    case DataType::Float:
    case DataType::DateTime: b.type = kFloat8; break;
    case DataType::Blob: b.type = kBytea; break;
    default: b.type = 0;
    }
    if (q.isNull())
        return b;
    switch (t) {
    case DataType::Integer:
        // Bool variants bind as 0 or 1 through toLongLong.
        b.data = QByteArray::number(q.toLongLong());
        break;
    case DataType::Float:
        b.data = exactText(q.toDouble());
        break;
    case DataType::DateTime:
        b.data = exactText(q.typeId() == QMetaType::QDateTime ? toDayCount(q.toDateTime())
                           : q.typeId() == QMetaType::QDate   ? toDayCount(q.toDate())
                                                              : q.toDouble());
        break;
    case DataType::Blob:
        b.data = q.toByteArray();
        b.binary = true;
        break;
    default:
        b.data = q.toString().toUtf8();
        // An empty string leaves null set, so '' and NULL bind as the same value.
        if (b.data.isEmpty())
            return b;  // an empty text is NULL on the host database
    }
    b.null = false;
    return b;
}

class ServerConnection;

// A cursor over a result that is already fully received. m_row starts before the first row and
// step moves it forward, while value reads the current row and converts the server's text into
// engine variants. runStatement computes the column names and declared types and passes them in.
class ServerStatement final : public Statement {
public:
    ServerStatement(Result result, QString sql, std::vector<DataType> declared, QStringList names)
        : Statement(std::move(sql)), m_result(std::move(result)), m_rows(PQntuples(m_result.get())),
          m_declared(std::move(declared)), m_names(std::move(names))
    {
    }

    // After the last row step keeps returning false. A result without rows, such as a command's,
    // is never positioned on a row.
    bool step() override { return ++m_row < m_rows; }
    int columnCount() const override { return PQnfields(m_result.get()); }
    // QStringList::value gives an empty name for an index out of range.
    QString columnName(int i) const override { return m_names.value(i); }
    DataType declaredType(int i) const override
    {
        return i < int(m_declared.size()) ? m_declared[i] : DataType::Unknown;
    }

    QVariant value(int i) const override
    {
        PGresult* r = m_result.get();
        // Before the first step, past the last row, or on SQL NULL, the value is an invalid
        // QVariant.
        if (m_row < 0 || m_row >= m_rows || PQgetisnull(r, m_row, i))
            return {};
        const char* v = PQgetvalue(r, m_row, i);
        const int len = PQgetlength(r, m_row, i);
        switch (PQftype(r, i)) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            // Integer columns are parsed from their text with strtoll.
            return QVariant(qlonglong(std::strtoll(v, nullptr, 10)));
        case kBool:
            // A bool comes as 't' or 'f' and becomes 1 or 0.
            return QVariant(qlonglong(v[0] == 't' ? 1 : 0));
        case kFloat4:
        case kFloat8:
            return QVariant(std::strtod(v, nullptr));
        case kNumeric: {
            // A whole number of the server's exact type is an integer, as
            // the embedded engine gives one.
            const QByteArray t(v, len);
            // A numeric under 19 characters with no '.', 'e' or 'N' fits a qlonglong: "12345"
            // becomes integer 12345. "12.50", "1e5" and "NaN" go through strtod instead. The
            // length limit keeps 19-digit and longer values out of toLongLong.
            if (!t.contains('.') && !t.contains('e') && !t.contains('N') && len < 19)
                return QVariant(qlonglong(t.toLongLong()));
            return QVariant(std::strtod(v, nullptr));
        }
        case kBytea: {
            size_t n = 0;
            // PQunescapeBytea allocates the decoded buffer, so it is copied into the QByteArray
            // and then released with PQfreemem.
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
            QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
            PQfreemem(bytes);
            return QVariant(out);
        }
        case kDate:
            // Only the first ten characters, the yyyy-MM-dd part, are read.
            return QVariant(toDayCount(QDate::fromString(QString::fromLatin1(v, 10), Qt::ISODate)));
        case kTimestamp:
        case kTimestamptz:
            // Only the first 19 characters are read, so fractional seconds and any zone offset are
            // dropped. The value comes back as a day count, a double.
            return QVariant(toDayCount(QDateTime::fromString(QString::fromLatin1(v, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        default:
            if (len == 0)
                return QVariant();  // the host database has no empty text
            return QVariant(QString::fromUtf8(v, len));
        }
    }

    // Gives the type of the value that value() returns, not of the column. A numeric follows
    // value()'s choice between integer and double, and dates report Float because value() returns
    // a day count.
    DataType valueType(int i) const override
    {
        if (m_row < 0 || m_row >= m_rows || PQgetisnull(m_result.get(), m_row, i))
            return DataType::Unknown;
        const Oid t = PQftype(m_result.get(), i);
        if (t == kNumeric)
            return value(i).typeId() == QMetaType::LongLong ? DataType::Integer : DataType::Float;
        if (t == kDate || t == kTimestamp || t == kTimestamptz)
            return DataType::Float;
        // value() reads an empty text as NULL, so its type is Unknown as well.
        if (dataTypeOf(t) == DataType::String && PQgetlength(m_result.get(), m_row, i) == 0)
            return DataType::Unknown;
        return dataTypeOf(t);
    }

private:
    Result m_result;
    int m_rows;
    int m_row = -1;
    std::vector<DataType> m_declared;
    QStringList m_names;
};

// Holds one libpq session in m_link, together with the state a reconnect must restore: session
// settings, enabled roles and the caches read from the catalog.
class ServerConnection final : public Connection {
public:
    ServerConnection(ConnectParams params, const QString& shownUri, QStringList schemas)
        : m_link(std::move(params), shownUri)
    {
        m_schemas = std::move(schemas);
        // Passes the link's waiting notices, with the elapsed milliseconds, to the watcher set on
        // the connection, if there is one.
        m_link.onWait = [this](int elapsedMs) {
            if (const WaitWatcher& watcher = waitWatcher())
                watcher(*this, elapsedMs);
        };
    }

    Engine engine() const override { return Engine::Server; }

    // Connects and sets the session up: the pinned settings, the login and
    // identity, the driver's own settings and the routines.
    void start()
    {
        m_link.open();
        // One round trip reads the session user in upper case and builds a session id. The id
        // joins the backend pid, the server's start time in milliseconds and the current time in
        // microseconds with '-', so it changes with each reconnect and each server restart.
        Result r = run("SELECT upper(session_user), pg_backend_pid()::text || '-' || "
                       "floor(extract(epoch FROM pg_postmaster_start_time()) * 1000)::bigint::text || '-' || "
                       "floor(extract(epoch FROM clock_timestamp()) * 1000000)::bigint::text",
                       {});
        m_state.user = text(r.get(), 0, 0);
        m_state.sessionId = text(r.get(), 0, 1);
        // The first schema, or velor when there is none, becomes the default-schema setting,
        // upper-cased.
        const QString first = m_schemas.value(0, QStringLiteral("velor"));
        // No JIT compilation: the library's statements are short, and the
        // server compiles a statement whose estimate looks large for longer
        // than the statement then runs.
        runParams("SELECT set_config('velor.default_schema', $1, false), set_config('jit', 'off', false)",
                  {first.toUpper().toUtf8()});
        // Routines are read after the settings. forgetCatalog reads them again whenever the
        // catalog changes.
        loadRoutines();
    }

    // Keys are stored upper case, so names match without regard to case.
    bool hasRoutine(const QString& dottedName) const override { return m_routines.contains(dottedName.toUpper()); }
    bool isProcedure(const QString& dottedName) const override
    {
        // A name that is not found reads as not a procedure.
        return m_routines.value(dottedName.toUpper(), false);
    }

    std::unique_ptr<Statement> prepare(const QString& hostSql, const ParamValues& params) override
    {
        // The note must live until the statement ends. Its destructor records whether a
        // transaction is open after runStatement returns or throws.
        const TransactionNote note = ensureLive(hostSql);
        return runStatement(hostSql, params);
    }

    void cancel() override { m_link.cancel(); }

    long long executeStatement(const QString& hostSql, const ParamValues& params) override
    {
        const TransactionNote note = ensureLive(hostSql);
        // CREATE or DROP SEQUENCE is rewritten and run directly, without translation, and the
        // catalog caches are dropped afterwards.
        if (const QString ddl = sequenceDdl(hostSql); !ddl.isEmpty()) {
            try {
                run(ddl.toUtf8().constData(), dialect::maskSecrets(hostSql));
                forgetCatalog();
            } catch (const DatabaseError& e) {
                // The server reports an unknown sequence as an unknown relation, which serverError
                // maps to 942. Here it becomes the sequence error 2289; other errors keep their
                // message and code.
                const bool missing = e.message().startsWith(QLatin1String("ORA-00942"));
                throw DatabaseError(missing ? QStringLiteral("ORA-02289: sequence does not exist") : e.message(),
                                    hostSql, missing ? 2289 : e.code());
            }
            return 0;
        }
        // Only DML with no transaction open gets its own retried repeatable-read transaction.
        // Inside a caller's transaction it runs as it is, and a conflict reaches the caller.
        if (isDml(hostSql) && PQtransactionStatus(m_link.raw()) == PQTRANS_IDLE)
            return executeConsistently(hostSql, [&] {
                runStatement(hostSql, params);
                // runStatement sets m_lastChanged from the command's row count.
                return m_lastChanged;
            });
        runStatement(hostSql, params);
        return m_lastChanged;
    }

    void exec(const QString& nativeSql) override
    {
        const TransactionNote note = ensureLive(nativeSql);
        // The native script goes to the server as it is, with no translation.
        Result r = m_link.execScript(nativeSql.toUtf8(), nativeSql);
        check(r, nativeSql);
        forgetCatalog();  // a script may change the catalog anywhere in it
        // A script may change the session settings, so they are read again; a later reconnect then
        // restores the new values.
        keepSessionSettings();
    }

    void callProcedure(const QString& name, const QVariantList& args) override
    {
        const TransactionNote note = ensureLive(name);
        if (!hasRoutine(name))
            throw DatabaseError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
        QStringList marks;
        ParamValues values;
        for (int i = 0; i < args.size(); ++i) {
            // Arguments bind as :a1, :a2, ..., each untyped, so bindType takes its type from the
            // variant. Two arguments give "SELECT NAME(:a1, :a2) FROM DUAL".
            marks << QStringLiteral(":a%1").arg(i + 1);
            values.set(QStringLiteral("a%1").arg(i + 1), TypedValue{DataType::Unknown, args[i]});
        }
        // The call goes through the normal translation path, as a select from DUAL.
        runStatement(QStringLiteral("SELECT %1(%2) FROM DUAL").arg(name, marks.join(QLatin1String(", "))), values);
        keepSessionSettings();
    }

private:
    static QString text(const PGresult* r, int row, int col)
    {
        return QString::fromUtf8(PQgetvalue(r, row, col));
    }

    void check(const Result& r, const QString& shownSql)
    {
        // A null result means the link got no answer from the server, so it becomes a connection
        // error rather than a server error.
        if (!r)
            throw connectionError(m_link.raw(), shownSql);
        const auto st = PQresultStatus(r.get());
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
            return;
        throw serverError(r.get(), shownSql);
    }

    Result run(const char* sql, const QString& shownSql)
    {
        // Any statement status other than command-ok or tuples-ok throws, so callers of run only
        // see successful results.
        Result r = m_link.exec(sql, shownSql);
        check(r, shownSql);
        return r;
    }

    Result runParams(const char* sql, const std::vector<QByteArray>& args)
    {
        std::vector<const char*> values;
        for (const auto& a : args)
            values.push_back(a.constData());
        const QString shown = QString::fromUtf8(sql);
        // Parameters go as text with a null types array, so the server infers every type.
        Result r = m_link.exec(sql, shown, int(values.size()), nullptr, values.data());
        check(r, shown);
        return r;
    }

    // A catalog read whose failure the caller reads as "nothing known".
    Result lookUp(const char* sql, const QByteArray& arg)
    {
        const char* values[] = {arg.constData()};
        // Unlike run, this does not check the result. Callers test it and read a failure as an
        // empty answer.
        return m_link.exec(sql, QString::fromUtf8(sql), 1, nullptr, values);
    }

    static bool isDml(const QString& hostSql)
    {
        const QString w = dialect::firstWord(hostSql);
        return w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE")
               || w == QLatin1String("MERGE");
    }

    // Runs `unit` (one autocommit statement or block) as the host runs it:
    // on a snapshot of its own (repeatable read), started again from a new
    // snapshot when a row it changes was changed by another session after
    // the snapshot was taken, so its reads see that session's work. Readers
    // take no part: they never wait.
    long long executeConsistently(const QString& hostSql, const std::function<long long()>& unit)
    {
        return retrying([&] {
            // Each attempt opens a fresh snapshot, so a retry sees what the conflicting session
            // committed.
            run("BEGIN ISOLATION LEVEL REPEATABLE READ", hostSql);
            try {
                const long long changed = unit();
                run("COMMIT", hostSql);
                return changed;
            } catch (const DatabaseError&) {
                // The ROLLBACK's own result is not checked, so the first error is the one that
                // leaves. On a lost connection there is nothing to roll back.
                if (!m_link.lost())
                    m_link.exec("ROLLBACK", hostSql);
                throw;
            }
        });
    }

    // Runs `unit`, a transaction of its own undone when it fails, again
    // while it fails for meeting another session's write (a serialization
    // failure or a deadlock), a bounded number of times.
    long long retrying(const std::function<long long()>& unit)
    {
        constexpr int kAttempts = 100;
        for (int attempt = 1;; ++attempt) {
            try {
                return unit();
            } catch (const DatabaseError& e) {
                // Only 8177 (serialization) and 60 (deadlock), as serverError maps them, are
                // retried. A lost connection, or the failure of the 100th attempt, rethrows.
                if (!(e.code() == 8177 || e.code() == 60) || m_link.lost() || attempt == kAttempts)
                    throw;
            }
            // A short, growing, random pause, so that the writers that met
            // do not meet again in the same order.
            const int most = std::min(50, 2 * attempt);
            // bounded(most) gives 0 to most-1, and 1 is added. Attempt 1 waits 1–2 ms, attempt 10
            // waits 1–20 ms, and from attempt 25 on the wait is 1–50 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(1 + QRandomGenerator::global()->bounded(most)));
        }
    }

    // Notes, when a statement ends, whether the caller's transaction is
    // open; a statement that lost the connection leaves what stood before
    // it (its own transaction, if it made one, is not the caller's).
    class TransactionNote {
    public:
        // Records whether a transaction was already open before the statement.
        explicit TransactionNote(ServerConnection& c)
            : m_owner(c), m_before(PQtransactionStatus(c.m_link.raw()) != PQTRANS_IDLE)
        {
        }
        ~TransactionNote()
        {
            // A lost link cannot be asked for its status, so the state from before the statement
            // is kept.
            m_owner.m_inTransaction = m_owner.m_link.lost() ? m_before
                                                            : PQtransactionStatus(m_owner.m_link.raw()) != PQTRANS_IDLE;
        }
        TransactionNote(const TransactionNote&) = delete;
        TransactionNote& operator=(const TransactionNote&) = delete;

    private:
        ServerConnection& m_owner;
        bool m_before;
    };

    // Connects again, before a statement, when the server ended the session
    // since the last one; the session's settings and roles come back. A
    // transaction the loss ended is not redone: the loss is the statement's
    // failure, and the next statement starts afresh.
    [[nodiscard]] TransactionNote ensureLive(const QString& hostSql)
    {
        // checkAlive is asked only when there is a handle. A missing handle, or a dead one, leads
        // to a reconnect.
        if (m_link.raw() && m_link.checkAlive())
            return TransactionNote(*this);
        // Reconnecting would quietly lose the caller's open transaction, so the loss is raised as
        // this statement's error. The flag is cleared first, so the next statement reconnects.
        if (m_inTransaction) {
            m_inTransaction = false;
            throw m_link.lostError(dialect::maskSecrets(hostSql), QStringLiteral("a transação em curso foi desfeita"));
        }
        // start() reconnects and reloads the routines. The saved settings are replayed next, then
        // the enabled roles.
        start();
        for (const auto& [name, value] : m_settings)
            runParams("SELECT set_config($1, $2, false)", {name, value});
        for (const QString& role : std::as_const(m_state.roles))
            enableRole(role, hostSql);
        return TransactionNote(*this);
    }

    // The session's own settings (the host's date format and language, the
    // company) as they stand, so that a new connection takes them again.
    // The server lists no custom settings, so they are named here.
    void keepSessionSettings()
    {
        // These names must stay in the same order as the columns of the query below: name i
        // belongs to column i.
        static const char* const names[] = {"velor.nls_date_format", "velor.nls_date_language", "velor.empresa",
                                            "velor.nls_numeric_characters"};
        Result r = run("SELECT current_setting('velor.nls_date_format', true), "
                       "current_setting('velor.nls_date_language', true), current_setting('velor.empresa', true), "
                       "current_setting('velor.nls_numeric_characters', true)",
                       {});
        // A setting that reads NULL was never set in this session, so it is not kept and not
        // replayed.
        m_settings.clear();
        for (int i = 0; i < int(std::size(names)); ++i)
            if (!PQgetisnull(r.get(), 0, i))
                m_settings.emplace_back(QByteArray(names[i]), QByteArray(PQgetvalue(r.get(), 0, i)));
    }

    // Enables the host's role `role` as the server role it stands for here
    // (the database's own desk role for VELOR_USER).
    void enableRole(const QString& role, const QString& hostSql)
    {
        // A role with no entry in roleNames maps to its own name in lower case. PQescapeIdentifier
        // quotes it, and the buffer it returns is released right after use.
        const QByteArray serverRole = m_state.roleNames.value(role, role.toLower()).toUtf8();
        char* ident = PQescapeIdentifier(m_link.raw(), serverRole.constData(), size_t(serverRole.size()));
        const QByteArray sql = QByteArray("SET ROLE ") + (ident ? ident : "");
        PQfreemem(ident);
        Result r = m_link.exec(sql, hostSql);
        // Any failure of SET ROLE, a lost link included, is reported as the role not being
        // granted.
        if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            throw DatabaseError(QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role), hostSql,
                                1924);
    }

    // Routines of the library's schemas: SCHEMA.PACKAGE__NAME is the
    // package routine SCHEMA.PACKAGE.NAME; one returning void a procedure.
    void loadRoutines()
    {
        QStringList schemas;
        for (const QString& s : m_schemas)
            schemas << s.toLower();
        // With no schemas no query runs, and the routine map stays empty.
        if (schemas.isEmpty())
            return;
        // Builds a text-array literal for the ANY($1) filter: schemas velor and app give
        // "{velor,app}".
        const QByteArray list = ('{' + schemas.join(u',') + '}').toUtf8();
        Result r = runParams("SELECT n.nspname, p.proname, p.prorettype = 'void'::regtype FROM pg_proc p "
                             "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = ANY($1::text[])",
                             {list});
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            QString name = text(r.get(), i, 1).toUpper();
            // Schema velor with the function pkg__run gives the key VELOR.PKG.RUN.
            name.replace(QLatin1String("__"), QLatin1String("."));
            // Column 2 is the text of a boolean, 't' when the routine returns void.
            m_routines.insert(text(r.get(), i, 0).toUpper() + u'.' + name, PQgetvalue(r.get(), i, 2)[0] == 't');
        }
    }

    // Columns of a table or view as the dialect's typing reads them.
    std::vector<dialect::CatalogColumn> catalogColumns(const QString& table)
    {
        const QString key = table.toUpper();
        // Results are cached by upper-case name until forgetCatalog, an empty list for an unknown
        // table included.
        if (auto it = m_catalog.constFind(key); it != m_catalog.constEnd())
            return *it;
        std::vector<dialect::CatalogColumn> columns;
        // A name without a schema is looked up in the first schema. to_regclass gives NULL for an
        // unknown name, so the query returns no rows and does not fail.
        const QString name = table.contains(u'.') ? table.toLower()
                                                  : m_schemas.value(0, QStringLiteral("velor")).toLower() + u'.' + table.toLower();
        const QByteArray relation = name.toUtf8();
        Result r = lookUp("SELECT a.attname, t.typname, tn.nspname, bt.typname FROM pg_attribute a "
                          "JOIN pg_type t ON t.oid = a.atttypid JOIN pg_namespace tn ON tn.oid = t.typnamespace "
                          "LEFT JOIN pg_type bt ON bt.oid = t.typbasetype "
                          "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped "
                          "ORDER BY a.attnum",
                          relation);
        if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
            for (int i = 0; i < PQntuples(r.get()); ++i) {
                const QString type = text(r.get(), i, 1), schema = text(r.get(), i, 2), base = text(r.get(), i, 3);
                dialect::ValueKind kind = dialect::ValueKind::Unknown;
                dialect::Stored stored = dialect::Stored::AsIs;
                // For a domain, the name of its base type decides the kind.
                const QString t = base.isEmpty() ? type : base;
                // The domain velor_host.data is checked before any base type, so it reads as a
                // date whatever type it is built on.
                if (schema == QLatin1String("velor_host") && type == QLatin1String("data")) {
                    kind = dialect::ValueKind::Date;
                } else if (t.startsWith(QLatin1String("int")) || t.startsWith(QLatin1String("float"))) {
                    kind = dialect::ValueKind::Number;
                } else if (t == QLatin1String("numeric")) {
                    kind = dialect::ValueKind::Number;
                    stored = dialect::Stored::Decimal;
                } else if (t == QLatin1String("varchar") || t == QLatin1String("text")
                           || t == QLatin1String("bpchar")) {
                    kind = dialect::ValueKind::Text;
                } else if (t == QLatin1String("date") || t.startsWith(QLatin1String("timestamp"))) {
                    // The host's DATE: read as a day count, stored at whole seconds.
                    kind = dialect::ValueKind::Date;
                    // Only plain timestamp columns are marked Timestamp; date and timestamptz stay
                    // AsIs.
                    stored = t == QLatin1String("timestamp") ? dialect::Stored::Timestamp : dialect::Stored::AsIs;
                }
                columns.push_back({text(r.get(), i, 0).toUpper(), kind, stored});
            }
        }
        m_catalog.insert(key, columns);
        return columns;
    }

    // Declared type of a result column read from a table: dates by the
    // domain velor_host.data or the timestamp type.
    DataType tableColumnType(Oid table, int column)
    {
        // A table oid of 0 or a column number of 0 means the result column is not a plain table
        // column, for example an expression.
        if (table == 0 || column <= 0)
            return DataType::Unknown;
        auto it = m_tableTypes.constFind(table);
        if (it == m_tableTypes.constEnd()) {
            QHash<int, DataType> types;
            const QByteArray oid = QByteArray::number(table);
            Result r = lookUp(
                "SELECT a.attnum, t.typname, tn.nspname, coalesce(bt.oid, t.oid) FROM pg_attribute a "
                "JOIN pg_type t ON t.oid = a.atttypid JOIN pg_namespace tn ON tn.oid = t.typnamespace "
                "LEFT JOIN pg_type bt ON bt.oid = t.typbasetype WHERE a.attrelid = $1::oid AND a.attnum > 0",
                oid);
            if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
                for (int i = 0; i < PQntuples(r.get()); ++i) {
                    const bool date = text(r.get(), i, 2) == QLatin1String("velor_host")
                                      && text(r.get(), i, 1) == QLatin1String("data");
                    // coalesce gives a domain's base type oid, so a domain over int8 still maps to
                    // Integer.
                    types.insert(text(r.get(), i, 0).toInt(),
                                 date ? DataType::DateTime : dataTypeOf(Oid(text(r.get(), i, 3).toUInt())));
                }
            }
            // The map is cached per table even when the lookup fails, so a failing lookup does not
            // run again until forgetCatalog.
            it = m_tableTypes.insert(table, types);
        }
        return it->value(column, DataType::Unknown);
    }

    // Columns of a table ("SCHEMA.TABLE") with a declared length, upper case.
    std::vector<dialect::SizedColumn> textSizes(const QString& table)
    {
        // Keyed by the "SCHEMA.TABLE" text as passed, not normalised.
        if (auto it = m_textSizes.constFind(table); it != m_textSizes.constEnd())
            return *it;
        std::vector<dialect::SizedColumn> columns;
        // For varchar and bpchar, the typmod is the declared length plus 4, so varchar(30) has
        // typmod 34 and gives 30. A domain takes its length from typtypmod. A type without a
        // length gives a negative result, which is skipped below.
        Result r = lookUp(
            "SELECT upper(a.attname), CASE WHEN a.atttypmod > 0 THEN a.atttypmod ELSE t.typtypmod END - 4 "
            "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
            "LEFT JOIN pg_type bt ON bt.oid = t.typbasetype "
            "WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped "
            "AND coalesce(bt.typname, t.typname) IN ('varchar', 'bpchar')",
            table.toLower().toUtf8());
        if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r.get()); ++i)
                if (const int length = text(r.get(), i, 1).toInt(); length > 0)
                    columns.push_back({text(r.get(), i, 0), length});
        m_textSizes.insert(table, columns);
        return columns;
    }

    // The server's refusal of a text too long for its column (which it does
    // not name) as the host's ORA-12899, naming the column where the
    // statement tells which. Returns when it cannot tell.
    static void refuseTooLarge(const PGresult* r, const QString& hostSql, const dialect::DmlTarget& target,
                               const std::vector<dialect::SizedColumn>& sizes, const ParamValues& params)
    {
        // The server's message names only the limit, in parentheses, for example "(30)". Without
        // it nothing is thrown here.
        static const QRegularExpression declared(QStringLiteral("\\((\\d+)\\)"));
        const QString serverText = field(r, PG_DIAG_MESSAGE_PRIMARY);
        const auto m = declared.match(serverText);
        if (!m.hasMatch())
            return;
        // Measures a value written in the statement. A quoted literal counts its unescaped length,
        // so 'it''s' counts 4. A :param counts the length of its bound text. Anything else gives
        // -1, meaning unknown.
        const auto lengthOf = [&](const QString& value) {
            if (value.startsWith(u'\'') && value.size() >= 2)
                return int(value.mid(1, value.size() - 2).replace(QLatin1String("''"), QLatin1String("'")).size());
            if (value.startsWith(u':'))
                if (const TypedValue* v = params.find(value.mid(1)); v && !v->value.isNull())
                    return int(v->value.toString().size());
            return -1;
        };
        // The dialect picks the target column whose declared size and value fit this limit. An
        // empty answer leaves the generic mapping to check().
        const QString host = dialect::valueTooLargeForTarget(target, sizes, m.captured(1).toInt(), lengthOf);
        if (!host.isEmpty())
            throw DatabaseError(host + QStringLiteral(" (") + serverText + u')', hostSql, 12899);
    }

    // Catalog caches hold until a statement changes the catalog.
    static bool changesCatalog(const QString& sql)
    {
        // Only statements whose first word is CREATE, ALTER or DROP clear the caches.
        const QString w = dialect::firstWord(sql);
        return w == QLatin1String("CREATE") || w == QLatin1String("ALTER") || w == QLatin1String("DROP");
    }
    void forgetCatalog()
    {
        // All three caches are cleared and the routines are read again at once, so hasRoutine is
        // current for the next translation.
        m_catalog.clear();
        m_tableTypes.clear();
        m_textSizes.clear();
        m_routines.clear();
        loadRoutines();
    }

    void applyClock()
    {
        // When hasClock() holds, velor.sysdate is set as an exact day count before every
        // statement, so each statement sees the clock's current time.
        if (!hasClock())
            return;
        runParams("SELECT set_config('velor.sysdate', $1, false)", {exactText(now())});
    }

    std::unique_ptr<ServerStatement> runStatement(const QString& hostSql, const ParamValues& params)
    {
        // These refusals run before translation and before any contact with the server.
        dialect::refuseForeignMarkers(hostSql);
        dialect::refusePasswordStatements(hostSql);
        // Translation calls back into this connection for routines and catalog columns, which can
        // run catalog queries. Each request for a rownum counter increments nextRownumCounter.
        const auto tr = dialect::translateTyped(
            hostSql, [this](const QString& n) { return hasRoutine(n); },
            [this](const QString& table) { return catalogColumns(table); },
            [this] { return ++m_state.nextRownumCounter; }, dialect::Target::Server);
        const QString shownSql = dialect::maskSecrets(hostSql);
        std::vector<Bound> bound;
        // Parameters are bound in the order the translated SQL uses them. A name with no value
        // throws before anything is sent.
        for (const QString& name : tr.paramOrder) {
            const TypedValue* v = params.find(name);
            if (!v)
                throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(name), hostSql);
            bound.push_back(boundValue(v));
        }
        // What names a refused length, read before the statement: a failed
        // statement leaves its transaction unable to read the catalog.
        dialect::DmlTarget target;
        std::vector<dialect::SizedColumn> sizes;
        if (isDml(hostSql)) {
            target = dialect::dmlTarget(hostSql);
            // A DML target without a schema is taken to be in the first schema, upper-cased,
            // matching how textSizes keys are built.
            if (target.schema.isEmpty())
                target.schema = m_schemas.value(0, QStringLiteral("velor")).toUpper();
            if (!target.table.isEmpty())
                sizes = textSizes(target.schema + u'.' + target.table);
        }
        // The clock setting is applied right before sending, after all the catalog reads.
        applyClock();
        const QByteArray sql = tr.sql.toUtf8();
        auto send = [&](bool textForUnknown) {
            std::vector<Oid> types;
            std::vector<const char*> values;
            std::vector<int> lengths, formats;
            for (const Bound& b : bound) {
                // On the second send, untyped parameters (type 0) are declared text; typed ones
                // keep their type.
                types.push_back(b.type == 0 && textForUnknown ? Oid(kText) : b.type);
                // A null pointer sends NULL. Lengths and formats only matter for binary bytea
                // values.
                values.push_back(b.null ? nullptr : b.data.constData());
                lengths.push_back(int(b.data.size()));
                formats.push_back(b.binary ? 1 : 0);
            }
            return m_link.exec(sql, shownSql, int(bound.size()), types.data(), values.data(), lengths.data(),
                               formats.data());
        };
        Result r = send(false);
        // A parameter the statement gives no type (a bare ":p" in a select
        // list) is a text, as the host takes it.
        if (r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR
            && field(r.get(), PG_DIAG_SQLSTATE) == QLatin1String("42P18"))
            r = send(true);
        // refuseTooLarge is tried only when the target has sized text columns and the server
        // reported 22001. If it cannot name the column, check() raises the generic 12899.
        if (!sizes.empty() && r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR
            && field(r.get(), PG_DIAG_SQLSTATE) == QLatin1String("22001"))
            refuseTooLarge(r.get(), hostSql, target, sizes, params);
        check(r, hostSql);
        // Caches are dropped only after the statement has succeeded.
        if (changesCatalog(hostSql))
            forgetCatalog();
        // PQcmdTuples gives "" for commands without a row count, and atoll reads that as 0.
        m_lastChanged = std::atoll(PQcmdTuples(r.get()));
        PGresult* res = r.get();
        const int n = PQnfields(res);
        std::vector<DataType> declared(n, DataType::Unknown);
        QStringList names;
        // The translator's column hints are used only when their count matches the result's.
        // Otherwise names and types come from the server alone.
        const bool hinted = int(tr.columns.size()) == n;
        for (int i = 0; i < n; ++i) {
            // The source table's column type comes first. For columns it leaves Unknown, the
            // translator's date and decimal hints decide.
            declared[i] = tableColumnType(PQftable(res, i), PQftablecol(res, i));
            if (declared[i] == DataType::Unknown && hinted && tr.columns[i].kind == dialect::ValueKind::Date)
                declared[i] = DataType::DateTime;
            // A decimal column read as a double keeps the column's type.
            if (declared[i] == DataType::Unknown && hinted && tr.columns[i].stored == dialect::Stored::Decimal)
                declared[i] = DataType::Float;
            // A hinted expression name wins over the server's name. A case-marked name loses its
            // marks. Any other name is upper-cased unless the statement quoted it.
            QString name = hinted && !tr.columns[i].expressionName.isEmpty() ? tr.columns[i].expressionName
                                                                             : QString::fromUtf8(PQfname(res, i));
            if (name.contains(QChar(dialect::kCaseMark)))
                name = dialect::withoutCaseMarks(name);
            else if (!(hinted && !tr.columns[i].expressionName.isEmpty()) && !tr.quotedNames.contains(name))
                name = name.toUpper();
            names << name;
        }
        return std::make_unique<ServerStatement>(std::move(r), shownSql, std::move(declared), std::move(names));
    }

    // The host's sequence statements as the server's: the same options, a
    // name without schema in the first schema.
    QString sequenceDdl(const QString& hostSql) const
    {
        // Blanks and comments are dropped so that indexes count words only, and a trailing ';' is
        // removed.
        std::vector<dialect::Token> t;
        for (auto& tok : dialect::tokenize(hostSql))
            if (tok.kind != dialect::TokenKind::Space && tok.kind != dialect::TokenKind::Comment)
                t.push_back(std::move(tok));
        if (!t.empty() && t.back().text == QLatin1String(";"))
            t.pop_back();
        auto isWord = [&](size_t i, const char* w) {
            return i < t.size() && t[i].kind == dialect::TokenKind::Ident
                   && t[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
        };
        // Any statement that is not CREATE or DROP SEQUENCE gives an empty string, and the caller
        // runs it the normal way.
        if (!(isWord(0, "CREATE") || isWord(0, "DROP")) || !isWord(1, "SEQUENCE"))
            return {};
        QString out = t[0].text.toUpper() + QStringLiteral(" SEQUENCE ");
        size_t i = 2;
        QStringList parts;
        // Reads at most "schema.name": the loop stops after a part with no dot after it. "a.b.c"
        // yields three parts and is refused below.
        while (i < t.size() && (t[i].kind == dialect::TokenKind::Ident || t[i].kind == dialect::TokenKind::QuotedIdent)) {
            parts << dialect::normalizedName(t[i++]).toLower();
            if (i < t.size() && t[i].text == QLatin1String("."))
                ++i;
            else
                break;
        }
        if (parts.isEmpty() || parts.size() > 2)
            throw DatabaseError(QStringLiteral("ORA-02277: invalid sequence name"), dialect::maskSecrets(hostSql), 2277);
        if (parts.size() == 1)
            parts.prepend(m_schemas.value(0, QStringLiteral("velor")).toLower());
        out += dialect::quotedName(parts[0]) + u'.' + dialect::quotedName(parts[1]);
        bool minGiven = false, maxGiven = false, startGiven = false, descending = false;
        // This first pass only notes which options appear. "BY" followed by "-" marks a descending
        // sequence.
        for (size_t k = i; k < t.size(); ++k) {
            const QString w = t[k].text.toUpper();
            minGiven = minGiven || w == QLatin1String("MINVALUE");
            maxGiven = maxGiven || w == QLatin1String("MAXVALUE");
            startGiven = startGiven || w == QLatin1String("START");
            descending = descending || (w == QLatin1String("BY") && k + 1 < t.size() && t[k + 1].text == QLatin1String("-"));
        }
        // The host takes MAXVALUE 1 of an ascending sequence with the
        // default MINVALUE 1; the server wants MINVALUE below it.
        if (!descending && maxGiven && !minGiven)
            out += startGiven ? QStringLiteral(" MINVALUE -9223372036854775807")
                              : QStringLiteral(" MINVALUE -9223372036854775807 START WITH 1");
        for (; i < t.size(); ++i) {
            const QString w = t[i].text.toUpper();
            // Options the server has no use for are dropped. NOCYCLE, NOMINVALUE and NOMAXVALUE
            // lose their first two letters, so "NOCYCLE" becomes " NO CYCLE".
            if (w == QLatin1String("NOCACHE") || w == QLatin1String("ORDER") || w == QLatin1String("NOORDER"))
                continue;
            if (w == QLatin1String("NOCYCLE") || w == QLatin1String("NOMINVALUE") || w == QLatin1String("NOMAXVALUE"))
                out += QStringLiteral(" NO ") + w.mid(2);
            else if (t[i].kind == dialect::TokenKind::Ident || t[i].kind == dialect::TokenKind::Number
                     || t[i].text == QLatin1String("-"))
                out += u' ' + t[i].text;
            else
                throw DatabaseError(QStringLiteral("ORA-00933: SQL command not properly ended"), hostSql, 933);
        }
        return out;
    }

    long long executeSetRole(const QString& hostSql) override
    {
        const TransactionNote note = ensureLive(hostSql);
        QString role, password;
        if (!dialect::parseSetRole(hostSql, &role, &password))
            throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"), hostSql, 900);
        role = role.toUpper();
        const QString serverRole = m_state.roleNames.value(role, role.toLower());
        // The server checks the role's password: a short login as the role.
        ConnectParams check = m_link.params();
        check.user = serverRole;
        check.password = password;
        // An empty password is refused before any connection attempt.
        if (password.isEmpty())
            throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role), hostSql,
                                1979);
        {
            server_link::PgConn probe = server_link::connect(check, m_link.timeouts());
            if (!probe || PQstatus(probe.get()) != CONNECTION_OK) {
                const QString why = probe ? QString::fromUtf8(PQerrorMessage(probe.get())).trimmed() : QString();
                // Only a "does not exist" failure reads as an unknown role. Every other failure, a
                // null handle included, reads as a bad password.
                if (why.contains(QLatin1String("does not exist")))
                    throw DatabaseError(QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role),
                                        hostSql, 1924);
                throw DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role),
                                    hostSql, 1979);
            }
        }
        // On success the role is enabled on the main session and remembered, so ensureLive enables
        // it again after a reconnect.
        enableRole(role, hostSql);
        m_state.roles.insert(role);
        return 0;
    }

    // An anonymous block of procedure calls and DML runs as one unit: in
    // a transaction of its own, as consistent as one statement (see
    // executeConsistently), or under a savepoint of the caller's.
    long long executeBlock(const QString& hostSql, const ParamValues& params) override
    {
        const TransactionNote note = ensureLive(hostSql);
        class Unit final : public BlockUnit {
        public:
            // m_nested is fixed when the Unit is built. Inside a caller's open transaction the
            // block uses a savepoint; otherwise it uses a repeatable-read transaction of its own.
            Unit(ServerConnection& c, const QString& hostSql)
                : m_owner(c), m_nested(PQtransactionStatus(c.m_link.raw()) == PQTRANS_INTRANS)
            {
                c.run(m_nested ? "SAVEPOINT velor_block" : "BEGIN ISOLATION LEVEL REPEATABLE READ", hostSql);
                try {
                    // The third argument true makes the setting local to the transaction, so it
                    // ends with the transaction.
                    c.run("SELECT set_config('velor.in_block', '1', true)", hostSql);
                } catch (...) {
                    // The destructor of a Unit whose constructor throws never runs, so the
                    // transaction or savepoint begun above is undone here before the error leaves.
                    undo();
                    throw;
                }
            }
            ~Unit() override
            {
                // A Unit destroyed without commit, for example by an exception inside the block,
                // rolls back.
                if (!m_done)
                    undo();
            }
            void commit() override
            {
                m_owner.run(m_nested ? "RELEASE SAVEPOINT velor_block" : "COMMIT", {});
                m_done = true;
            }

        private:
            void undo()
            {
                // Nothing to undo on a lost connection: the server did it.
                try {
                    if (m_owner.m_link.lost())
                        return;
                    // After ROLLBACK TO the savepoint still exists, so it is also released,
                    // leaving the caller's transaction as it was before the block.
                    m_owner.m_link.exec(m_nested ? "ROLLBACK TO SAVEPOINT velor_block" : "ROLLBACK", {});
                    if (m_nested && !m_owner.m_link.lost())
                        m_owner.m_link.exec("RELEASE SAVEPOINT velor_block", {});
                } catch (const DatabaseError&) {
                    // the loss is the failing statement's to tell
                }
            }

            ServerConnection& m_owner;
            bool m_nested;
            bool m_done = false;
        };
        // runBlock drives these callbacks: begin opens the Unit, while dml and call run each inner
        // statement with the block's parameters.
        BlockEngine engine;
        engine.begin = [&] { return std::make_unique<Unit>(*this, hostSql); };
        engine.dml = [&](const QString& stmt) {
            runStatement(stmt, params);
            return m_lastChanged;
        };
        engine.call = [&](const QString& name, const QString& args) {
            runStatement(QStringLiteral("SELECT %1(%2) FROM DUAL").arg(name, args), params);
        };
        // A block that starts with no transaction open is retried as a whole, each retry from a
        // fresh BEGIN. Inside the caller's transaction a conflict reaches the caller.
        const bool own = PQtransactionStatus(m_link.raw()) == PQTRANS_IDLE;
        const long long changed = own ? retrying([&] { return runBlock(hostSql, engine); }) : runBlock(hostSql, engine);
        // The block may have changed session settings, so they are read again for replay after a
        // reconnect.
        keepSessionSettings();
        return changed;
    }

    server_link::Link m_link;
    bool m_inTransaction = false;  // a caller's transaction was open after the last statement
    std::vector<std::pair<QByteArray, QByteArray>> m_settings;  // see keepSessionSettings
    QHash<QString, bool> m_routines;  // upper-case dotted name -> is a procedure
    // Upper-case table name mapped to columns, as catalogColumns returns them.
    QHash<QString, std::vector<dialect::CatalogColumn>> m_catalog;
    // Table oid mapped to column number mapped to declared type.
    QHash<Oid, QHash<int, DataType>> m_tableTypes;
    // "SCHEMA.TABLE" as passed, mapped to its sized text columns.
    QHash<QString, std::vector<dialect::SizedColumn>> m_textSizes;
    // Row count of the last runStatement, returned by executeStatement and by block DML.
    long long m_lastChanged = 0;
};

} // namespace

bool isServerUri(const QString& name)
{
    // Only the scheme is checked here, without regard to case; openServerConnection checks the
    // rest of the URI.
    return name.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::unique_ptr<Connection> openServerConnection(const QString& uri, const QString& user, const QString& password,
                                                 const QStringList& schemas)
{
    if (!isServerUri(uri))
        throw DatabaseError(QStringLiteral("Endereço de servidor inválido: use postgresql://usuario@servidor:porta/banco"));
    // A password in the URI would sit in command lines and logs: refused,
    // and never repeated.
    const QUrl url(uri);
    // Refuses a URI with a password in its user info or a password= option, before any connection
    // is made.
    if (!url.isValid() || !url.password().isEmpty() || uri.contains(QLatin1String("password="), Qt::CaseInsensitive))
        throw DatabaseError(QStringLiteral("O endereço do servidor não pode conter senha; use VELOR_DB_PASSWORD ou o "
                                           "arquivo .pgpass."));
    // A problem found with the password file is raised with code 1017.
    if (const QString problem = openPasswordFileProblem(uri, password); !problem.isEmpty())
        throw DatabaseError(problem, {}, 1017);
    // The shown URI has its query removed, so its options never appear in messages.
    auto c = std::make_unique<ServerConnection>(ConnectParams{uri, user, password}, url.toString(QUrl::RemoveQuery),
                                                schemas);
    // If start() throws, the unique_ptr frees the partly set-up connection.
    c->start();
    return c;
}

namespace {

std::mutex g_timeoutsMutex;
ServerTimeouts g_timeouts;

} // namespace

ServerTimeouts serverTimeouts()
{
    ServerTimeouts t;
    {
        const std::lock_guard<std::mutex> lock(g_timeoutsMutex);
        // The stored values are copied under the lock, and the environment is read after it is
        // released.
        t = g_timeouts;
    }
    bool ok = false;
    // The environment overrides the stored values on every call: VELOR_DB_TIMEOUT only when it is
    // positive, VELOR_DB_STATEMENT_TIMEOUT when it is zero or more.
    if (const int v = qEnvironmentVariableIntValue("VELOR_DB_TIMEOUT", &ok); ok && v > 0)
        t.connectSeconds = v;
    if (const int v = qEnvironmentVariableIntValue("VELOR_DB_STATEMENT_TIMEOUT", &ok); ok && v >= 0)
        t.statementSeconds = v;
    return t;
}

void setServerTimeouts(const ServerTimeouts& timeouts)
{
    const std::lock_guard<std::mutex> lock(g_timeoutsMutex);
    g_timeouts = timeouts;
}

QString serverBuiltinsSql()
{
    // The layout-version function is appended after the builtins, with %1 replaced by
    // kServerLayoutVersion.
    return QString::fromUtf8(velorServerBuiltinsSql)
           + QStringLiteral("\nCREATE FUNCTION velor_host.velor_layout_version() RETURNS integer\n"
                            "LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT %1 $$;\n")
                 .arg(kServerLayoutVersion);
}

} // namespace db
