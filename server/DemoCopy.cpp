// Bulk copy of the embedded generator's rows to the server.

#include "server/Internal.h"
#include "server/PgConnection.h"

#include "embedded/EmbeddedDatabase.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <stdexcept>

namespace server {

namespace {

// A plain query on the embedded database's handle, finalized when it goes.
class Rows {
public:
    // Prepares `sql` on the embedded handle. A failed prepare throws with SQLite's message for
    // that handle.
    Rows(sqlite3* db, const QString& sql)
    {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(
                QStringLiteral("Erro ao ler o banco de demonstração: %1").arg(sqlite3_errmsg(db)).toStdString());
        m_db = db;
    }
    // Finalizing in the destructor releases the statement even when the caller's loop is left by
    // an exception.
    ~Rows() { sqlite3_finalize(m_stmt); }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    // Steps once. It returns true while a row is there and false at the end, and throws on any
    // other result code, so a read error is never taken for the end of the table.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw std::runtime_error(
                QStringLiteral("Erro ao ler o banco de demonstração: %1").arg(sqlite3_errmsg(m_db)).toStdString());
        return false;
    }
    sqlite3_stmt* stmt() const { return m_stmt; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Appends a value in COPY's text format: \N for null, backslash escapes for
// the separators, numbers as their shortest exact decimal text so that the
// server holds the very same double.
void appendValue(QByteArray& line, sqlite3_stmt* st, int col)
{
    // The stored type of each value, not the column's declared type, picks its text, so one column
    // may mix kinds from row to row.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        line += "\\N";
        break;
    case SQLITE_INTEGER:
        line += QByteArray::number(static_cast<qlonglong>(sqlite3_column_int64(st, col)));
        break;
    case SQLITE_FLOAT:
        // FloatingPointShortest writes the fewest digits that read back as the same double: 0.1
        // stays "0.1" rather than 0.10000000000000001.
        line += QByteArray::number(sqlite3_column_double(st, col), 'g', QLocale::FloatingPointShortest);
        break;
    // Text and blobs are both written byte by byte in their text form. Only the four characters
    // COPY treats as escapes or separators are escaped; a tab, for example, becomes the two
    // characters \t.
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        const int size = sqlite3_column_bytes(st, col);
        for (int i = 0; i < size; ++i) {
            const char c = text[i];
            switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
            }
        }
    }
    }
}

// A day count as COPY's text of the timestamp(0) that keeps it: the time of
// day at the nearest whole second, as velor_host.stored_date() stores it.
void appendDate(QByteArray& line, double days)
{
    // floor rather than truncation keeps the fraction of the day non-negative. For example, -0.25
    // gives day -1 plus 0.75 of a day, so 1899-12-29 18:00:00.
    const double day = std::floor(days);
    // Seconds are rounded to the nearest with +0.5. A fraction close to 1 can round to 86400,
    // which carries into the next day: 0.9999999999 becomes 1899-12-31 00:00:00.
    long long seconds = static_cast<long long>(std::floor((days - day) * 86400.0 + 0.5));
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<long long>(day) + seconds / 86400);
    // For example, 1.75 gives day 1 and 64800 seconds, so 1899-12-31 18:00:00.
    seconds %= 86400;
    line += QStringLiteral("%1-%2-%3 %4:%5:%6")
                .arg(date.year(), 4, 10, QChar(u'0'))
                .arg(date.month(), 2, 10, QChar(u'0'))
                .arg(date.day(), 2, 10, QChar(u'0'))
                .arg(seconds / 3600, 2, 10, QChar(u'0'))
                .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                .arg(seconds % 60, 2, 10, QChar(u'0'))
                .toLatin1();
}

}  // namespace

void copyTables(sqlite3* from, PgConnection& to, const std::function<void(int)>& progress)
{
    // These tables are left out of both the count and the copy, so their rows on the server are
    // neither deleted nor replaced.
    static const QSet<QString> kServerOwn = {QStringLiteral("velor.usuario"), QStringLiteral("velor.papel"),
                                             QStringLiteral("velor.velor_session_linha")};
    sqlite3* db = from;
    QStringList tables;
    long long totalRows = 0;
    QList<long long> counts;
    // A first pass counts each table's rows, so that progress is a share of the whole copy rather
    // than of one table.
    for (const QString& schema : embedded::schemaNames()) {
        Rows list(db, QStringLiteral("select name from %1.sqlite_master where type = 'table' "
                                     "and name not like 'sqlite\\_%' escape '\\' order by name")
                          .arg(schema));
        while (list.next()) {
            const QString table = schema + u'.'
                                  + QString::fromUtf8(
                                      reinterpret_cast<const char*>(sqlite3_column_text(list.stmt(), 0)));
            if (kServerOwn.contains(table))
                continue;
            // The count runs on the same handle, with its own statement, while the table list is
            // still being stepped.
            Rows count(db, QStringLiteral("select count(*) from %1").arg(table));
            count.next();
            tables << table;
            counts << sqlite3_column_int64(count.stmt(), 0);
            totalRows += counts.back();
        }
    }
    long long copied = 0;
    int shown = -1;
    for (int t = 0; t < tables.size(); ++t) {
        const QString& table = tables.at(t);
        // The reference rows the server starts with come again with the
        // generator's, which may change them.
        to.exec(QStringLiteral("delete from %1").arg(table).toUtf8());
        // The delete runs before this test, so a table that is empty in the embedded database ends
        // up empty on the server too.
        if (counts.at(t) == 0)
            continue;
        // select * gives the embedded column order. The COPY list below names those same columns,
        // so the server's own column order does not matter.
        Rows rows(db, QStringLiteral("select * from %1").arg(table));
        const int columns = sqlite3_column_count(rows.stmt());
        QStringList names;
        for (int c = 0; c < columns; ++c)
            names << QString::fromUtf8(sqlite3_column_name(rows.stmt(), c));
        // The server keeps the host's DATE as a timestamp; the embedded
        // database holds its day count.
        const PgResult dateColumns = to.exec(
            "select attname from pg_catalog.pg_attribute where attrelid = $1::regclass "
            "and atttypid = 'timestamp'::regtype and attnum > 0 and not attisdropped",
            {table});
        // Server attribute names are matched to SQLite's column names without regard to case,
        // since the two may differ only in case.
        QList<bool> isDate(columns, false);
        for (int i = 0; i < dateColumns.rows(); ++i)
            for (int c = 0; c < columns; ++c)
                if (names.at(c).compare(dateColumns.text(i, 0), Qt::CaseInsensitive) == 0)
                    isDate[c] = true;
        to.copyBegin(QStringLiteral("copy %1 (%2) from stdin").arg(table, names.join(u',')).toUtf8());
        QByteArray chunk;
        // Rows are buffered and sent in pieces of about 1 MiB, so a large table never sits whole
        // in memory. A piece can run past 1 MiB by up to one row.
        chunk.reserve(1 << 20);
        while (rows.next()) {
            for (int c = 0; c < columns; ++c) {
                if (c)
                    chunk += '\t';
                // Only non-null values of timestamp columns are turned from day counts into dates;
                // a null still goes out as \N.
                if (isDate[c] && sqlite3_column_type(rows.stmt(), c) != SQLITE_NULL)
                    appendDate(chunk, sqlite3_column_double(rows.stmt(), c));
                else
                    appendValue(chunk, rows.stmt(), c);
            }
            chunk += '\n';
            if (chunk.size() >= (1 << 20)) {
                to.copyPut(chunk);
                chunk.clear();
            }
            ++copied;
            // Rows are counted across all tables, and progress is reported only when the whole
            // percent changes. shown starts at -1, so the first row always reports; with 250 rows,
            // the third row gives 1.
            if (progress && totalRows > 0) {
                const int pct = int(copied * 100 / totalRows);
                if (pct != shown) {
                    progress(pct);
                    shown = pct;
                }
            }
        }
        // The last partial piece goes out before copyEnd; copyPut ignores an empty one.
        to.copyPut(chunk);
        to.copyEnd();
    }
}

}  // namespace server
