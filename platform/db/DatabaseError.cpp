/*
 * Builds database errors whose message and statement text pass through the dialect's secret
 * masking before either is stored or reaches std::runtime_error's what().
 */
#include "DatabaseError.h"

#include "HostDialect.h"

namespace db {

DatabaseError::DatabaseError(const QString& message, const QString& sql, int code)
    : DatabaseError(std::make_pair(dialect::maskSecretsIn(message, sql), dialect::maskSecrets(sql)), code)
{
}

DatabaseError::DatabaseError(std::pair<QString, QString> shown, int code)
    : std::runtime_error(shown.first.toStdString()), m_message(std::move(shown.first)), m_sql(std::move(shown.second)),
      m_code(code)
{
}

} // namespace db
