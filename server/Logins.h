#pragma once

#include "embedded/EmbeddedDatabase.h"

#include <QList>
#include <QString>

// Administration of the logins of a database, a folder or a server URI:
// which logins there are, their companies (velor.usuario_empresa), new
// logins and disabled ones. On a server a login is a role of the server,
// made a member of the database's desk role, with the password sent only as
// its SCRAM verifier; in a folder it is a row of velor.usuario with a salted
// hash. Whoever runs it logs in as every command does (the URI's login, or
// VELOR_DB_USER, with VELOR_DB_PASSWORD or libpq's password files); on a
// server it must administer the database (a member of its administrator
// role). Logins are given in any case: a server role is its name in lower
// case, the permissions hold it in upper case.
//
// Each throws std::runtime_error or db::DatabaseError with a Portuguese
// message and changes nothing on failure.
namespace server {

using embedded::LoginEntry;

QList<LoginEntry> listLogins(const QString& database);
void createLogin(const QString& database, const QString& login, const QString& password,
                 const QList<long long>& companies);
void grantCompanies(const QString& database, const QString& login, const QList<long long>& companies);
void revokeCompanies(const QString& database, const QString& login, const QList<long long>& companies);
// The login no longer reaches the database (on a server: no longer a member
// of its desk role, so it neither connects nor reads; its other databases
// are untouched). Its company permissions stay, for --conceder to restore.
void disableLogin(const QString& database, const QString& login);

// Throws std::runtime_error unless `login` is a name a login may have:
// a letter, then up to 29 letters, digits or "_".
void checkLoginName(const QString& login);
// Throws std::runtime_error unless `password` may be a login's password.
void checkPassword(const QString& password);

}  // namespace server
