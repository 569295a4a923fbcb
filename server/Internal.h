#pragma once

// Pieces shared by the files of the server database; not part of its public
// contract.

#include <QString>

#include <functional>

struct sqlite3;

namespace server {

class PgConnection;

// Copies every row of every table of an embedded database (but the logins,
// role passwords and hand-off rows, which the server keeps as its own
// roles and sessions) to the same tables on the server, replacing their
// rows, with COPY in text format. `progress` gets 0..100.
// `from` is the embedded database's handle.
void copyTables(sqlite3* from, PgConnection& to, const std::function<void(int)>& progress);

// The two roles of a server database, named after it: the administrator
// role, which owns every object of the database, and the desk role, of
// which every desk login is a member.
struct RoleNames {
    QString admin;
    QString desks;
};
RoleNames roleNames(const QString& database);

// Before the objects are made, as the login that runs velor init (the
// database's owner, with CREATEROLE unless the roles exist): creates the
// roles (or takes those an earlier velor init made), makes the login a
// member of the administrator role, gives the desk role `rolePassword`
// (none: it cannot log in) and lets only the two roles connect to the
// database. Throws std::runtime_error with a Portuguese message.
void prepareRoles(PgConnection& pg, const RoleNames& roles, const QString& rolePassword);

// After the objects are made, as the administrator role: records the roles'
// names in the database (velor.papel_admin(), velor.papel_mesas()) and gives
// the desk role its rights and the company-owned tables their row policies.
void grantRights(PgConnection& pg, const RoleNames& roles);

// ANALYZE of the tables of the system's schemas only.
void analyzeSchemas(PgConnection& pg);

}  // namespace server
