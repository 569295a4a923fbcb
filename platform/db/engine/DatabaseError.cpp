/*
 * Builds the data layer's error with its message and its failing statement masked before anything
 * is stored. The public constructor hides IDENTIFIED BY secrets through the dialect tokenizer,
 * then URI passwords, and hands the pair to a private constructor that stores it. maskUriPassword
 * is two regex replacements that any text can go through.
 */
#include "db/engine/DatabaseError.h"

#include "db/engine/HostTokens.h"

#include <QRegularExpression>

namespace db {

// Masking happens in the delegating call, so the runtime_error's what() text is masked too. The
// message is masked against the unmasked statement, so it can find pieces of that statement's
// secret.
DatabaseError::DatabaseError(const QString& message, const QString& sql, int code)
    : DatabaseError(std::make_pair(maskUriPassword(dialect::maskSecretsIn(message, sql)),
                                   maskUriPassword(dialect::maskSecrets(sql))),
                    code)
{
}

QString maskUriPassword(const QString& text)
{
    // Text with neither "://" nor "password" can match neither pattern below, so it comes back
    // unchanged without any regex work.
    if (!text.contains(QLatin1String("://")) && !text.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return text;
    QString out = text;
    // The last '@' of the authority ends the user info, whatever the
    // password holds before it.
    static const QRegularExpression userInfo(QStringLiteral("([a-zA-Z][a-zA-Z0-9+.-]*://[^/?#@:\\s]*):[^/?#\\s]*@"));
    out.replace(userInfo, QStringLiteral("\\1:***@"));
    static const QRegularExpression option(QStringLiteral("(password\\s*=\\s*)('[^']*'|[^&\\s]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    out.replace(option, QStringLiteral("\\1***"));
    return out;
}

DatabaseError::DatabaseError(std::pair<QString, QString> shown, int code)
    : std::runtime_error(shown.first.toStdString()), m_message(std::move(shown.first)), m_sql(std::move(shown.second)),
      m_code(code)
{
}

} // namespace db
