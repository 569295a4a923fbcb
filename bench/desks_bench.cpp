// Many desks at once on one server database: N desks (1, 2, 4, 8, 16), each
// a process of its own with its own connection, logged in as a desk login
// (so the row policies are in the path), doing a desk's mix in a loop for a
// few seconds: a month's consultation, a carrier lookup search, ten freight
// documents to ESC/P, the freight panel for a month and a hand-off row. Per
// N it prints the operations per second, the median and 95th percentile of
// each kind, the errors, and the lock waits seen in pg_locks by a sampler,
// then the line "throughput 4 desks / 1 desk: R". Beside the consultation's
// figures it prints those of ideal desks, whose operations are only CPU work
// of the one-desk medians: how the machine itself shares its cores.
//
// Usage: VELOR_BENCH_SERVER=postgresql://admin@127.0.0.1:port/db bench_desks
// The database is the one bench_engines makes (20,000 loads, made here when
// it is empty). The URI's login must administer it (a member of its
// administrator role with CREATEROLE): the bench makes the desk logins
// bench_mesa_01 to bench_mesa_16 with a random password and drops them at
// the end. VELOR_BENCH_SECONDS sets each round's length (default 6).

#include "BenchDatabase.h"
#include "DeskMix.h"

#include "db/engine/DatabaseError.h"
#include "BenchServer.h"
#include "server/Databases.h"
#include "server/Logins.h"
#include "server/PgConnection.h"
#include "server/ServerDatabase.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <thread>
#include <time.h>
#include <vector>

namespace {

constexpr int kMostDesks = 16;

QString errorText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

QString deskLogin(int desk)
{
    return QStringLiteral("bench_mesa_%1").arg(desk + 1, 2, 10, QLatin1Char('0'));
}

QString uriAs(const QString& uri, const QString& login)
{
    QUrl url(uri);
    url.setUserName(login);
    return url.toString();
}

// Says "pronta" and waits for the common window ("START_MS END_MS" on the
// standard input) to open; false when no window comes.
bool awaitWindow(long long* endMs)
{
    std::printf("pronta\n");
    std::fflush(stdout);
    long long startMs = 0;
    if (std::scanf("%lld %lld", &startMs, endMs) != 2)
        return false;
    while (QDateTime::currentMSecsSinceEpoch() < startMs)
        QThread::msleep(1);
    return true;
}

// "op KIND MICROSECONDS OK FINISHED_MS" of an operation just ended.
QByteArray opLine(int op, const QElapsedTimer& timer, bool ok)
{
    return QStringLiteral("op %1 %2 %3 %4\n")
        .arg(op)
        .arg(timer.nsecsElapsed() / 1000)
        .arg(ok ? 1 : 0)
        .arg(QDateTime::currentMSecsSinceEpoch())
        .toLatin1();
}

// A desk: connects, runs the mix once, says "pronta" and waits for the
// common window ("START_MS END_MS" on its standard input); then runs the mix,
// from its own place in it, until the end, writing
// "op KIND MICROSECONDS OK FINISHED_MS" per operation.
int runDesk(const QString& uri, int desk)
{
    try {
        const bench::SessionConnection connection(
            server::openAnyDatabase(uri, deskLogin(desk), qEnvironmentVariable("VELOR_DB_PASSWORD")));
        bench::DeskMix mix(desk);
        // Once each before the clock starts: statements prepared, catalog
        // caches of the connection filled.
        for (int op = 0; op < bench::kDeskOps; ++op)
            mix.run(bench::DeskOp(op));
        long long endMs = 0;
        if (!awaitWindow(&endMs))
            return 1;
        int errors = 0;
        // Kept until the window ends, so that no write to the pipe waits on
        // the reader inside it.
        std::vector<QByteArray> lines;
        for (int op = desk % bench::kDeskOps; QDateTime::currentMSecsSinceEpoch() < endMs;
             op = (op + 1) % bench::kDeskOps) {
            QElapsedTimer timer;
            timer.start();
            bool ok = true;
            try {
                mix.run(bench::DeskOp(op));
            } catch (const std::exception& e) {
                ok = false;
                if (++errors <= 3)
                    std::fprintf(stderr, "mesa %d, %s: %s\n", desk + 1, bench::deskOpName(bench::DeskOp(op)),
                                 qPrintable(errorText(e)));
            }
            lines.push_back(opLine(op, timer, ok));
        }
        for (const QByteArray& line : lines)
            std::fputs(line.constData(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mesa %d: %s\n", desk + 1, qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}

// CPU time of this thread, in ms.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// An ideal desk: each operation is only CPU work of the given cost (ms per
// kind, comma separated), with no database, no I/O and no other process in
// its path; the same window and output as a desk. What it measures is the
// machine's own sharing of its cores among busy desks.
int runIdealDesk(const QString& costs, int desk)
{
    std::vector<double> cost;
    for (const QString& c : costs.split(u','))
        cost.push_back(c.toDouble());
    if (int(cost.size()) != bench::kDeskOps)
        return 1;
    long long endMs = 0;
    if (!awaitWindow(&endMs))
        return 1;
    std::vector<QByteArray> lines;
    volatile double sink = 1;
    for (int op = desk % bench::kDeskOps; QDateTime::currentMSecsSinceEpoch() < endMs;
         op = (op + 1) % bench::kDeskOps) {
        QElapsedTimer timer;
        timer.start();
        for (const double until = threadCpuMs() + cost[size_t(op)]; threadCpuMs() < until;)
            for (int i = 0; i < 1000; ++i)
                sink = sink * 1.0000001 + 1e-9;
        lines.push_back(opLine(op, timer, true));
    }
    for (const QByteArray& line : lines)
        std::fputs(line.constData(), stdout);
    return 0;
}

// Samples, until stopped, how many locks are waited for on the server.
class LockSampler {
public:
    explicit LockSampler(const QString& uri)
    {
        m_thread = std::thread([this, uri] {
            try {
                server::PgConnection pg(uri, qEnvironmentVariable("VELOR_DB_PASSWORD"));
                while (!m_stop) {
                    const int waiting = pg.exec("select count(*) from pg_locks where not granted").text(0, 0).toInt();
                    ++m_samples;
                    if (waiting > 0)
                        ++m_waiting;
                    m_most = std::max(m_most.load(), waiting);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "lock sampler: %s\n", qPrintable(errorText(e)));
            }
        });
    }
    ~LockSampler() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int samples() const { return m_samples; }
    int waiting() const { return m_waiting; }
    int most() const { return m_most; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_samples{0}, m_waiting{0}, m_most{0};
    std::thread m_thread;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

struct Round {
    double opsPerSecond = 0;
    std::vector<double> ms[bench::kDeskOps];
    int errors = 0;
    int lockSamples = 0, lockWaiting = 0, lockMost = 0;
};

// One round of `desks` processes of this program, each started with
// `arguments(desk)`; the server's locks are sampled when `uri` is given.
Round runRound(const QString& program, const std::function<QStringList(int)>& arguments, const QString& uri,
               const QString& password, int desks, int seconds)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELOR_DB_PASSWORD"), password);
    for (int d = 0; d < desks; ++d) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, arguments(d));
        processes.push_back(std::move(p));
    }
    // Every desk connected and warmed up, then one window for all.
    for (auto& p : processes)
        while (!p->canReadLine() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(1000);
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 200;
    const qint64 end = start + 1000LL * seconds;
    for (auto& p : processes) {
        p->readLine();
        p->write(QByteArray::number(start) + ' ' + QByteArray::number(end) + '\n');
        p->waitForBytesWritten(1000);
        p->closeWriteChannel();
    }
    std::optional<LockSampler> sampler;
    if (!uri.isEmpty())
        sampler.emplace(uri);
    Round round;
    qint64 last = end;
    int ops = 0;
    for (auto& p : processes) {
        p->waitForFinished(-1);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++round.errors;
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 5 || f[0] != "op")
                continue;
            const int kind = f[1].toInt();
            if (kind < 0 || kind >= bench::kDeskOps)
                continue;
            if (f[3] != "1")
                ++round.errors;
            round.ms[kind].push_back(f[2].toDouble() / 1000.0);
            last = std::max(last, f[4].toLongLong());
            ++ops;
        }
    }
    round.opsPerSecond = ops / (double(last - start) / 1000.0);
    if (sampler) {
        sampler->stop();
        round.lockSamples = sampler->samples();
        round.lockWaiting = sampler->waiting();
        round.lockMost = sampler->most();
    }
    return round;
}

void printRound(int desks, const Round& r)
{
    std::printf("%2d desk(s): %7.1f ops/s  errors %d  lock waits %d of %d samples (most %d)\n", desks, r.opsPerSecond,
                r.errors, r.lockWaiting, r.lockSamples, r.lockMost);
    for (int k = 0; k < bench::kDeskOps; ++k)
        std::printf("    %-16s n %5zu  median %8.1f ms  p95 %8.1f ms\n", bench::deskOpName(bench::DeskOp(k)),
                    r.ms[k].size(), percentile(r.ms[k], 0.5), percentile(r.ms[k], 0.95));
}

// Desk logins granted every company, made anew (an earlier run's go first).
void makeDeskLogins(const QString& uri, const QString& password)
{
    server::PgConnection pg(uri, qEnvironmentVariable("VELOR_DB_PASSWORD"));
    QList<long long> companies;
    const server::PgResult rows = pg.exec("select codigo_empresa from velor_fis.empresa order by 1");
    for (int i = 0; i < rows.rows(); ++i)
        companies << rows.text(i, 0).toLongLong();
    for (int d = 0; d < kMostDesks; ++d) {
        pg.exec("drop role if exists " + pg.identifier(deskLogin(d)));
        pg.exec("delete from velor.usuario_empresa where usuario = $1", {deskLogin(d).toUpper()});
        server::createLogin(uri, deskLogin(d), password, companies);
    }
}

void dropDeskLogins(const QString& uri)
{
    server::PgConnection pg(uri, qEnvironmentVariable("VELOR_DB_PASSWORD"));
    for (int d = 0; d < kMostDesks; ++d) {
        pg.exec("drop role if exists " + pg.identifier(deskLogin(d)));
        pg.exec("delete from velor.usuario_empresa where usuario = $1", {deskLogin(d).toUpper()});
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--mesa"))
        return runDesk(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("--ideal"))
        return runIdealDesk(args[2], args[3].toInt());

    const QString uri = qEnvironmentVariable("VELOR_BENCH_SERVER");
    if (uri.isEmpty()) {
        std::fprintf(stderr, "bench_desks: set VELOR_BENCH_SERVER=postgresql://admin@127.0.0.1:port/database\n");
        return 2;
    }
    const int seconds = qEnvironmentVariableIsSet("VELOR_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("VELOR_BENCH_SECONDS")
                            : 6;
    try {
        embedded::DemoOptions options;
        options.referenceDay = embedded::kDefaultReferenceDay;
        bench::ensureServerDatabase(uri, bench::kLoads, options);
        // A password of the run's own, never shown: the desks get it through
        // their environment.
        QString password;
        for (int i = 0; i < 24; ++i)
            password += QLatin1Char(
                "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789"[QRandomGenerator::system()->bounded(56)]);
        password += QStringLiteral("9a");
        makeDeskLogins(uri, password);

        std::map<int, Round> rounds;
        for (int desks : {1, 2, 4, 8, 16}) {
            const auto deskArguments = [&](int d) {
                return QStringList{QStringLiteral("--mesa"), uriAs(uri, deskLogin(d)), QString::number(d)};
            };
            rounds[desks] = runRound(app.applicationFilePath(), deskArguments, uri, password, desks, seconds);
            printRound(desks, rounds[desks]);
        }
        dropDeskLogins(uri);

        const double ratio = rounds[1].opsPerSecond > 0 ? rounds[4].opsPerSecond / rounds[1].opsPerSecond : 0;
        const double oneMedian = percentile(rounds[1].ms[int(bench::DeskOp::Consulta)], 0.5);
        const double sixteenP95 = percentile(rounds[16].ms[int(bench::DeskOp::Consulta)], 0.95);
        int errors = 0, waits = 0;
        for (const auto& [n, r] : rounds) {
            errors += r.errors;
            waits += r.lockWaiting;
        }
        // Desks in a loop are always busy: sharing the cores fairly, each
        // operation at 16 desks runs at cores/16 of a core, so its time is
        // 16/cores of its time alone, before any spread.
        const double sixteenMedian = percentile(rounds[16].ms[int(bench::DeskOp::Consulta)], 0.5);
        const int cores = std::max(1, QThread::idealThreadCount());
        std::printf("consultation median at 16 desks / median at 1 desk: %.2f (fair sharing of %d cores: %.1f)\n",
                    oneMedian > 0 ? sixteenMedian / oneMedian : 0.0, cores, 16.0 / cores);
        std::printf("consultation p95 at 16 desks / median at 1 desk: %.2f (goal <= 8)\n",
                    oneMedian > 0 ? sixteenP95 / oneMedian : 0.0);
        // The same mix as pure CPU work of each kind's one-desk median: the
        // figure no implementation of the operations can go below here.
        QStringList costs;
        for (int k = 0; k < bench::kDeskOps; ++k)
            costs << QString::number(percentile(rounds[1].ms[k], 0.5), 'f', 2);
        const auto idealArguments = [&](int d) {
            return QStringList{QStringLiteral("--ideal"), costs.join(u','), QString::number(d)};
        };
        const Round idealOne = runRound(app.applicationFilePath(), idealArguments, {}, {}, 1, seconds);
        const Round idealSixteen = runRound(app.applicationFilePath(), idealArguments, {}, {}, 16, seconds);
        const double idealOneMedian = percentile(idealOne.ms[int(bench::DeskOp::Consulta)], 0.5);
        std::printf("ideal desks (each operation only the CPU work of its one-desk median): consultation median "
                    "at 16 / at 1: %.2f, p95 at 16 / median at 1: %.2f\n",
                    idealOneMedian > 0
                        ? percentile(idealSixteen.ms[int(bench::DeskOp::Consulta)], 0.5) / idealOneMedian
                        : 0.0,
                    idealOneMedian > 0
                        ? percentile(idealSixteen.ms[int(bench::DeskOp::Consulta)], 0.95) / idealOneMedian
                        : 0.0);
        std::printf("errors %d, lock waits %d (goal 0 and 0)\n", errors, waits);
        std::printf("throughput 4 desks / 1 desk: %.2f\n", ratio);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_desks: %s\n", qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}
