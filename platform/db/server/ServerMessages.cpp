/*
 * Turns libpq's failure text and a password file's mode into the host's error messages.
 * connectFailure first folds libpq's text to one line with detail(), then tests key phrases in a
 * fixed order, where the first match picks the code and advice, and anything unmatched becomes
 * ORA-12541. openPasswordFileProblem works out, through connectionOption, which password file
 * libpq would read and checks that file's mode bits with stat. The remaining functions return
 * fixed sentences that only take the server name and numbers.
 */
#include "db/server/ServerMessages.h"

#include <QDir>
#include <QFileInfo>

#include <libpq-fe.h>

#include <sys/stat.h>

namespace db {

namespace {

// libpq's words on one line: its messages span lines and tabs, and an
// attempt with TLS and one without may each add the same line.
QString detail(const QString& text)
{
    QStringList lines;
    // Each line is simplified (inner runs of spaces and tabs become one space, ends trimmed), and
    // blank or repeated lines are dropped: "a\n\tb\na" becomes "a b".
    for (const QString& line : text.split(u'\n')) {
        const QString l = line.simplified();
        if (!l.isEmpty() && !lines.contains(l))
            lines << l;
    }
    return lines.join(u' ');
}

// The match is case-insensitive, so "SSL" also meets libpq's lowercase "ssl".
bool has(const QString& text, const char* words)
{
    return text.contains(QLatin1String(words), Qt::CaseInsensitive);
}

// The value of `keyword` in a connection string or URI; empty when unset
// or when the string does not parse.
QString connectionOption(const QString& connectionString, const char* keyword)
{
    // PQconninfoParse returns null when the string does not parse; the null error pointer asks for
    // no error text, and the loop and the free below both allow for a null list.
    PQconninfoOption* options = PQconninfoParse(connectionString.toUtf8().constData(), nullptr);
    QString value;
    // The option array ends at the entry whose keyword is null; an option that is unset has a null
    // val and leaves the value empty.
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, keyword) == 0 && o->val)
            value = QString::fromUtf8(o->val);
    if (options)
        PQconninfoFree(options);
    return value;
}

}  // namespace

DatabaseError connectFailure(const QString& libpqText, const QString& server)
{
    const QString why = detail(libpqText);
    // The code is zero-padded to five digits, so 1017 gives "ORA-01017" and 20 gives "ORA-00020";
    // the advice fills %2 and libpq's folded words fill %3.
    auto error = [&](int code, const QString& advice) {
        return DatabaseError(QStringLiteral("ORA-%1: %2 (%3)").arg(code, 5, 10, QLatin1Char('0')).arg(advice, why), {},
                             code);
    };
    // TLS first: a refused handshake also reads as a closed connection.
    if (has(why, "does not support SSL"))
        return error(29024, QStringLiteral("o servidor %1 não aceita conexões cifradas (TLS), e o endereço as exige "
                                           "(sslmode). Peça ao administrador que ative o TLS no servidor (ssl = on) "
                                           "ou confira o sslmode do endereço")
                                .arg(server));
    // This is checked before the broader "certificate" test below, so a host-name mismatch gets
    // its own advice rather than the generic one.
    if (has(why, "does not match host name"))
        return error(29024, QStringLiteral("o certificado do servidor %1 não é para o nome usado no endereço. Use no "
                                           "endereço o nome que está no certificado, ou peça ao administrador um "
                                           "certificado com este nome")
                                .arg(server));
    // Before the TLS words: a missing hostssl line names the encryption too.
    if (has(why, "pg_hba.conf"))
        return error(1017, QStringLiteral("o servidor %1 não aceita este usuário a partir desta mesa. Peça ao "
                                          "administrador uma linha hostssl para este endereço, banco e usuário no "
                                          "pg_hba.conf, e use sslmode=require ou verify-full no endereço")
                               .arg(server));
    // Both words are broad, so this test comes after the narrower TLS and pg_hba.conf cases, which
    // would otherwise be taken for a verification failure.
    if (has(why, "certificate") || has(why, "SSL"))
        return error(29024, QStringLiteral("a conexão cifrada (TLS) com o servidor %1 foi recusada: o certificado não "
                                           "pôde ser verificado. Confira o arquivo da autoridade certificadora "
                                           "(sslrootcert no endereço, ou ~/.postgresql/root.crt) com o administrador")
                                .arg(server));
    // The second phrase also covers methods other than password that fail in the same words.
    if (has(why, "password authentication failed") || has(why, "authentication failed"))
        return error(1017, QStringLiteral("o servidor %1 recusou o usuário ou a senha. Confira a senha em "
                                          "VELOR_DB_PASSWORD, no arquivo .pgpass ou no arquivo de serviço, ou peça "
                                          "ao administrador uma nova senha (velor usuarios)")
                               .arg(server));
    if (has(why, "no password supplied"))
        return error(1017, QStringLiteral("nenhuma senha para o servidor %1. Informe-a em VELOR_DB_PASSWORD ou em uma "
                                          "linha servidor:porta:banco:usuário:senha do arquivo .pgpass (modo 600)")
                               .arg(server));
    // Both parts are required, so that a missing database ("database \"x\" does not exist") falls
    // through to the 12514 case.
    if (has(why, "role \"") && has(why, "does not exist"))
        return error(1017, QStringLiteral("o usuário não existe no servidor %1. Confira o usuário do endereço, ou "
                                          "peça ao administrador que o crie (velor usuarios --criar)")
                               .arg(server));
    if (has(why, "permission denied") || has(why, "privilege"))
        return error(1031, QStringLiteral("o usuário não tem direito de entrar no banco %1. Peça ao administrador "
                                          "que lhe dê acesso (velor usuarios)")
                               .arg(server));
    if (has(why, "database \"") && has(why, "does not exist"))
        return error(12514, QStringLiteral("o banco de dados %1 não existe no servidor. Confira o nome do banco no "
                                           "endereço, ou peça ao administrador que o crie")
                                .arg(server));
    if (has(why, "too many clients") || has(why, "too many connections"))
        return error(20, QStringLiteral("o servidor %1 está com todas as conexões ocupadas. Tente de novo em "
                                        "instantes, ou peça ao administrador que aumente max_connections")
                             .arg(server));
    // Anything unrecognised, such as a refused TCP connection or a wrong host, ends here.
    return error(12541, QStringLiteral("o servidor de banco de dados %1 não está acessível. Confira se o servidor "
                                       "está ligado e aceita conexões pela rede (listen_addresses), o nome e a porta "
                                       "do endereço, e a rede entre esta mesa e o servidor")
                            .arg(server));
}

QString openPasswordFileProblem(const QString& connectionString, const QString& password)
{
    // With a password given, here or in the connection string, libpq does not read the file, so
    // there is nothing to report.
    if (!password.isEmpty() || !connectionOption(connectionString, "password").isEmpty())
        return {};
    // The file is looked up in the same order libpq uses: the passfile option, then PGPASSFILE,
    // then ~/.pgpass in the home folder.
    QString file = connectionOption(connectionString, "passfile");
    if (file.isEmpty())
        file = qEnvironmentVariable("PGPASSFILE");
    if (file.isEmpty())
        file = QDir::home().filePath(QStringLiteral(".pgpass"));
    struct stat st {};
    // A missing or unreadable path, or something other than a regular file, gives no message, and
    // so does a file with no group or other bits: mode 0600 & 077 is 0 and passes, while 0644 &
    // 077 is 044 and is reported.
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) == 0)
        return {};
    // libpq's own warning, word for word, as the detail.
    return QStringLiteral(
               "ORA-01017: o arquivo de senhas %1 pode ser lido por outros usuários, e por isso a senha dele "
               "não é usada. Proteja-o com: chmod 600 %1 (password file \"%1\" has group or world access; "
               "permissions should be u=rw (0600) or less)")
        .arg(QDir::toNativeSeparators(file));
}

QString privilegeMessage()
{
    return QStringLiteral("ORA-01031: o usuário não tem direito a esta operação no servidor. Peça ao administrador que "
                          "lhe dê acesso (velor usuarios)");
}

// The found and expected layouts are printed as plain decimal integers, after the server name.
QString layoutMismatchMessage(const QString& server, int found, int expected)
{
    return QStringLiteral("O banco de dados %1 foi criado por outra versão do sistema (estrutura %2; esta versão usa a "
                          "%3). Crie o banco de novo com velor init em um banco vazio.")
        .arg(server)
        .arg(found)
        .arg(expected);
}

}  // namespace db
