/*
 * Runs host-dialect SQL on an embedded SQLite engine. `Connection::open` opens a main database,
 * attaches one database per schema, sets engine options and registers functions. `prepareSqlite`
 * then translates each host statement, prepares it, attaches result hints and binds its `:name`
 * parameters. A `SqliteStatement` steps through the connection's `timedStep`, which feeds the
 * progress watcher, and maps engine values and declared types to host ones, reading empty text as
 * NULL. Sequence DDL is kept in per-schema tables, writes get size-check TEMP triggers first, and
 * blocks run under a savepoint. The connection's session state holds rownum counters, cached
 * sequence values, granted roles and the inside-a-block flag.
 */
#include "db/embedded/SqliteConnection.h"

#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"
#include "db/dialect/HostDialect.h"
#include "db/dialect/HostExpressions.h"
#include "db/embedded/HostFunctions.h"
#include "db/dialect/DeclaredSizes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace db {

// ---------------------------------------------------------------- host errors

namespace {

// A name in an engine message as the host shows it: a quoted name as it was
// written, any other in upper case.
QString hostName(const QString& engineName)
{
    // The case mark appears only in names written in double quotes whose spelling differs from
    // upper case, so its presence decides between keeping the spelling and upper-casing.
    return engineName.contains(QChar(dialect::kCaseMark)) ? dialect::withoutCaseMarks(engineName)
                                                           : engineName.toUpper();
}

// The engine's message under the host database's code and text, the
// engine's own words kept after it.
QString hostMessage(const QString& engineMessage, const QString& hostSql)
{
    // This runs on the raw message, before the case marks are stripped, so `hostName` can still
    // see whether the column name was quoted; 15 is the length of "no such column:".
    if (engineMessage.startsWith(QLatin1String("no such column:")))
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier (%2)")
            .arg(hostName(engineMessage.mid(15).trimmed()), dialect::withoutCaseMarks(engineMessage));
    // Every later test and the text kept in parentheses use the message with the case marks
    // removed.
    const QString msg = dialect::withoutCaseMarks(engineMessage);
    // A message already carrying a host code, such as one raised by a host function through
    // `sqlite3_result_error`, is returned unchanged rather than wrapped a second time.
    if (msg.startsWith(QLatin1String("ORA-")) || msg.startsWith(QLatin1String("PLS-")))
        return msg;
    // Takes the part of the message after a known prefix, which is where the engine puts the
    // object name.
    auto after = [&](const char* prefix) { return msg.mid(int(qstrlen(prefix))).trimmed(); };
    QString host;
    if (msg.startsWith(QLatin1String("no such table:")))
        host = QStringLiteral("ORA-00942: table or view does not exist");
    else if (msg.startsWith(QLatin1String("no such column:")))
        host = QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(after("no such column:"));
    else if (msg.startsWith(QLatin1String("no such function:")))
        host = QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(after("no such function:").toUpper());
    else if (msg.startsWith(QLatin1String("UNIQUE constraint failed:")))
        host = QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(after("UNIQUE constraint failed:").toUpper());
    else if (msg.startsWith(QLatin1String("NOT NULL constraint failed:"))) {
        // The engine reports the column as TABLE.COLUMN, so the first and second dot-separated
        // sections give the table and the column.
        const QString col = after("NOT NULL constraint failed:").toUpper();
        // An UPDATE that sets NULL gets the host's update-specific message. Any other statement
        // gets ORA-01400 with each part quoted, for example "ORDERS.ID" becomes ("ORDERS"."ID").
        host = dialect::firstWord(hostSql) == QLatin1String("UPDATE")
                   ? dialect::updateToNullMessage(col.section(u'.', 0, 0), col.section(u'.', 1))
                   : QStringLiteral("ORA-01400: cannot insert NULL into (\"%1\")")
                         .arg(QString(col).replace(u'.', QLatin1String("\".\"")));
    } else if (msg.startsWith(QLatin1String("CHECK constraint failed")))
        host = QStringLiteral("ORA-02290: check constraint violated");
    else if (msg.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        host = dialect::firstWord(hostSql) == QLatin1String("DELETE")
                   ? QStringLiteral("ORA-02292: integrity constraint violated - child record found")
                   : QStringLiteral("ORA-02291: integrity constraint violated - parent key not found");
    else if (msg.startsWith(QLatin1String("ambiguous column name:")))
        host = QStringLiteral("ORA-00918: column ambiguously defined");
    else if (msg.startsWith(QLatin1String("wrong number of arguments to function")))
        host = QStringLiteral("ORA-00909: invalid number of arguments");
    else if (msg.contains(QLatin1String("already exists")))
        host = QStringLiteral("ORA-00955: name is already used by an existing object");
    else if (msg.startsWith(QLatin1String("database is locked")) || msg.startsWith(QLatin1String("database table is locked")))
        host = QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    else if (msg == QLatin1String("interrupted"))
        host = QStringLiteral("ORA-01013: comando cancelado a pedido do usuário");
    else if (msg.startsWith(QLatin1String("attempt to write a readonly database")))
        host = QStringLiteral("ORA-16000: database open for read-only access");
    else if (msg.contains(QLatin1String("do not have the same number of result columns")))
        host = QStringLiteral("ORA-01789: query block has incorrect number of result columns");
    else if (msg.startsWith(QLatin1String("misuse of aggregate")))
        host = QStringLiteral("ORA-00934: group function is not allowed here");
    else if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("incomplete input"))
             || msg.startsWith(QLatin1String("unrecognized token"))) {
        // These are statement verbs the host knows. A syntax error after one of them is a badly
        // ended command; for example "SELECT 1 2" gives ORA-00933, while "SELEC 1" gives
        // ORA-00900.
        static const QSet<QString> verbs = {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "CREATE", "DROP",
                                            "ALTER", "MERGE", "BEGIN", "DECLARE", "COMMIT", "ROLLBACK", "SET",
                                            "GRANT", "REVOKE", "TRUNCATE", "LOCK", "SAVEPOINT", "CALL", "COMMENT"};
        // The verb is taken from the host text as written, not from the translated SQL, whose
        // first word may differ.
        host = verbs.contains(dialect::firstWord(hostSql)) ? QStringLiteral("ORA-00933: SQL command not properly ended")
                                    : QStringLiteral("ORA-00900: invalid SQL statement");
    }
    // An unrecognised engine message stays as it is. A recognised one is shown under the host
    // code, with the engine's own words in parentheses for diagnosis.
    return host.isEmpty() ? msg : host + QStringLiteral(" (") + msg + u')';
}

} // namespace

// ---------------------------------------------------------------- SqliteStatement

SqliteStatement::SqliteStatement(SqliteConnection& conn, sqlite3_stmt* stmt, QString sql, QSet<QString> quotedNames)
    : Statement(std::move(sql)), m_conn(conn), m_stmt(stmt), m_quotedNames(std::move(quotedNames))
{
}

// Finalizing releases the prepared statement. The counters are removed so the session's rownum
// table does not keep entries for statements that no longer exist.
SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
    // Each counter registered by `setResultHints` is removed here, including when the statement is
    // destroyed because `prepareSqlite` threw after building it.
    for (int c : m_rownumCounters)
        m_conn.state().rownumCounts.remove(c);
}

// Hints come from the translation. Types fill in where the engine has no declared type, and names
// replace the engine's column names. The rownum counters are ids handed out from the session's
// `nextRownumCounter`.
void SqliteStatement::setResultHints(std::vector<DataType> types, QStringList names, QList<int> rownumCounters)
{
    m_hintTypes = std::move(types);
    m_hintNames = std::move(names);
    m_rownumCounters = std::move(rownumCounters);
    // Each counter starts at 0 in the shared session state. The registered ROWNUM helpers
    // presumably count rows there, and the destructor removes the counters again.
    for (int c : m_rownumCounters)
        m_conn.state().rownumCounts.insert(c, 0);
}

// Returns true for each row and false once the statement is done. Every other engine code becomes
// a `DatabaseError`.
bool SqliteStatement::step()
{
    const int rc = m_conn.timedStep(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The engine error is rewritten into host form. `m_sql` is the statement text the constructor
    // received, which `prepareSqlite` gives as the masked host text.
    throw DatabaseError(hostMessage(QString::fromUtf8(sqlite3_errmsg(m_conn.raw())), m_sql), m_sql, rc);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

// Name precedence is: the translation's expression name, then a quoted spelling carried by case
// marks, then the name as quoted in upper case, and otherwise the upper-cased engine name.
QString SqliteStatement::columnName(int i) const
{
    // An empty hint means the translation had no name for that column, so the engine's name is
    // used instead.
    if (i < m_hintNames.size() && !m_hintNames[i].isEmpty())
        return m_hintNames[i];
    const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
    // A quoted name that differs from its upper case carries its spelling.
    if (name.contains(QChar(dialect::kCaseMark)))
        return dialect::withoutCaseMarks(name);
    // Written in double quotes already in upper case: kept as written.
    return m_quotedNames.contains(name) ? name : name.toUpper();
}

// Maps a column's declared type by substring, in a fixed order: "DATETIME" contains TIME and is a
// date before INT is tested, and "VARCHAR2" is a string.
DataType SqliteStatement::declaredType(int i) const
{
    const char* decl = sqlite3_column_decltype(m_stmt, i);
    // An expression column has no declared type. The translation's hint is used when there is one,
    // and it marks only dates, leaving everything else Unknown.
    if (!decl)
        return i < int(m_hintTypes.size()) ? m_hintTypes[i] : DataType::Unknown;
    const QString d = QString::fromLatin1(decl).toUpper();
    // The date test must come before the INT test, because "POINT", "INTERVAL" and similar
    // declared types would otherwise match INT first.
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return DataType::DateTime;
    if (d.contains(QLatin1String("INT")))
        return DataType::Integer;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB")))
        return DataType::String;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW")))
        return DataType::Blob;
    // Anything unmatched, such as NUMBER, NUMERIC or REAL, is treated as a floating number, even
    // NUMBER(10) with no scale.
    return DataType::Float;
}

// Converts by each row's storage class rather than the declared type, so the same column can give
// an integer in one row and a double in another.
QVariant SqliteStatement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
        // Text goes through `text()`, which turns empty text into NULL and reuses recently decoded
        // strings.
        return text(i);
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(m_stmt, i);
        // The blob bytes are copied into the `QByteArray`, because the engine's pointer is valid
        // only until the next step or column call.
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        return QVariant();
    }
}

// Decodes a text cell, keeping a small ring of recent byte strings per column so that repeated
// values reuse one already-decoded `QString` instead of decoding the UTF-8 again.
QVariant SqliteStatement::text(int i) const
{
    const char* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    const int len = sqlite3_column_bytes(m_stmt, i);
    // The byte length is checked before any lookup, so empty text never enters the cache.
    if (len == 0)
        return QVariant();  // the host database has no empty text
    // The per-column caches are sized on the first text read, from the statement's column count,
    // and stay for the statement's life.
    if (m_recentTexts.empty())
        m_recentTexts.resize(size_t(sqlite3_column_count(m_stmt)));
    RecentTexts& recent = m_recentTexts[size_t(i)];
    // After 256 texts, a column that found fewer than a quarter again
    // stops looking.
    const bool looking = recent.looked < 256 || recent.found * 4 >= recent.looked;
    // Worked example: after 256 lookups with 60 hits, 60*4 = 240 is less than 256, so the column
    // stops looking. From then on `looked` no longer grows, so it never starts looking again.
    if (looking) {
        // `looked` is capped at INT_MAX/4 so that `found * 4`, where `found` never exceeds
        // `looked`, cannot overflow.
        if (recent.looked < INT_MAX / 4)
            ++recent.looked;
        // An entry matches only on equal byte length and equal bytes, so the returned string is
        // exactly what decoding would have produced.
        for (const auto& [kept, text] : recent.entries)
            if (kept.size() == len && std::memcmp(kept.constData(), bytes, size_t(len)) == 0) {
                ++recent.found;
                return QVariant(text);
            }
    }
    // A miss, or a column that has stopped looking, decodes the bytes afresh.
    QString text = QString::fromUtf8(bytes, len);
    // Only a column still looking stores its misses, overwriting the oldest slot.
    if (looking) {
        recent.entries[size_t(recent.next)] = {QByteArray(bytes, len), text};
        // `next` wraps around the ring, so the slots are reused in round-robin order.
        recent.next = (recent.next + 1) % int(recent.entries.size());
    }
    return QVariant(std::move(text));
}

// Reports the current row's storage class, unlike `declaredType`, which reports what the schema
// declares for the column.
DataType SqliteStatement::valueType(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER: return DataType::Integer;
    case SQLITE_FLOAT: return DataType::Float;
    case SQLITE_TEXT: return DataType::String;
    case SQLITE_BLOB: return DataType::Blob;
    default: return DataType::Unknown;
    }
}

// ---------------------------------------------------------------- SqliteConnection

namespace {

// Throws a host-form `DatabaseError` for any engine result other than SQLITE_OK, naming the SQL it
// came from.
void check(sqlite3* db, int rc, const QString& sql)
{
    if (rc != SQLITE_OK)
        throw DatabaseError(hostMessage(QString::fromUtf8(sqlite3_errmsg(db)), sql), sql, rc);
}

// This is the translation's view of a column kind. Unlike `declaredType` it has no Integer case:
// INT falls into Number, blobs are Unknown, and an undeclared column is Unknown.
dialect::ValueKind kindOfDeclaredType(const QString& declared)
{
    const QString d = declared.toUpper();
    if (d.isEmpty())
        return dialect::ValueKind::Unknown;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return dialect::ValueKind::Date;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB")))
        return dialect::ValueKind::Text;
    // Blob and RAW columns get no value kind, so the translation treats them like undeclared
    // columns.
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("RAW")))
        return dialect::ValueKind::Unknown;
    return dialect::ValueKind::Number;
}

// Binds one host parameter at a 1-based position. `SQLITE_TRANSIENT` makes the engine copy the
// bytes, because `b` and `u` are local and go away when this function returns.
void bindValue(sqlite3_stmt* st, int idx, const TypedValue& v)
{
    const QVariant& q = v.value;
    if (q.isNull()) {
        sqlite3_bind_null(st, idx);
        return;
    }
    // The binding follows the value's `bindType`, not the column it ends up in.
    const DataType t = v.bindType();
    switch (t) {
    case DataType::Integer:
        sqlite3_bind_int64(st, idx, q.toLongLong());
        break;
    case DataType::Float:
        sqlite3_bind_double(st, idx, q.toDouble());
        break;
    // Dates are stored as a day count (a double) so that date arithmetic in SQL works on plain
    // numbers. A value that is already numeric is bound as given.
    case DataType::DateTime:
        if (q.typeId() == QMetaType::QDateTime)
            sqlite3_bind_double(st, idx, toDayCount(q.toDateTime()));
        else if (q.typeId() == QMetaType::QDate)
            sqlite3_bind_double(st, idx, toDayCount(q.toDate()));
        else
            sqlite3_bind_double(st, idx, q.toDouble());
        break;
    case DataType::Blob: {
        const QByteArray b = q.toByteArray();
        // Without the transient copy, the engine would keep a pointer into `b` after it was freed.
        sqlite3_bind_blob(st, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray u = q.toString().toUtf8();
        if (u.isEmpty())
            sqlite3_bind_null(st, idx);  // an empty text is NULL on the host database
        else
            sqlite3_bind_text(st, idx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
}

// Converts a function argument to a `QVariant` the same way `SqliteStatement::value` does, with
// empty text reaching host functions as NULL.
QVariant fromSqliteValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const int len = sqlite3_value_bytes(v);
        // The length is read before the text pointer, and a zero length gives NULL, since the host
        // database has no empty text.
        if (len == 0)
            return QVariant();
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), len));
    }
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

// Hands a host function's result back to the engine. NULL and empty text both become SQL NULL.
void setSqliteResult(sqlite3_context* ctx, const QVariant& r)
{
    if (r.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    // With an Unknown declared type, the storage class comes from `bindType` applied to the value
    // alone. There is no DateTime case here, so such a result goes to the text branch.
    switch (TypedValue{DataType::Unknown, r}.bindType()) {
    case DataType::Integer:
        sqlite3_result_int64(ctx, r.toLongLong());
        break;
    case DataType::Float:
        sqlite3_result_double(ctx, r.toDouble());
        break;
    case DataType::Blob: {
        const QByteArray b = r.toByteArray();
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // Every other kind is sent as UTF-8 text, copied by the engine because `u` is local.
    default: {
        const QByteArray u = r.toString().toUtf8();
        if (u.isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
}

// The host binds only ":name"; the embedded engine would also take "?",
// "?NNN", "$name" and "@name" and run them with NULL. They are refused.
constexpr int kInvalidCharacter = 911;
// %1 is filled with the marker found, and `prepareSqlite` passes "?" when the engine counts more
// slots than the statement's `:names`.
const QString kForeignMarker =
    QStringLiteral("ORA-00911: invalid character: \"%1\" is not a parameter (parameters are written :name)");

// Bundles the connection and the callable as the function's user data. The engine owns it after
// registration and deletes it through the destructor passed in `registerFunction`.
struct FunctionHolder {
    SqliteConnection* conn;
    FunctionFn fn;
};

// The single C callback behind every registered function. It rebuilds the arguments as
// `QVariant`s, calls the stored function with its connection, and reports the result or the error
// to the engine.
void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* h = static_cast<FunctionHolder*>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << fromSqliteValue(argv[i]);
    // No C++ exception may unwind through the engine's C frames, so each one becomes an SQL error
    // on the context. A `DatabaseError` is caught first so its host message is kept.
    try {
        setSqliteResult(ctx, h->fn(*h->conn, args));
    } catch (const DatabaseError& e) {
        const QByteArray m = e.message().toUtf8();
        sqlite3_result_error(ctx, m.constData(), int(m.size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Savepoint around an anonymous block: the block's work stands or falls whole.
class BlockSavepoint {
public:
    // Opening the savepoint in the constructor ties the block's start to the object's life, so
    // every way out passes through the destructor.
    explicit BlockSavepoint(SqliteConnection& c) : m_conn(c)
    {
        m_conn.exec(QStringLiteral("SAVEPOINT velor_block"));
    }
    // Runs when the block ends without `commit()`, for example on an exception. It uses
    // `sqlite3_exec` directly because `exec()` throws, and a destructor must not throw while
    // another exception is unwinding.
    ~BlockSavepoint()
    {
        if (!m_done) {
            // ROLLBACK TO undoes the block's changes but leaves the savepoint open.
            sqlite3_exec(m_conn.raw(), "ROLLBACK TO velor_block", nullptr, nullptr, nullptr);
            // RELEASE then closes the savepoint, so an outer transaction or block continues as it
            // was before this one. With nested blocks sharing the name, the innermost savepoint is
            // the one released.
            sqlite3_exec(m_conn.raw(), "RELEASE velor_block", nullptr, nullptr, nullptr);
        }
    }
    // After a successful release the destructor has nothing left to undo.
    void commit()
    {
        m_conn.exec(QStringLiteral("RELEASE velor_block"));
        m_done = true;
    }

private:
    SqliteConnection& m_conn;
    bool m_done = false;
};

} // namespace

// The embedded engine's wait: SQLite calls back every few thousand steps of
// a statement, and the watcher is told at most every 50 ms.
struct EmbeddedWait {
    // This is the connection passed to the watcher. The constructor sets it to the owning
    // `SqliteConnection`.
    SqliteConnection* conn = nullptr;
    // Valid only while an outermost step runs. `embeddedProgress` ignores callbacks when it is
    // invalid.
    QElapsedTimer sinceStep;
    // The elapsed milliseconds at the last call to the watcher, reset to 0 at each outermost step.
    qint64 lastTold = 0;
};

namespace {

// The engine's progress callback. A non-zero return makes the engine abort the running statement
// with SQLITE_INTERRUPT, which `hostMessage` reports as ORA-01013.
int embeddedProgress(void* data)
{
    auto* wait = static_cast<EmbeddedWait*>(data);
    const Connection::WaitWatcher& watcher = Connection::waitWatcher();
    // There is nothing to report when no watcher is installed or no step is being timed.
    if (!watcher || !wait->sinceStep.isValid())
        return 0;
    const qint64 elapsed = wait->sinceStep.elapsed();
    // Worked example: callbacks at 30, 55 and 90 ms tell the watcher at 55 ms; at 90 ms only 35 ms
    // have passed since then, so it waits until 105 ms or later.
    if (elapsed - wait->lastTold >= 50) {
        wait->lastTold = elapsed;
        try {
            watcher(*wait->conn, int(elapsed));
        } catch (...) {
            return 1;  // nothing may cross SQLite's frames: the statement stops instead
        }
    }
    return 0;
}

} // namespace

// Each connection gets a fresh session id, and the progress handler is armed for the connection's
// whole life.
SqliteConnection::SqliteConnection(sqlite3* db, QString folder)
    : m_db(db), m_folder(std::move(folder)), m_wait(std::make_unique<EmbeddedWait>())
{
    m_state.sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_wait->conn = this;
    // 4000 is the number of virtual-machine instructions between callbacks. `m_wait` is passed as
    // the callback data and lives as long as the connection.
    sqlite3_progress_handler(m_db, 4000, embeddedProgress, m_wait.get());
}

// `sqlite3_interrupt` may be called from another thread. The running statement then fails as
// "interrupted", which is reported as ORA-01013.
void SqliteConnection::cancel()
{
    sqlite3_interrupt(m_db);
}

// The progress handler is removed before closing. `sqlite3_close_v2` may leave the handle alive
// while statements remain, and the handler's data, `m_wait`, is destroyed with this object.
SqliteConnection::~SqliteConnection()
{
    // After this, no callback can reach an `EmbeddedWait` that is being destroyed.
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    sqlite3_close_v2(m_db);
}

// Every statement's step goes through here so that the watcher measures the time of the outermost
// statement only.
int SqliteConnection::timedStep(sqlite3_stmt* stmt)
{
    // A step inside another (a routine's statement) belongs to the outer wait.
    const bool outer = !m_wait->sinceStep.isValid();
    if (outer) {
        m_wait->sinceStep.start();
        m_wait->lastTold = 0;
    }
    // A host function called during this step may prepare and step statements of its own. Those
    // see a running timer and leave it alone.
    const int rc = sqlite3_step(stmt);
    // Invalidating the timer marks that no outer step is running, so the next `timedStep` starts a
    // new wait.
    if (outer)
        m_wait->sinceStep.invalidate();
    return rc;
}

namespace {

// The second row of a scalar subquery, which the host refuses (the
// translation counts the subquery's rows up to two).
void fnTooManyRows(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Registered under the name `VELOR_TOO_MANY_ROWS` with no arguments. Calling it fails the
    // statement with the host's error.
    sqlite3_result_error(ctx, "ORA-01427: single-row subquery returns more than one row", -1);
}

// Refuses, before anything is opened, a schema file that is missing, not a
// file or empty: SQLite would take an empty file for an empty database and
// the fault would show only at the first statement.
void checkSchemaFile(const QString& file)
{
    // The three checks go from most to least basic, so each message names the actual problem.
    const QFileInfo fi(file);
    if (!fi.exists())
        throw DatabaseError(QStringLiteral("Banco de dados não encontrado: %1").arg(QDir::toNativeSeparators(file)));
    if (!fi.isFile())
        throw DatabaseError(QStringLiteral("%1 não é um arquivo de banco de dados.").arg(QDir::toNativeSeparators(file)));
    if (fi.size() == 0)
        throw DatabaseError(QStringLiteral("O arquivo de banco de dados %1 está vazio.").arg(QDir::toNativeSeparators(file)));
}

// The main database. With the schemas in files it is a file too, kept empty
// beside them: SQLite then commits a transaction that changed several
// schemas through a super-journal named after it, so that such a commit is
// whole or absent even when the process dies half-way (with an in-memory
// main database each schema file would commit on its own). A folder that
// cannot be written to can take no change and no journal, so there an
// in-memory main database does. A database being created needs none either:
// it is either finished or discarded.
QString mainDatabaseFile(const QString& folder, bool create)
{
    // An empty folder means fully in-memory schemas. A database being created gets an in-memory
    // main database as well.
    if (folder.isEmpty() || create)
        return QStringLiteral(":memory:");
    const QString file = QDir(folder).filePath(QStringLiteral("main.db"));
    // An existing main.db is used even in a read-only folder; a missing one is created only where
    // the folder can be written.
    if (QFileInfo::exists(file) || QFileInfo(folder).isWritable())
        return file;
    return QStringLiteral(":memory:");
}

} // namespace

// Order of setup: check the schema files, open the main database, attach each schema, set engine
// options, create DUAL, register the functions. A failure at any point throws, and the unique_ptr
// closes whatever was already opened.
std::unique_ptr<SqliteConnection> Connection::open(const QString& folder, const QStringList& schemas, bool create)
{
    // Only existing databases are checked. A new database, or an in-memory one, starts with files
    // that may not exist yet.
    if (!folder.isEmpty() && !create) {
        for (const QString& s : schemas)
            checkSchemaFile(QDir(folder).filePath(s + QStringLiteral(".db")));
    }
    const QString mainFile = mainDatabaseFile(folder, create);
    sqlite3* raw = nullptr;
    // CREATE lets a missing main.db be made beside the schema files.
    const int rc = sqlite3_open_v2(mainFile.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // A null handle means the engine could not even allocate one. Otherwise the handle carries
        // the error, and it must still be closed.
        const QString msg = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("out of memory");
        sqlite3_close_v2(raw);
        throw DatabaseError(QStringLiteral("Não foi possível abrir %1: %2").arg(QDir::toNativeSeparators(mainFile), msg),
                            {}, rc);
    }
    // From here on, the unique_ptr owns the handle, so any later throw closes it through the
    // destructor.
    std::unique_ptr<SqliteConnection> conn(new SqliteConnection(raw, folder));
    conn->m_schemas = schemas;
    // A statement that finds a table locked retries for up to 5000 ms before failing with
    // "database is locked", which is reported as ORA-00054.
    sqlite3_busy_timeout(raw, 5000);
    // A double-quoted name is always a name, never a text: one that matches
    // nothing is an error, as on the host database.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // With extended codes, results such as SQLITE_CONSTRAINT_PRIMARYKEY arrive in full. That is
    // why `executeSequenceDdl` masks with 0xff before comparing.
    sqlite3_extended_result_codes(raw, 1);
    for (const QString& s : schemas) {
        const QString file = folder.isEmpty() ? QStringLiteral(":memory:")
                                              : QDir(folder).filePath(s + QStringLiteral(".db"));
        sqlite3_stmt* st = nullptr;
        // The file path is bound as ?1, so it needs no quoting. The schema name goes inside double
        // quotes as the attached database's name.
        const QByteArray attach = QStringLiteral("ATTACH DATABASE ?1 AS \"%1\"").arg(s).toUtf8();
        check(raw, sqlite3_prepare_v2(raw, attach.constData(), -1, &st, nullptr), QString::fromUtf8(attach));
        const QByteArray f = file.toUtf8();
        sqlite3_bind_text(st, 1, f.constData(), -1, SQLITE_TRANSIENT);
        // ATTACH produces no rows, so SQLITE_DONE is the only success.
        const int src = sqlite3_step(st);
        sqlite3_finalize(st);
        if (src != SQLITE_DONE)
            throw DatabaseError(QStringLiteral("Não foi possível abrir %1: %2").arg(file, QString::fromUtf8(sqlite3_errmsg(raw))),
                                {}, src);
        if (!folder.isEmpty() && !create) {
            // A file that is not a database, or one without a single table,
            // is refused now rather than at the first statement.
            sqlite3_stmt* count = nullptr;
            // A file that is not a database fails here at prepare or step. A valid one with no
            // objects has a count of 0.
            const QByteArray q = QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_schema").arg(s).toUtf8();
            int qrc = sqlite3_prepare_v2(raw, q.constData(), -1, &count, nullptr);
            if (qrc == SQLITE_OK)
                qrc = sqlite3_step(count);
            // -1 stands for a failed query, and `why` keeps the engine's reason for that case.
            const long long objects = qrc == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
            const QString why = qrc == SQLITE_ROW ? QString() : QString::fromUtf8(sqlite3_errmsg(raw));
            sqlite3_finalize(count);
            if (objects < 0)
                throw DatabaseError(QStringLiteral("Não foi possível abrir %1: %2").arg(QDir::toNativeSeparators(file), why),
                                    {}, qrc);
            if (objects == 0)
                throw DatabaseError(
                    QStringLiteral("O arquivo de banco de dados %1 está vazio.").arg(QDir::toNativeSeparators(file)));
        }
    }
    // A page cache per schema that holds a year's working set of the largest
    // schema (orders, items, invoices: about 60 MB on a database of 20,000
    // loads); pages are only taken as they are read.
    conn->setPageCacheLimit(131072);
    // Sorts and groupings of large results stay in memory.
    conn->exec(QStringLiteral("PRAGMA temp_store = MEMORY;"));
    // The host database compares LIKE patterns with case. DUAL belongs to the
    // connection, never to a file.
    conn->exec(QStringLiteral("PRAGMA case_sensitive_like = ON;"
                              "CREATE TEMP TABLE DUAL(DUMMY VARCHAR2(1));"
                              "INSERT INTO temp.DUAL VALUES('X');"));
    registerHostFunctions(*conn);
    // This function is registered directly rather than through `registerFunction`, so it has no
    // `FunctionHolder` and is not listed in `m_functions`.
    sqlite3_create_function_v2(conn->raw(), "VELOR_TOO_MANY_ROWS", 0, SQLITE_UTF8, nullptr, fnTooManyRows, nullptr,
                               nullptr, nullptr);
    return conn;
}

// Sets each attached schema's own page cache. A negative `cache_size` is read by the engine as a
// size in KiB rather than a page count.
void SqliteConnection::setPageCacheLimit(int kib)
{
    // `std::max(kib, 1)` keeps the text a proper negative number. A `kib` of 0 would give "-0",
    // and a negative `kib` would give "--", which SQL reads as the start of a comment.
    for (const QString& s : m_schemas)
        exec(QStringLiteral("PRAGMA %1.cache_size = -%2;")
                 .arg(dialect::quotedName(s), QString::number(std::max(kib, 1))));
}

// Shrinks each schema's cache to 1 MiB and moves temporary sorts to files, reversing the in-memory
// choices made in `open`.
void SqliteConnection::preferLowMemory()
{
    setPageCacheLimit(1024);
    exec(QStringLiteral("PRAGMA temp_store = FILE;"));
}

// Makes a C++ callable usable in SQL under the routine's SQL name, with a fixed argument count
// (the engine reads -1 as any count).
void SqliteConnection::registerFunction(const QString& name, int argCount, FunctionFn fn)
{
    // The engine name comes from `routineSqlName`, while `m_functions` keeps the upper-cased host
    // name for `hasRoutine` and the translation.
    const QByteArray sqlName = routineSqlName(name).toUtf8();
    // The holder is freed by the engine when the function is replaced or the connection closes.
    auto* holder = new FunctionHolder{this, std::move(fn)};
    const int rc = sqlite3_create_function_v2(
        m_db, sqlName.constData(), argCount, SQLITE_UTF8, holder, callFunction, nullptr, nullptr,
        [](void* p) { delete static_cast<FunctionHolder*>(p); });
    check(m_db, rc, QString::fromUtf8(sqlName));
    // The name is recorded only after a successful registration, since `check` throws first.
    m_functions.insert(name.toUpper());
}

void SqliteConnection::registerProcedure(const QString& name, ProcedureFn fn)
{
    m_procedures.insert(name.toUpper(), std::move(fn));
}

// Both lookups upper-case the dotted name, so "pkg.fn" and "PKG.FN" match alike.
bool SqliteConnection::hasRoutine(const QString& dottedName) const
{
    const QString n = dottedName.toUpper();
    return m_functions.contains(n) || m_procedures.contains(n);
}

bool SqliteConnection::isProcedure(const QString& dottedName) const
{
    return m_procedures.contains(dottedName.toUpper());
}

// The generic entry point. It returns the engine statement as the abstract `Statement`.
std::unique_ptr<Statement> SqliteConnection::prepare(const QString& hostSql, const ParamValues& params)
{
    return prepareSqlite(hostSql, params);
}

// Steps, in order: refuse non-host markers and password statements, create size checks for a
// written table, translate, prepare, attach hints, check that nothing follows the statement and
// that the parameters match, then bind. The size checks exist before the prepare, so the statement
// is compiled with its checks already in place.
std::unique_ptr<SqliteStatement> SqliteConnection::prepareSqlite(const QString& hostSql, const ParamValues& params)
{
    // Refusing `?`, `$name` and similar markers here gives an early host error rather than a
    // silent NULL binding.
    dialect::refuseForeignMarkers(hostSql);
    dialect::refusePasswordStatements(hostSql);
    // Only INSERT, UPDATE and MERGE get triggers, and only the first time their table is written.
    ensureSizeChecks(hostSql);
    // Columns of the tables a statement names, as the catalog declares them.
    const dialect::CatalogFn catalog = [this](const QString& table) {
        std::vector<dialect::CatalogColumn> columns;
        const QString schema = table.count(u'.') == 1 ? table.section(u'.', 0, 0) : QString();
        const QString name = table.section(u'.', -1);
        sqlite3_stmt* q = nullptr;
        // On a prepare failure the lambda returns no columns, and the translation goes on without
        // catalog knowledge.
        const char* text = schema.isEmpty() ? "SELECT name, type, pk FROM pragma_table_info(?1)"
                                            : "SELECT name, type, pk FROM pragma_table_info(?1, ?2)";
        if (sqlite3_prepare_v2(m_db, text, -1, &q, nullptr) != SQLITE_OK) {
            sqlite3_finalize(q);
            return columns;
        }
        const QByteArray n = name.toUtf8(), sc = schema.toLower().toUtf8();
        sqlite3_bind_text(q, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        if (!schema.isEmpty())
            sqlite3_bind_text(q, 2, sc.constData(), int(sc.size()), SQLITE_TRANSIENT);
        int keyColumns = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            const bool key = sqlite3_column_int(q, 2) > 0;
            keyColumns += key ? 1 : 0;
            columns.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))).toUpper(),
                               kindOfDeclaredType(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)))),
                               dialect::Stored::AsIs, key});
        }
        sqlite3_finalize(q);
        // For example, with a key of (ORDER_ID, ITEM_NO), both columns are marked non-key, because
        // neither alone picks out a row.
        if (keyColumns > 1)  // a part of a key names no single row
            for (auto& c : columns)
                c.key = false;
        return columns;
    };
    // The translation receives the known function names, the catalog, and a generator of fresh
    // rownum counter ids drawn from the session.
    const auto tr = dialect::translateTyped(
        hostSql, [this](const QString& n) { return m_functions.contains(n); }, catalog,
        [this] { return ++m_state.nextRownumCounter; });
    // The statement keeps only the masked text, so error messages it raises later never show
    // secrets.
    const QString shownSql = dialect::maskSecrets(hostSql);
    const QByteArray utf8 = tr.sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, &tail);
    // Errors carry the statement as written; DatabaseError masks its secrets.
    if (rc != SQLITE_OK)
        throw DatabaseError(hostMessage(QString::fromUtf8(sqlite3_errmsg(m_db)), hostSql), hostSql, rc);
    // The statement is built before the remaining checks, so any throw below finalizes `st` and
    // removes the rownum counters through its destructor.
    auto stmt = std::make_unique<SqliteStatement>(*this, st, shownSql, tr.quotedNames);
    // Hints apply only when the translation's columns line up one to one with the engine's. With a
    // mismatch, for example from a column expansion the translation did not count, they are
    // dropped rather than misapplied.
    if (st && int(tr.columns.size()) == sqlite3_column_count(st)) {
        std::vector<DataType> types;
        QStringList names;
        for (const auto& c : tr.columns) {
            types.push_back(c.kind == dialect::ValueKind::Date ? DataType::DateTime : DataType::Unknown);
            names << c.expressionName;
        }
        stmt->setResultHints(std::move(types), std::move(names), tr.rownumCounters);
    } else {
        stmt->setResultHints({}, {}, tr.rownumCounters);
    }
    // A null statement means the text held no SQL at all, for example only a comment.
    if (!st)
        throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"), hostSql);
    // One statement per call: anything after it is refused, never run.
    if (tail && !QString::fromUtf8(tail).trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("ORA-00933: SQL command not properly ended"), hostSql);
    // Every slot the engine sees must be one of the statement's :names.
    if (sqlite3_bind_parameter_count(st) != int(tr.paramOrder.size()))
        throw DatabaseError(kForeignMarker.arg(QStringLiteral("?")), hostSql, kInvalidCharacter);
    // Slots are bound in the translation's order, so a `:name` used twice may have been given one
    // slot per use.
    for (int i = 0; i < tr.paramOrder.size(); ++i) {
        // A parameter missing from `params` refuses the statement rather than binding it as NULL.
        const TypedValue* v = params.find(tr.paramOrder[i]);
        if (!v)
            throw DatabaseError(QStringLiteral("No value for parameter '%1'").arg(tr.paramOrder[i]), hostSql);
        // Engine parameter positions start at 1.
        bindValue(st, i + 1, *v);
    }
    return stmt;
}

// Runs one statement to completion and returns the rows changed. Sequence DDL is handled here
// before anything reaches the engine.
long long SqliteConnection::executeStatement(const QString& hostSql, const ParamValues& params)
{
    // CREATE and DROP SEQUENCE have no engine form and report 0 rows.
    if (executeSequenceDdl(hostSql))
        return 0;
    const QString verb = dialect::firstWord(hostSql);
    // DDL may change a table's columns, so all cached size checks are forgotten and are rebuilt at
    // each table's next write.
    if (verb == QLatin1String("CREATE") || verb == QLatin1String("ALTER") || verb == QLatin1String("DROP"))
        m_sizeChecked.clear();
    // Any rows a query would return are stepped through and discarded.
    auto st = prepare(hostSql, params);
    while (st->step()) {
    }
    // The count comes from the most recent write statement on this connection.
    return sqlite3_changes64(m_db);
}

namespace {

// Doubles embedded double quotes, for example a"b becomes "a""b".
QString quotedIdentifier(QString name)
{
    return u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
}

// Doubles embedded single quotes, for example O'Neil becomes 'O''Neil'.
QString quotedLiteral(QString text)
{
    return u'\'' + text.replace(u'\'', QLatin1String("''")) + u'\'';
}

}  // namespace

// The host refuses a text longer than its column's declared length
// (ORA-12899) and a number with more integer digits than its precision
// allows (ORA-01438), storing nothing. The declared types stay in the
// tables' CREATE texts, so the checks are triggers of the connection's own
// (TEMP), made for a table the first time a statement writes it: a
// database's files are never changed for them. They run after the row is
// written, on the values stored, and their refusal undoes the statement (a
// trigger before would have SQLite compute a key column's value twice, and
// a NEXTVAL there would count twice).
void SqliteConnection::ensureSizeChecks(const QString& hostSql)
{
    // Only statements that write rows need the checks; every other verb returns at once.
    const QString verb = dialect::firstWord(hostSql);
    if (verb != QLatin1String("INSERT") && verb != QLatin1String("UPDATE") && verb != QLatin1String("MERGE"))
        return;
    // An empty target table means the written table could not be found in the text, and no checks
    // are made.
    const dialect::DmlTarget target = dialect::dmlTarget(hostSql);
    if (target.table.isEmpty())
        return;
    QString schema = target.schema;
    struct Column {
        QString name;
        dialect::DeclaredSize size;
    };
    std::vector<Column> columns;
    // A bare table name is searched in each schema in order, and the first schema that has the
    // table wins.
    const QStringList candidates = schema.isEmpty() ? m_schemas : QStringList{schema};
    for (const QString& s : candidates) {
        const QString key = s.toUpper() + u'.' + target.table;
        // A table already handled in a candidate schema ends the work with no further lookups.
        if (m_sizeChecked.contains(key))
            return;
        sqlite3_stmt* q = nullptr;
        // A view's rows are written by its own triggers, into tables checked apart.
        const QByteArray query = QStringLiteral("SELECT i.name, i.type, (SELECT m.type FROM %1.sqlite_schema m "
                                                "WHERE m.name = ?1 COLLATE NOCASE AND m.type IN ('table', 'view')) "
                                                "FROM pragma_table_info(?1, ?2) i")
                                     .arg(quotedIdentifier(s.toLower()))
                                     .toUtf8();
        if (sqlite3_prepare_v2(m_db, query.constData(), -1, &q, nullptr) != SQLITE_OK) {
            sqlite3_finalize(q);
            return;
        }
        const QByteArray table = target.table.toUtf8(), sc = s.toLower().toUtf8();
        sqlite3_bind_text(q, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(q, 2, sc.constData(), int(sc.size()), SQLITE_TRANSIENT);
        bool found = false;
        while (sqlite3_step(q) == SQLITE_ROW) {
            found = true;
            // Views are skipped, but `found` is still set, so a view ends the search and is marked
            // as checked with no columns.
            if (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(q, 2)), "table") != 0)
                continue;
            const dialect::DeclaredSize size = dialect::declaredSize(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 1))));
            // Only columns with a declared length or precision need a check. Plain TEXT or INTEGER
            // columns add nothing.
            if (size.length > 0 || size.precision > 0)
                columns.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))), size});
        }
        sqlite3_finalize(q);
        // The first schema holding the name is the one checked, and later schemas are not
        // consulted.
        if (found) {
            schema = s;
            break;
        }
    }
    // `schema` stays empty only when a bare name matched in no schema, because a given schema is
    // copied in before the loop.
    if (schema.isEmpty())
        return;  // no such table: the statement itself fails
    const QString key = schema.toUpper() + u'.' + target.table;
    // A table with no sized columns is still recorded, so it is not looked up again on every
    // write.
    if (columns.empty()) {
        m_sizeChecked.insert(key);
        return;
    }
    // On an update, only the columns it changes: a row stored before its
    // column was narrowed may still be updated elsewhere.
    auto checksFor = [&](bool update) {
        // Each check is a SELECT whose WHERE clause decides whether the refusing function runs at
        // all. An empty result means the row passes.
        QString checks;
        for (const Column& c : columns) {
            const QString name = quotedIdentifier(c.name);
            const QString value = QStringLiteral("NEW.") + name;
            // IS NOT is true when one side is NULL and the other is not, so setting a NULL column
            // to a value is also checked.
            const QString guard = update ? QStringLiteral("%1 IS NOT OLD.%2 AND ").arg(value, name) : QString();
            // Text length is measured in characters, and the function receives the schema, table,
            // column, actual length and limit for its message.
            if (c.size.length > 0)
                checks += QStringLiteral("SELECT VELOR_VALUE_TOO_LARGE(%1, %2, %3, length(%4), %5) "
                                         "WHERE %6length(%4) > %5;")
                              .arg(quotedLiteral(schema.toUpper()), quotedLiteral(target.table),
                                   quotedLiteral(c.name.toUpper()), value, QString::number(c.size.length), guard);
            else
                checks += QStringLiteral("SELECT VELOR_PRECISION_EXCEEDED() WHERE %1typeof(%2) IN ('integer', 'real') "
                                         "AND abs(ROUND(%2, %3)) >= 1e%4;")
                              .arg(guard, value, QString::number(c.size.scale),
                                   QString::number(c.size.precision - c.size.scale));
        }
        return checks;
    };
    // `on` names the table as schema.table, so a TEMP trigger can watch a table in an attached
    // schema.
    const QString on = quotedIdentifier(schema.toLower()) + u'.' + quotedIdentifier(target.table.toLower());
    // Trigger names are built from the schema and table, so rebuilding after DDL replaces the same
    // two triggers.
    const QString base = QStringLiteral("velor_sizes_%1_%2").arg(schema.toLower(), target.table.toLower());
    const QString insertTrigger = quotedIdentifier(base + QStringLiteral("_i"));
    const QString updateTrigger = quotedIdentifier(base + QStringLiteral("_u"));
    // Not through exec(), which would forget the other tables' checks.
    const QByteArray script = QStringLiteral("DROP TRIGGER IF EXISTS temp.%1; DROP TRIGGER IF EXISTS temp.%2;"
                                             "CREATE TEMP TRIGGER %1 AFTER INSERT ON %3 BEGIN %4 END;"
                                             "CREATE TEMP TRIGGER %2 AFTER UPDATE ON %3 BEGIN %5 END;")
                                  .arg(insertTrigger, updateTrigger, on, checksFor(false), checksFor(true))
                                  .toUtf8();
    char* err = nullptr;
    // A single exec drops any old triggers and creates both new ones.
    const int rc = sqlite3_exec(m_db, script.constData(), nullptr, nullptr, &err);
    const QString why = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    // A failure here is reported as the user's statement failing, in host form.
    if (rc != SQLITE_OK)
        throw DatabaseError(hostMessage(why, hostSql), hostSql, rc);
    // The table is marked only after its triggers exist, so a failed attempt is tried again at the
    // next write.
    m_sizeChecked.insert(key);
}

// Parses SET ROLE and grants the role only if the installed role check accepts the role and
// password. A connection with no role check grants nothing.
long long SqliteConnection::executeSetRole(const QString& hostSql)
{
    QString role, password;
    if (!dialect::parseSetRole(hostSql, &role, &password))
        throw DatabaseError(QStringLiteral("ORA-00900: invalid SQL statement"), hostSql);
    try {
        // With no check installed, every role is refused as not granted.
        if (!m_roleCheck)
            throw DatabaseError(QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(role));
        m_roleCheck(*this, role, password);
    } catch (const DatabaseError& e) {
        // The error is rethrown with the SET ROLE text attached, keeping the check's message and
        // code.
        throw DatabaseError(e.message(), hostSql, e.code());
    }
    // The role is added to the session only after the check returned normally.
    m_state.roles.insert(role);
    return 0;
}

// "CREATE SEQUENCE name [START WITH n] [INCREMENT BY n] [MINVALUE n]
// [MAXVALUE n] [CACHE n | NOCACHE] [NOCYCLE] [ORDER | NOORDER]" and "DROP
// SEQUENCE name". A sequence lives in its schema's table VELOR_SEQUENCE, so
// that it lasts with the database. False when the statement is neither.
bool SqliteConnection::executeSequenceDdl(const QString& hostSql)
{
    // Only meaningful tokens are kept, so spacing and comments anywhere do not change the parse.
    std::vector<dialect::Token> t;
    for (auto& tok : dialect::tokenize(hostSql))
        if (tok.kind != dialect::TokenKind::Space && tok.kind != dialect::TokenKind::Comment)
            t.push_back(std::move(tok));
    // One trailing semicolon is allowed and ignored.
    if (!t.empty() && t.back().kind == dialect::TokenKind::Symbol && t.back().text == QLatin1String(";"))
        t.pop_back();
    // Keywords are matched without case, and only against unquoted identifiers.
    auto isWord = [&](int i, const char* w) {
        return i < int(t.size()) && t[i].kind == dialect::TokenKind::Ident
               && t[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    // Any statement other than CREATE SEQUENCE or DROP SEQUENCE returns false, and the caller runs
    // it normally.
    const bool create = isWord(0, "CREATE");
    if (!(create || isWord(0, "DROP")) || !isWord(1, "SEQUENCE"))
        return false;
    const QString shown = dialect::maskSecrets(hostSql);
    auto invalid = [&](const QString& msg) { return DatabaseError(msg, shown); };
    // Parsing starts after the two keywords. The name takes one or two parts, joined by a dot.
    int i = 2;
    QStringList parts;
    // The loop stops after a part with no dot following it, so "A.B.C" collects three parts and is
    // refused below.
    while (i < int(t.size()) && (t[i].kind == dialect::TokenKind::Ident || t[i].kind == dialect::TokenKind::QuotedIdent)) {
        parts << dialect::normalizedName(t[i++]);
        if (i < int(t.size()) && t[i].text == QLatin1String("."))
            ++i;
        else
            break;
    }
    // An empty name, or one with more than two parts, is not a sequence name.
    if (parts.isEmpty() || parts.size() > 2)
        throw invalid(QStringLiteral("ORA-02277: invalid sequence name"));
    // A bare name belongs to the first schema, or MAIN when no schemas are known.
    const QString schema = parts.size() == 2 ? parts[0] : m_schemas.value(0, QStringLiteral("MAIN")).toUpper();
    const QString name = parts.last();
    // Each schema keeps its sequences in its own `VELOR_SEQUENCE` table, inside that schema's
    // database.
    const QString table = dialect::quotedName(schema.toLower()) + QStringLiteral(".VELOR_SEQUENCE");
    // DROP accepts nothing after the name.
    if (!create) {
        if (i != int(t.size()))
            throw invalid(QStringLiteral("ORA-00933: SQL command not properly ended"));
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("DELETE FROM %1 WHERE NAME = ?1").arg(table).toUtf8();
        // A prepare failure here means the schema has no `VELOR_SEQUENCE` table yet, so no
        // sequence exists.
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            throw invalid(QStringLiteral("ORA-02289: sequence does not exist"));
        }
        const QByteArray n = name.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw invalid(hostMessage(QString::fromUtf8(sqlite3_errmsg(m_db)), hostSql));
        // Deleting zero rows means the name was never created.
        if (sqlite3_changes(m_db) == 0)
            throw invalid(QStringLiteral("ORA-02289: sequence does not exist"));
        // The session's cached value for the sequence is dropped too, so a sequence re-created
        // later starts again from its stored value.
        m_state.sequenceValues.remove(schema + u'.' + name);
        return true;
    }
    // Defaults are START WITH 1 and INCREMENT BY 1, with no bounds.
    qlonglong start = 1, increment = 1;
    QVariant minValue, maxValue;
    bool startGiven = false;
    // Reads an integer, optionally preceded by a minus sign, which the tokenizer gives as a
    // separate token. It returns the index after the number.
    auto number = [&](int at, qlonglong* out) {
        bool negative = false;
        // For example, "-5" arrives as "-" then "5", so v = 5 and the result is -5.
        if (at < int(t.size()) && t[at].text == QLatin1String("-")) {
            negative = true;
            ++at;
        }
        bool ok = at < int(t.size()) && t[at].kind == dialect::TokenKind::Number;
        const qlonglong v = ok ? t[at].text.toLongLong(&ok) : 0;
        if (!ok)
            throw invalid(QStringLiteral("ORA-01722: invalid number"));
        *out = negative ? -v : v;
        return at + 1;
    };
    // Options may come in any order. A later repeat of an option overrides the earlier one.
    while (i < int(t.size())) {
        qlonglong v = 0;
        if (isWord(i, "START") && isWord(i + 1, "WITH")) {
            i = number(i + 2, &start);
            startGiven = true;
        } else if (isWord(i, "INCREMENT") && isWord(i + 1, "BY")) {
            i = number(i + 2, &increment);
            // A zero step would never advance the sequence, so it is refused at once.
            if (increment == 0)
                throw invalid(QStringLiteral("ORA-04002: INCREMENT must be a non-zero integer"));
        } else if (isWord(i, "MINVALUE")) {
            i = number(i + 1, &v);
            minValue = v;
        } else if (isWord(i, "MAXVALUE")) {
            i = number(i + 1, &v);
            maxValue = v;
        } else if (isWord(i, "CACHE")) {
            // The cache size is parsed for validity and then discarded.
            i = number(i + 1, &v);
        } else if (isWord(i, "NOCACHE") || isWord(i, "NOCYCLE") || isWord(i, "ORDER") || isWord(i, "NOORDER")
                   || isWord(i, "NOMINVALUE") || isWord(i, "NOMAXVALUE")) {
            ++i;
        } else {
            throw invalid(QStringLiteral("ORA-00933: SQL command not properly ended"));
        }
    }
    // Without START WITH, a descending sequence starts at MAXVALUE (or -1), for example INCREMENT
    // BY -5 MAXVALUE 100 starts at 100. An ascending one with MINVALUE starts at that minimum.
    if (!startGiven && increment < 0)
        start = maxValue.isNull() ? -1 : maxValue.toLongLong();
    else if (!startGiven && !minValue.isNull())
        start = minValue.toLongLong();
    // Going through `exec()` also clears the cached size checks, since the script contains CREATE.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (NAME VARCHAR2(128) PRIMARY KEY, NEXT_VALUE INTEGER NOT NULL, "
                        "INCREMENT_BY INTEGER NOT NULL, MIN_VALUE INTEGER, MAX_VALUE INTEGER)").arg(table));
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3, ?4, ?5)").arg(table).toUtf8();
    check(m_db, sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr), shown);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, start);
    sqlite3_bind_int64(st, 3, increment);
    // An absent bound is stored as NULL.
    minValue.isNull() ? sqlite3_bind_null(st, 4) : sqlite3_bind_int64(st, 4, minValue.toLongLong());
    maxValue.isNull() ? sqlite3_bind_null(st, 5) : sqlite3_bind_int64(st, 5, maxValue.toLongLong());
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // Extended result codes are on, so a primary-key clash arrives as
    // SQLITE_CONSTRAINT_PRIMARYKEY. The low byte reduces it to SQLITE_CONSTRAINT, meaning the name
    // already exists.
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        throw invalid(QStringLiteral("ORA-00955: name is already used by an existing object"));
    if (rc != SQLITE_DONE)
        throw invalid(hostMessage(QString::fromUtf8(sqlite3_errmsg(m_db)), hostSql));
    return true;
}

QVariantList SqliteConnection::evaluateArguments(const QString& args, const ParamValues& params)
{
    QVariantList values;
    if (args.trimmed().isEmpty())
        return values;
    // The argument text is evaluated as a select list against DUAL, with the block's parameters.
    // For example, "1, :x" yields the values 1 and x.
    auto st = prepare(QStringLiteral("SELECT ") + args + QStringLiteral(" FROM DUAL"), params);
    if (st->step())
        for (int i = 0; i < st->columnCount(); ++i)
            values << st->value(i);
    return values;
}

// Runs an anonymous block through `runBlock`, supplying how to begin a unit, run a DML statement
// and call a registered procedure.
long long SqliteConnection::executeBlock(const QString& hostSql, const ParamValues& params)
{
    // A savepoint of its own, with the session marked as inside a block (the
    // host's longer text limit) until it ends.
    class Unit final : public BlockUnit {
    public:
        // The previous `inBlock` value is saved before it is set, so a nested block restores true
        // rather than false.
        explicit Unit(SqliteConnection& c) : m_state(c.state()), m_was(m_state.inBlock), m_savepoint(c)
        {
            m_state.inBlock = true;
        }
        // The destructor body runs before the members are destroyed, so `inBlock` is restored
        // first and the savepoint is then rolled back if `commit()` was never called.
        ~Unit() override { m_state.inBlock = m_was; }
        void commit() override { m_savepoint.commit(); }

    private:
        SessionState& m_state;
        bool m_was;
        BlockSavepoint m_savepoint;
    };
    // The engine's callbacks capture this connection, and `params` by reference, so they are valid
    // only during `runBlock`.
    BlockEngine engine;
    // Each unit opens its own savepoint, released only by `commit()`.
    engine.begin = [this] { return std::make_unique<Unit>(*this); };
    // Every DML statement in the block binds from the same parameter set and reports the rows it
    // changed.
    engine.dml = [&](const QString& stmt) -> long long {
        auto st = prepare(stmt, params);
        while (st->step()) {
        }
        return sqlite3_changes64(m_db);
    };
    // Procedure arguments are evaluated as SQL first, then passed to the registered callable.
    engine.call = [&](const QString& name, const QString& args) {
        m_procedures.value(name)(*this, evaluateArguments(args, params));
    };
    // The result is whatever count `runBlock` returns for the block.
    return runBlock(hostSql, engine);
}

void SqliteConnection::exec(const QString& sqliteSql)
{
    // A script that may change a table's columns has its size checks made again.
    static const QRegularExpression ddl(QStringLiteral("\\b(CREATE|ALTER|DROP)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The regex matches CREATE, ALTER or DROP as whole words anywhere in the script, so even a
    // text literal containing one clears the cache.
    if (sqliteSql.contains(ddl))
        m_sizeChecked.clear();
    char* err = nullptr;
    // `sqlite3_exec` runs every statement in the script in turn and stops at the first error.
    const int rc = sqlite3_exec(m_db, sqliteSql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The error text allocated by the engine is preferred, and it is freed before throwing.
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw DatabaseError(hostMessage(msg, sqliteSql), sqliteSql, rc);
    }
}

// Looks the procedure up by its upper-cased name. An unknown name raises the host's
// undeclared-identifier error.
void SqliteConnection::callProcedure(const QString& name, const QVariantList& args)
{
    // `constFind` avoids inserting an empty entry for a missing name.
    auto it = m_procedures.constFind(name.toUpper());
    if (it == m_procedures.constEnd())
        throw DatabaseError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
    (*it)(*this, args);
}

} // namespace db
