#pragma once

#include "db/embedded/SqliteConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The embedded stand-in for the host's database: one SQLite file per schema
// in a folder, the tables and views the library reads, the stored routines
// it calls, and a seeded demo-data generator.
namespace embedded {

// Schemas in attach order: velor, velor_ven, velor_fis, velor_fin,
// velor_mat, velor_fro, velor_rh, velor_nfe, velor_pec.
const QStringList& schemaNames();

// Creates the tables, views and indexes of every schema on a connection
// opened with create=true. Idempotent objects only (CREATE ... IF NOT EXISTS).
void createSchema(db::SqliteConnection& conn);

// Registers the stored routines (functions, procedures, the role check) on
// a connection. Every connection of the embedded database gets them.
void installRoutines(db::SqliteConnection& conn);

struct DemoOptions {
    int loads = 40;          // about this many shipped loads
    unsigned seed = 20261215;
    QString user = "VELOR";  // database user granted every company
    // Day count (from 30/12/1899) of the newest loads; loads spread over the
    // 13 months before it. The generator never reads the clock: 0 means the
    // fixed day kDefaultReferenceDay. createDatabase passes today's date
    // when it is 0, so that a new demo database has loads of the current day.
    double referenceDay = 0;
    // Called with 0..100 while generating.
    std::function<void(int percent)> progress;
};

// 15/12/2025 as a day count.
inline constexpr double kDefaultReferenceDay = 46006;

// Fills a freshly created database with deterministic demo data.
void generateDemoData(db::SqliteConnection& conn, const DemoOptions& options);

// Creates a new database folder with the schema (and demo data when
// demoLoads > 0). Refuses, touching nothing, when the folder already holds a
// database. Throws db::DatabaseError or std::runtime_error with a Portuguese
// message.
void createDatabase(const QString& folder, int demoLoads, const DemoOptions& options = {});

// Opens an existing database folder (or every schema in memory when folder
// is empty) as user/password, with the routines installed. The login is
// checked against the database's users when it defines any.
std::unique_ptr<db::SqliteConnection> openDatabase(const QString& folder, const QString& user,
                                             const QString& password);

// In-memory database with the schema and routines, for tests.
std::unique_ptr<db::SqliteConnection> openMemoryDatabase(const QString& user = "VELOR");

// Stores (or replaces) a login with a salted password hash. Once a database
// defines a login, openDatabase refuses any other.
void defineUser(db::SqliteConnection& conn, const QString& user, const QString& password);

// A login of the database with its state and its companies (ascending).
struct LoginEntry {
    QString login;    // upper case
    QString state;    // "ativo", "inativo", or (a permission without a login) "sem senha"
    QList<long long> companies;
};

// The logins of the database (velor.usuario) and every user holding a
// company permission, by name.
QList<LoginEntry> logins(db::SqliteConnection& conn);

// Administration of the logins, each in one transaction; `login` is in upper
// case and the companies exist (else nothing changes). Throws
// std::runtime_error with a Portuguese message, db::DatabaseError on a
// database failure.
// A new login with a salted hash of `password` and its companies; refuses
// an existing login.
void createLogin(db::SqliteConnection& conn, const QString& login, const QString& password,
                 const QList<long long>& companies);
// Adds companies to a known login (and makes it active again).
void grantCompanies(db::SqliteConnection& conn, const QString& login, const QList<long long>& companies);
void revokeCompanies(db::SqliteConnection& conn, const QString& login, const QList<long long>& companies);
// The login no longer opens the folder; its permissions stay. Refuses the
// last active login, without which the folder would open for anyone.
void disableLogin(db::SqliteConnection& conn, const QString& login);

// Sets the password of a role (salted hash); an empty password removes it,
// and a role without a password accepts none.
void setRolePassword(db::SqliteConnection& conn, const QString& role, const QString& password);

} // namespace embedded
