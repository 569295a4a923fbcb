#pragma once

// The large demo database the benches share: 20,000 loads of the generator's
// default seed and reference day, in the folder "grande" under
// $VELOR_BENCH_DIR (kept for later runs) or under a temporary folder that
// lasts the run.

#include "embedded/EmbeddedDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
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

}  // namespace bench
