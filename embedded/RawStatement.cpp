/*
 * Wraps the SQLite C API so that every failure becomes a db::DatabaseError with SQLite's message,
 * the statement's text and the extended error code. A RawStatement prepares one statement, then it
 * binds values, steps and reads columns as QVariant. The order of use is bind, step until false
 * (or run), then reset before binding again. column is only meaningful after step returned true.
 * execRaw runs a whole script in one call.
 */
#include "embedded/Internal.h"

#include "db/engine/DatabaseError.h"
#include "db/engine/DataType.h"

#include <sqlite3.h>

namespace embedded {

namespace {

// Reads the message and code from the connection, so it must follow the failing call before
// anything else runs on the same handle.
[[noreturn]] void fail(sqlite3* db, const char* sql)
{
    throw db::DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(sql),
                            sqlite3_extended_errcode(db));
}

} // namespace

RawStatement::RawStatement(sqlite3* db, const char* sql) : m_db(db)
{
    // With -1, SQLite reads up to the terminating NUL. Only the first statement in sql is
    // prepared. On failure SQLite leaves m_stmt null and the constructor throws, so no statement
    // is left behind.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
        fail(db, sql);
}

RawStatement::~RawStatement()
{
    sqlite3_finalize(m_stmt);
}

void RawStatement::bind(int index, long long value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, sqlite3_sql(m_stmt));
}

void RawStatement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(m_db, sqlite3_sql(m_stmt));
}

void RawStatement::bind(int index, const QByteArray& utf8)
{
    if (utf8.isNull()) {
        bindNull(index);
        return;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the array, often a temporary from
    // QString::toUtf8, may be freed before step. An empty, non-null array binds '' rather than
    // NULL.
    if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, sqlite3_sql(m_stmt));
}

void RawStatement::bind(int index, const char* utf8)
{
    if (!utf8) {
        bindNull(index);
        return;
    }
    if (sqlite3_bind_text(m_stmt, index, utf8, -1, SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db, sqlite3_sql(m_stmt));
}

void RawStatement::bind(int index, std::optional<double> value)
{
    if (value)
        bind(index, *value);
    else
        bindNull(index);
}

void RawStatement::bind(int index, std::optional<long long> value)
{
    if (value)
        bind(index, *value);
    else
        bindNull(index);
}

void RawStatement::bindVariant(int index, const QVariant& value)
{
    if (value.isNull()) {
        bindNull(index);
        return;
    }
    // Only the Integer and Float kinds bind as numbers. Any other kind binds as its toString text.
    switch (db::TypedValue{db::DataType::Unknown, value}.bindType()) {
    case db::DataType::Integer:
        bind(index, value.toLongLong());
        break;
    case db::DataType::Float:
        bind(index, value.toDouble());
        break;
    default:
        bind(index, value.toString());
    }
}

void RawStatement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_db, sqlite3_sql(m_stmt));
}

bool RawStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const QString sql = QString::fromUtf8(sqlite3_sql(m_stmt));
    // The message and SQL are copied before the reset so that the thrown error describes this
    // failure.
    sqlite3_reset(m_stmt);
    throw db::DatabaseError(message, sql, sqlite3_extended_errcode(m_db));
}

void RawStatement::run()
{
    while (step()) {
    }
    reset();
}

void RawStatement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing the bindings sets every parameter back to NULL, so a later use that binds fewer
    // parameters never reuses stale values.
    sqlite3_clear_bindings(m_stmt);
}

QVariant RawStatement::column(int index) const
{
    // A NULL column, or any type not listed, gives an invalid QVariant. Text and blobs are read
    // with their byte count, so embedded NUL bytes are kept.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index)),
                                          sqlite3_column_bytes(m_stmt, index)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, index)),
                                   sqlite3_column_bytes(m_stmt, index)));
    default:
        return QVariant();
    }
}

void execRaw(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // sqlite3_exec's own message, when it gives one, is copied before sqlite3_free releases
        // it.
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        throw db::DatabaseError(message, QString::fromUtf8(sql), sqlite3_extended_errcode(db));
    }
}

} // namespace embedded
