#pragma once

// Pieces shared by the files of the embedded database; not part of its
// public contract.

#include <QByteArray>
#include <QString>
#include <QVariant>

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
// per-order weight and value summary, its triggers, an index of orders): created and
// filled when the database lacks it. Idempotent.
void keepForSpeed(db::SqliteConnection& conn);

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

} // namespace embedded
