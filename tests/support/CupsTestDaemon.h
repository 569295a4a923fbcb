#pragma once

// A CUPS scheduler of the tests' own: Debian's cupsd in the foreground, with
// its configuration, spool and logs in a private folder and listening on a
// free loopback port only. Its queues:
//   "bruta"   raw queue, the default (unless made without one); its device
//             writes each job's bytes to capturePath("bruta")
//   "parada"  raw queue, stopped, with the state message "Fila parada para teste."
//   "recusa"  raw queue that does not accept jobs
// It also has the system's "socket" device (socket://127.0.0.1:PORT), for
// queues created by the tests. Made with `adminAllowed` false, it refuses
// every request that creates, changes or removes a queue unless it comes
// with a login nobody has, as a spooler does to a user without the right.
// start() points this process's libcups and CUPS_SERVER (which child
// processes inherit) at it; the destructor stops it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class CupsTestDaemon {
public:
    explicit CupsTestDaemon(bool withDefault = true, bool adminAllowed = true);
    ~CupsTestDaemon();
    CupsTestDaemon(const CupsTestDaemon&) = delete;
    CupsTestDaemon& operator=(const CupsTestDaemon&) = delete;

    // False with the reason (and the scheduler's log) when it did not come up.
    bool start(QString* error);
    void stop();

    QString server() const;  // "127.0.0.1:PORT"
    QString capturePath(const QString& queue) const;
    // The bytes the queue's device received last; empty when none.
    QByteArray captured(const QString& queue) const;

    // Jobs the scheduler holds for the queue: not yet finished, or all that
    // it still remembers (finished, cancelled too). -1 when it cannot be asked.
    int activeJobs(const QString& queue) const;
    int allJobs(const QString& queue) const;
    // Waits until the queue has no unfinished job; false after `ms`.
    bool waitUntilIdle(const QString& queue, int ms = 20000) const;

private:
    QString writeConfiguration();
    QString log() const;

    bool m_withDefault;
    bool m_adminAllowed;
    int m_port = 0;
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_cupsd;
};
