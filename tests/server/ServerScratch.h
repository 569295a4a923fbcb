#pragma once

// A scratch database on the test cluster (VELOR_TEST_SERVER, a superuser
// URI): created with a name of its own, dropped when the object goes.
// Empty when the run has no server.

#include "server/PgConnection.h"

#include <QCoreApplication>
#include <QUrl>

#include <atomic>

inline QString testServerUri()
{
    return qEnvironmentVariable("VELOR_TEST_SERVER");
}

class ScratchDatabase {
public:
    ScratchDatabase()
    {
        const QString admin = testServerUri();
        if (admin.isEmpty())
            return;
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("velor_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        server::PgConnection(admin, {}).exec(QStringLiteral("create database %1").arg(m_name).toUtf8());
        QUrl url(admin);
        url.setPath(u'/' + m_name);
        m_uri = url.toString();
    }
    ~ScratchDatabase()
    {
        if (m_name.isEmpty())
            return;
        // The database, then the roles velor init made for it.
        server::PgConnection admin(testServerUri(), {});
        admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_name).toUtf8());
        admin.exec(QStringLiteral("drop role if exists %1_admin, %1_mesas").arg(m_name).toUtf8());
    }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    bool available() const { return !m_uri.isEmpty(); }
    const QString& uri() const { return m_uri; }
    const QString& name() const { return m_name; }
    server::PgConnection connect() const { return server::PgConnection(m_uri, {}); }
    // The database's URI with another login.
    QString uriAs(const QString& login) const
    {
        QUrl url(m_uri);
        url.setUserName(login);
        return url.toString();
    }

private:
    QString m_name;
    QString m_uri;
};
