#pragma once

// What the benches share: the large demo database (20,000 loads of the
// generator's default seed and reference day, in the folder "grande" under
// $VELOR_BENCH_DIR, kept for later runs, or under a temporary folder that
// lasts the run), a connection of the default session, and the timing of
// the shipped-loads statement over a month and a year.

#include "CargasExpedidasSql.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/engine/DayCount.h"
#include "db/dataset/Query.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace bench {

constexpr int kLoads = 20000;

class BenchFolder {
public:
    BenchFolder() : m_root(qEnvironmentVariable("VELOR_BENCH_DIR"))
    {
        if (m_root.isEmpty()) {
            if (!m_temp.isValid())
                throw std::runtime_error("cannot create a temporary folder");
            m_root = m_temp.path();
        }
    }
    QString path(const char* name) const { return QDir(m_root).filePath(QString::fromUtf8(name)); }

private:
    QTemporaryDir m_temp;
    QString m_root;
};

inline bool holdsDatabase(const QString& folder)
{
    return QFile::exists(QDir(folder).filePath("velor_ven.db"));
}

// The large database in `folder`, built (and its time printed) unless it is
// there already.
inline void ensureLargeDatabase(const QString& folder)
{
    if (holdsDatabase(folder))
        return;
    QElapsedTimer timer;
    timer.start();
    embedded::DemoOptions options;
    options.referenceDay = embedded::kDefaultReferenceDay;
    embedded::createDatabase(folder, kLoads, options);
    std::printf("large database built in %lld ms\n", static_cast<long long>(timer.elapsed()));
}

// A connection adopted by the default session, with the "Data_Base"
// component the library's statements and screens expect; closed when the
// object goes.
class SessionConnection {
public:
    explicit SessionConnection(std::unique_ptr<db::Connection> conn)
        : m_closer{db::Session::defaultSession().adoptConnection(std::move(conn))}
    {
        m_database.setDatabaseName("Data_Base");
        m_database.setHandle(m_closer.handle);
    }

private:
    // Made first, so gone last: the component goes before its connection.
    struct Closer {
        explicit Closer(db::ConnectionHandle h) : handle(h) {}
        db::ConnectionHandle handle;
        ~Closer() { db::Session::defaultSession().closeConnection(handle); }
        Closer(const Closer&) = delete;
        Closer& operator=(const Closer&) = delete;
    } m_closer;
    db::Database m_database;
};

// November 2025, the last whole month before the reference day (15/12/2025),
// and the year up to the reference day.
struct Period {
    const char* name;
    double from, to;
};
inline Period month()
{
    return {"one month", db::toDayCount(QDate(2025, 11, 1)), db::toDayCount(QDate(2025, 11, 30))};
}
inline Period year()
{
    return {"one year", embedded::kDefaultReferenceDay - 364, embedded::kDefaultReferenceDay};
}

struct Run {
    int rows = 0;
    qint64 firstMs = 0;  // to the first row
    qint64 ms = 0;       // to the last row
};

// The best of `runs` runs of the shipped-loads statement on the session's
// "Data_Base" over every permitted company, carrier and vehicle; each run
// opens the query and fetches every row.
inline Run timeLoads(const Period& period, int runs)
{
    const cargas::FiltroRomaneio filtro{0, period.from, period.to, 0, 0};
    Run best;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        db::Query q;
        q.sql().setLines(cargas::romaneioStatement());
        cargas::bindFiltro(q, filtro);
        q.open();
        const qint64 first = timer.elapsed();
        const int rows = q.recordCount();
        const qint64 ms = timer.elapsed();
        if (i == 0 || ms < best.ms)
            best = {rows, first, ms};
    }
    return best;
}

}  // namespace bench
