#pragma once

// A plain libpq connection for the server database's own bulk work
// (creation, COPY); not part of its public contract. Failures throw
// std::runtime_error with a Portuguese message and the server's text.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

struct pg_conn;
struct pg_result;

namespace server {

class PgResult {
public:
    explicit PgResult(pg_result* r = nullptr) : m_result(r) {}
    ~PgResult();
    PgResult(PgResult&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    PgResult& operator=(PgResult&& other) noexcept;
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    int rows() const;
    bool isNull(int row, int col) const;
    QString text(int row, int col) const;

private:
    pg_result* m_result;
};

class PgConnection {
public:
    // Connects to `uri` (checked by checkUri) with `password`, or libpq's
    // password files when it is empty.
    PgConnection(const QString& uri, const QString& password);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    pg_conn* raw() const { return m_conn; }

    // Runs a script or one statement; `params` bind $1, $2... as text.
    PgResult exec(const QByteArray& sql, const QStringList& params = {});
    PgResult exec(const char* sql, const QStringList& params = {}) { return exec(QByteArray(sql), params); }

    // COPY table (columns) FROM STDIN in text format: begin, put rows
    // (text format lines), end. A failed end throws.
    void copyBegin(const QByteArray& statement);
    void copyPut(const QByteArray& data);
    void copyEnd();

    // The login of the session.
    QString sessionUser();
    // `name` quoted as an SQL identifier, and `text` as an SQL literal, by
    // the connection's own rules (encoding, standard_conforming_strings).
    QByteArray identifier(const QString& name);
    QByteArray literal(const QString& text);
    // A SCRAM verifier of `password` for `role`, for ALTER ROLE ... PASSWORD:
    // the password itself never goes to the server as text.
    QByteArray passwordVerifier(const QString& role, const QString& password);

private:
    [[noreturn]] void fail(const QString& what, pg_result* r = nullptr);
    pg_conn* m_conn = nullptr;
};

}  // namespace server
