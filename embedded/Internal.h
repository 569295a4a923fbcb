#pragma once

// Pieces shared by the files of the embedded database; not part of its
// public contract.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {
class SqliteConnection;
}

namespace embedded {

// The creation script of one schema (lower-case name), or null if unknown.
const char* schemaScript(const QString& schema);

// Reference rows every database starts with (fiscal models, state
// descriptions, error message patterns, the role, the configuration row).
// Idempotent.
void seedReferenceData(db::SqliteConnection& conn);

// An order's value from its items "i": quantity to invoice times unit price,
// rounded to cents per item, 0 without items. velor_ven.valor_pedido and the
// per-order summary both use it.
#define VELOR_ORDER_VALUE "total(round(coalesce(i.quantidade_faturar, 0) * coalesce(i.preco_unitario, 0), 2))"

// What the database keeps up to date for the consultation's speed (the
// per-order weight and value summary, its triggers, an index of orders, each
// load's figures): created and filled, with this connection's triggers of the
// figures, when the database lacks it. Idempotent; on a database that has it
// all, the triggers are openFolder's to install.
void keepForSpeed(db::SqliteConnection& conn);

// The figures kept per load (velor_ven.resumo_romaneio, embedded/LoadFigures.cpp).
// Their triggers are temporary, the connection's own: installed on a
// connection whose database has the table (idempotent), dropped while bulk
// rows go in, after which fillLoadFigures makes every row anew (creating the
// table if needed) and installs them again.
bool keepsLoadFigures(db::SqliteConnection& conn);
void installLoadFigureTriggers(db::SqliteConnection& conn);
void dropLoadFigureTriggers(db::SqliteConnection& conn);
void fillLoadFigures(db::SqliteConnection& conn);

// Salted password hashes: the salt is random hex, the hash an iterated
// SHA-256 over salt and password, hex encoded.
QString newSalt();
QString passwordHash(const QString& salt, const QString& password);
bool passwordMatches(const QString& salt, const QString& storedHash, const QString& password);


// A prepared plain SQLite statement on a raw handle, finalized when
// destroyed. Failures throw db::DatabaseError with SQLite's message.
class RawStatement {
public:
    RawStatement(sqlite3* db, const char* sql);
    ~RawStatement();
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    void bind(int index, long long value);
    void bind(int index, int value) { bind(index, static_cast<long long>(value)); }
    void bind(int index, double value);
    void bind(int index, const QByteArray& utf8);      // a null array binds NULL
    void bind(int index, const QString& text) { bind(index, text.isNull() ? QByteArray() : text.toUtf8()); }
    void bind(int index, const char* utf8);            // null binds NULL
    void bind(int index, std::optional<double> value);
    void bind(int index, std::optional<long long> value);
    void bindVariant(int index, const QVariant& value);
    void bindNull(int index);

    // Advances; true while a row is available. Errors throw.
    bool step();
    // Runs a statement that returns no rows and resets it for the next use.
    void run();
    void reset();
    QVariant column(int index) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs a plain SQLite script on a raw handle; throws db::DatabaseError.
void execRaw(sqlite3* db, const char* sql);

// The layout a folder's connection records (1 when it records none), and
// recording it (inside the caller's transaction, when there is one).
int recordedLayout(sqlite3* db);
void recordLayout(sqlite3* db, int layout);

// Opens a database folder of any layout as user/password (the login
// checked), without the routines and without changing anything: for
// backups and upgrades. Throws db::DatabaseError.
std::unique_ptr<db::SqliteConnection> openFolder(const QString& folder, const QString& user, const QString& password);

// An exclusive lock on a folder (flock on its descriptor), held while the
// object lives and released by the system when the process ends, however it
// ends. held() is false when another process holds it or the folder is gone.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Puts the finished folder `built` (a .velor-init-XXXXXX beside `folder`,
// locked by the caller) in the place of `folder`: by one rename when
// `folder` is absent or empty; else file by file, the velor schema last,
// after a note in `built` naming the target, so that a stopped move can be
// finished.
void moveIntoPlace(const QString& built, const QString& folder);

// Finishes the stopped moves into `folder` and removes the half-built
// folders of stopped creations beside it (those no running creation
// locks). True when a move into `folder` was finished.
bool finishStoppedCreation(const QString& folder);

// Removes the half-restored folders of stopped restores beside `folder`
// (those no running restore locks): a restore moves its folder into place
// whole, so what is left beside it never held a database.
void removeStoppedRestores(const QString& folder);

// True when a creation of `folder` stopped while moving its files in.
bool creationStopped(const QString& folder);

} // namespace embedded
