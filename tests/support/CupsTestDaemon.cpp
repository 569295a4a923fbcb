/*
 * Runs a private cupsd for the tests. start() creates a temporary folder, picks a loopback port
 * and has writeConfiguration fill the folder with configuration, queues, a backend script and
 * links to the system's CUPS programs. It then launches cupsd in the foreground and polls the port
 * until it accepts connections. The job counters open a fresh HTTP connection to that port on each
 * call. stop() ends the process but keeps the folder, so captured output and logs stay readable
 * until the object is destroyed.
 */
#include "CupsTestDaemon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cups/cups.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Fails on the first step that fails. The permissions are set after the flush, so the script is
// complete before it becomes executable.
bool writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size() && f.flush()
           && f.setPermissions(permissions);
}

// Port 0 lets the system pick a free port; the probe closes when it goes out of scope, leaving the
// port for cupsd. Returns 0 when listening fails.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString serverBin()
{
    // The first folder that has a "daemon" entry is taken as cupsd's ServerBin; empty when neither
    // folder has one.
    for (const char* dir : {"/usr/lib/cups", "/usr/libexec/cups"})
        if (QFileInfo::exists(QString::fromLatin1(dir) + "/daemon"))
            return QString::fromLatin1(dir);
    return {};
}

// The device: copies the job's file (or its input) to the path in the URI.
const char* const backendScript = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct arquivo "Unknown" "Arquivo de teste"'; exit 0; fi
dest=${DEVICE_URI#arquivo:}
if [ -n "$6" ]; then cat "$6" > "$dest.tmp"; else cat > "$dest.tmp"; fi && mv "$dest.tmp" "$dest"
)";

int countJobs(int port, const QString& queue, int which)
{
    // Ten-second timeout, unencrypted loopback connection; returns -1 when no connection can be
    // made.
    http_t* http = httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1, 10000,
                                nullptr);
    if (!http)
        return -1;
    cups_job_t* jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    // myjobs = 0 counts jobs of every user, not only the calling one.
    const int n = cupsGetJobs2(http, &jobs, name.constData(), 0, which);
    const bool missing = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;  // no such queue: no job either
    if (n > 0)
        cupsFreeJobs(n, jobs);
    httpClose(http);
    // For example, n = -1 with a not-found error gives 0, while any other failure gives -1.
    return n >= 0 ? n : missing ? 0 : -1;
}

}  // namespace

CupsTestDaemon::CupsTestDaemon(bool withDefault, bool adminAllowed)
    : m_withDefault(withDefault), m_adminAllowed(adminAllowed)
{}

// Stops cupsd before the members go; m_dir is released afterwards, removing the folder.
CupsTestDaemon::~CupsTestDaemon()
{
    stop();
}

QString CupsTestDaemon::server() const
{
    // Port 0 until start() has picked one.
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString CupsTestDaemon::capturePath(const QString& queue) const
{
    // Empty before start() has made the folder; the device URI in printers.conf points at this
    // same path.
    return m_dir ? m_dir->filePath(QStringLiteral("saida/%1.prn").arg(queue)) : QString();
}

QByteArray CupsTestDaemon::captured(const QString& queue) const
{
    // Returns empty both when nothing was printed and when the file cannot be opened.
    QFile f(capturePath(queue));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString CupsTestDaemon::log() const
{
    // Needs m_dir, so it is only valid after start() created the folder; returns the last 4000
    // bytes to keep error messages short.
    QFile f(m_dir->filePath("log/error_log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(4000)) : QString();
}

// Returns an error text, empty on success.
QString CupsTestDaemon::writeConfiguration()
{
    // Any step that fails returns its reason at once, leaving the folder partly written.
    const QString bin = serverBin();
    if (bin.isEmpty())
        return QStringLiteral("cupsd's programs (/usr/lib/cups) are missing: install the cups package");
    const QDir root(m_dir->path());
    for (const char* sub : {"spool/temp", "log", "cache", "state", "ppd", "bin/backend", "saida"})
        if (!root.mkpath(QLatin1String(sub)))
            return QStringLiteral("cannot create %1").arg(QLatin1String(sub));
    // The scheduler runs backends as an unprivileged user: it must reach the
    // device's folder.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                      | QFile::ReadOther | QFile::ExeOther;
    // The root folder is opened to everyone for reading and traversal only; saida is also
    // writable, because the backend writes its captures there.
    if (!QFile::setPermissions(root.path(), open)
        || !QFile::setPermissions(root.filePath("saida"), open | QFile::WriteGroup | QFile::WriteOther))
        return QStringLiteral("cannot open the folders to the scheduler's user");
    // Every program subfolder except backend is linked in, so cupsd finds its filters and helpers;
    // backend is built here instead, holding only the file backend and the system socket backend.
    for (const QFileInfo& entry : QDir(bin).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.fileName() != QLatin1String("backend")
            && !QFile::link(entry.filePath(), root.filePath("bin/" + entry.fileName())))
            return QStringLiteral("cannot link %1").arg(entry.filePath());
    if (!writeFile(root.filePath("bin/backend/arquivo"), backendScript, open))
        return QStringLiteral("cannot write the backend");
    if (!QFile::link(bin + "/backend/socket", root.filePath("bin/backend/socket")))
        return QStringLiteral("cannot link the socket backend");

    // As root, cupsd runs backends as lp and SystemGroup is root. Otherwise the current user and
    // group are used, falling back to nobody/nogroup when they cannot be looked up.
    const bool asRoot = geteuid() == 0;
    QString user = QStringLiteral("lp");
    QString group = QStringLiteral("lp");
    if (!asRoot) {
        const passwd* pw = getpwuid(geteuid());
        const struct group* gr = getgrgid(getegid());
        user = QString::fromLocal8Bit(pw ? pw->pw_name : "nobody");
        group = QString::fromLocal8Bit(gr ? gr->gr_name : "nogroup");
    }
    const QString base = root.path();
    const QByteArray files = QStringLiteral("FileDevice Yes\n"
                                            "Printcap %1/printcap\n"
                                            "User %2\n"
                                            "Group %3\n"
                                            "ServerRoot %1\n"
                                            "ServerBin %1/bin\n"
                                            "StateDir %1/state\n"
                                            "CacheDir %1/cache\n"
                                            "RequestRoot %1/spool\n"
                                            "TempDir %1/spool/temp\n"
                                            "AccessLog %1/log/access_log\n"
                                            "ErrorLog %1/log/error_log\n"
                                            "PageLog %1/log/page_log\n")
                                 .arg(base, user, group)
                                 .toUtf8()
                             + (asRoot ? "SystemGroup root\n" : "");
    // PreserveJobHistory keeps finished jobs, which allJobs relies on. The default policy allows
    // everything unless the admin-refusing limit is inserted at %2.
    const QByteArray conf = QStringLiteral("Listen 127.0.0.1:%1\n"
                                           "Browsing No\n"
                                           "LogLevel info\n"
                                           "DefaultAuthType None\n"
                                           "WebInterface No\n"
                                           "PreserveJobHistory Yes\n"
                                           "PreserveJobFiles No\n"
                                           "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                           "<Policy default>\n%2<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                                .arg(m_port)
                                .arg(m_adminAllowed
                                         ? QString()
                                         // Loopback clients pass any address rule: only a
                                         // login that nobody gives keeps them out.
                                         : QStringLiteral("<Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer "
                                                          "CUPS-Set-Default>\nAuthType Basic\nRequire user "
                                                          "nenhum-administrador\nOrder deny,allow\n</Limit>\n"))
                                .toUtf8();
    // Builds one printers.conf block. The device URI "arquivo:" plus the capture path is what the
    // backend script strips to find its destination.
    auto queue = [&](const char* name, bool isDefault, const char* state) {
        return QStringLiteral("<%1 %2>\nDeviceURI arquivo:%3\n%4Shared No\n</%1>\n")
            .arg(isDefault ? "DefaultPrinter" : "Printer", QLatin1String(name), capturePath(QLatin1String(name)),
                 QLatin1String(state))
            .toUtf8();
    };
    // m_withDefault decides whether bruta is written as DefaultPrinter.
    const QByteArray printers =
        queue("bruta", m_withDefault, "State Idle\nAccepting Yes\n")
        + queue("parada", false, "State Stopped\nStateMessage Fila parada para teste.\nReason paused\nAccepting Yes\n")
        + queue("recusa", false, "State Idle\nAccepting No\n");
    // The configuration files are readable by owner and group only; printers.conf by the owner
    // alone.
    const auto privateFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    if (!writeFile(root.filePath("cups-files.conf"), files, privateFile)
        || !writeFile(root.filePath("cupsd.conf"), conf, privateFile)
        || !writeFile(root.filePath("printers.conf"), printers, QFile::ReadOwner | QFile::WriteOwner))
        return QStringLiteral("cannot write the configuration");
    return {};
}

bool CupsTestDaemon::start(QString* error)
{
    auto fail = [&](const QString& why) {
        *error = why;
        return false;
    };
    // A new temporary folder on every start; replacing an earlier one deletes it.
    m_dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath("velor-cups-XXXXXX"));
    if (!m_dir->isValid())
        return fail(QStringLiteral("no temporary folder"));
    m_port = freeLoopbackPort();
    if (m_port == 0)
        return fail(QStringLiteral("no free loopback port"));
    if (const QString why = writeConfiguration(); !why.isEmpty())
        return fail(why);

    QString cupsd = QStringLiteral("/usr/sbin/cupsd");
    if (!QFileInfo::exists(cupsd))
        return fail(QStringLiteral("/usr/sbin/cupsd is missing: install the cups package"));
    // Merged channels let one readAll return both stdout and stderr for the failure message.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground as this QProcess's child, so stop() can end it; -c and -s
    // name the two configuration files.
    m_cupsd.start(cupsd, {"-f", "-c", m_dir->filePath("cupsd.conf"), "-s", m_dir->filePath("cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000))
        return fail(QStringLiteral("cupsd did not start: %1").arg(m_cupsd.errorString()));

    QElapsedTimer clock;
    clock.start();
    bool answering = false;
    // Tries once per attempt for up to 500 ms, then sleeps 100 ms, for at most 20 s. It stops
    // early if cupsd exits.
    while (!answering && clock.elapsed() < 20000 && m_cupsd.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(m_port));
        answering = probe.waitForConnected(500);
        if (!answering)
            QThread::msleep(100);
    }
    // Output is read before stop() so that a process that already exited can still report why.
    if (!answering) {
        const QString output = QString::fromUtf8(m_cupsd.readAll());
        stop();
        return fail(QStringLiteral("cupsd did not answer on port %1: %2 %3").arg(m_port).arg(output, log()));
    }
    // Set only after cupsd answers, so a failed start leaves libcups and CUPS_SERVER untouched.
    const QByteArray address = server().toUtf8();
    qputenv("CUPS_SERVER", address);
    cupsSetServer(address.constData());
    return true;
}

// Asks for a clean exit and waits 10 s, then kills and waits 5 s more; does nothing when cupsd is
// not running.
void CupsTestDaemon::stop()
{
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
}

int CupsTestDaemon::activeJobs(const QString& queue) const
{
    return countJobs(m_port, queue, CUPS_WHICHJOBS_ACTIVE);
}

int CupsTestDaemon::allJobs(const QString& queue) const
{
    return countJobs(m_port, queue, CUPS_WHICHJOBS_ALL);
}

// Polls every 100 ms. A -1 from an unreachable scheduler is not 0, so it keeps waiting until the
// time runs out.
bool CupsTestDaemon::waitUntilIdle(const QString& queue, int ms) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (activeJobs(queue) == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}
