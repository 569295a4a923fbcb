#pragma once

#include "db/dataset/Session.h"

#include <QString>

namespace db {
class Connection;
}

// What the host was started with.
struct HostSettings {
    QString dbFolder;
    QString user = QStringLiteral("VELOR");
    QString password;      // from the environment, never from the command line
    int company = 1;
    int language = 1;      // 1 Portuguese, 2 Spanish, 3 English
    QString pluginPath;
    int demoLoads = 400;   // loads of a demo database created on first run
    bool createIfMissing = true;  // false: a folder without a database is an error
};

// The host's own database session: it opens the embedded database (creating
// it with demo data on first run, when allowed), prepares the session as the host
// application does and writes the hand-off rows the plug-in reads at DBSync.
class HostSession {
public:
    ~HostSession();

    // Throws db::DatabaseError or std::runtime_error with a clear message.
    void open(const HostSettings& settings, const std::function<void(int)>& demoProgress = {});
    // Replaces the hand-off rows with the host's parameters.
    void writeHandOff(const HostSettings& settings);

    db::ConnectionHandle handle() const { return m_handle; }
    db::Connection& connection() const;
    bool createdNow() const { return m_created; }

private:
    db::ConnectionHandle m_handle = nullptr;
    bool m_created = false;
};
