#include "DatabaseError.h"

namespace db {

DatabaseError::DatabaseError(const QString& message, const QString& sql, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_code(code)
{
}

} // namespace db
