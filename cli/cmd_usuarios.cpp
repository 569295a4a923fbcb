/*
 * Lists the logins of a database with their companies, or applies one change to a login. All
 * argument checks run before the database is touched: the password guard, the option parse, the
 * single-action rule, the pairing of --empresas with its actions and the parsing of the codes. The
 * chosen action then goes to the matching server call. A new login's password comes from the
 * environment or is typed twice at the terminal with echo turned off. Any std::exception from the
 * server calls is reported through reportFailure.
 */
#include "CommandLine.h"
#include "Commands.h"

#include "server/Logins.h"

#include <QFile>

#include <optional>

#include <termios.h>
#include <unistd.h>

namespace {

// "1,3" as company codes; nullopt when any is not one.
std::optional<QList<long long>> parseCompanies(const QString& text)
{
    // Codes keep their first-seen order and repeats are dropped, so "3,1,3" gives [3, 1]; any part
    // that does not parse or is below 1 rejects the whole list.
    QList<long long> out;
    for (const QString& part : text.split(u',')) {
        const std::optional<double> code = parseCode(part);
        if (!code || *code < 1)
            return std::nullopt;
        if (!out.contains(qlonglong(*code)))
            out << qlonglong(*code);
    }
    return out;
}

// Writes the codes back in the same comma form the option takes; an empty list gives an empty
// string.
QString joinCodes(const QList<long long>& codes)
{
    QStringList parts;
    for (long long c : codes)
        parts << QString::number(c);
    return parts.join(u',');
}

// One line from the terminal without echoing it; nullopt without a terminal.
std::optional<QString> readHidden(const QString& prompt, QTextStream& err)
{
    // Without a terminal, no prompt is written and the caller falls back to its own message.
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    err << prompt;
    err.flush();
    // The current settings are saved so that exactly these can be put back after the read.
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only ECHO is cleared, so line editing still works; TCSAFLUSH also drops any input typed
    // before the prompt.
    quiet.c_lflag &= ~tcflag_t(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    QFile in;
    QByteArray line;
    // Unbuffered so that reading stops at the newline without taking more from stdin, and
    // DontCloseHandle so stdin stays open for the second prompt.
    if (in.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        char c = 0;
        // Ends at the newline, which is not kept, or at end of input.
        while (in.getChar(&c) && c != '\n')
            line += c;
    }
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter the user typed was not echoed, so the newline is written here.
    err << "\n";
    err.flush();
    return QString::fromUtf8(line);
}

// The new login's password: VELOR_NOVA_SENHA, else typed twice at the
// terminal. Empty with the reason written to `err` when there is none.
QString newPassword(const QString& login, QTextStream& err)
{
    // A non-empty VELOR_NOVA_SENHA is used as given, without any prompt.
    if (const QString fromEnv = qEnvironmentVariable("VELOR_NOVA_SENHA"); !fromEnv.isEmpty())
        return fromEnv;
    const auto first = readHidden(QStringLiteral("Senha do login %1: ").arg(login), err);
    if (!first) {
        err << "informe a senha do novo login em VELOR_NOVA_SENHA ou rode o comando em um terminal\n";
        return {};
    }
    const auto again = readHidden(QStringLiteral("Repita a senha: "), err);
    // A failed second read counts as a mismatch.
    if (!again || *again != *first) {
        err << "as senhas digitadas não conferem\n";
        return {};
    }
    // The empty password is still returned; the caller treats empty as failure, and the reason is
    // already on `err`.
    if (first->isEmpty())
        err << "a senha não pode ser vazia\n";
    return *first;
}

}  // namespace

// velor usuarios --db DB [--criar L --empresas N,.. | --conceder L --empresas N,..
//                 | --revogar L --empresas N,.. | --desativar L]
// Lists the logins of a database with their companies, or changes one. The
// password of a new login never comes from the command line.
int cmdUsuarios(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor usuarios --db PASTA|URI [--criar LOGIN --empresas N[,N...] | --conceder "
                                  "LOGIN --empresas N[,N...] | --revogar LOGIN --empresas N[,N...] | --desativar "
                                  "LOGIN]"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA|URI"),
                 QStringLiteral("pasta do banco de dados, ou postgresql://administrador@servidor:porta/banco"));
    cl.addOption(QStringLiteral("criar"), QStringLiteral("LOGIN"),
                 QStringLiteral("cria o login (senha de VELOR_NOVA_SENHA ou digitada) com as empresas de --empresas"));
    cl.addOption(QStringLiteral("conceder"), QStringLiteral("LOGIN"),
                 QStringLiteral("dá ao login as empresas de --empresas"));
    cl.addOption(QStringLiteral("revogar"), QStringLiteral("LOGIN"),
                 QStringLiteral("tira do login as empresas de --empresas"));
    cl.addOption(QStringLiteral("desativar"), QStringLiteral("LOGIN"),
                 QStringLiteral("o login deixa de acessar o banco (--conceder o reativa)"));
    cl.addOption(QStringLiteral("empresas"), QStringLiteral("N[,N...]"), QStringLiteral("códigos das empresas"));
    // A password on the command line would sit in the shell's history and
    // in the process list: refused before anything else reads it, and never
    // repeated.
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--senha")) || a.startsWith(QLatin1String("--password")))
            return cl.usageError(QStringLiteral("a senha não é aceita na linha de comando: informe-a em "
                                                "VELOR_NOVA_SENHA ou digite-a quando pedida"),
                                 err);
    // A non-negative result means parsing already finished the command (help or an error) with
    // that code.
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const QString database = cl.value(QStringLiteral("db"));
    if (database.isEmpty())
        return cl.usageError(QStringLiteral("informe o banco com --db PASTA ou --db URI"), err);
    QString action;
    // At most one action may be set; with none, the command lists the logins.
    for (const char* name : {"criar", "conceder", "revogar", "desativar"}) {
        if (!cl.isSet(QLatin1String(name)))
            continue;
        if (!action.isEmpty())
            return cl.usageError(QStringLiteral("use só uma de --criar, --conceder, --revogar e --desativar"), err);
        action = QLatin1String(name);
    }
    // --empresas is required with --criar, --conceder and --revogar, and refused with --desativar
    // or when listing.
    const bool takesCompanies = !action.isEmpty() && action != QLatin1String("desativar");
    if (takesCompanies != cl.isSet(QStringLiteral("empresas")))
        return cl.usageError(takesCompanies ? QStringLiteral("informe as empresas com --empresas N[,N...]")
                                            : QStringLiteral("--empresas vai com --criar, --conceder ou --revogar"),
                             err);
    QList<long long> companies;
    if (takesCompanies) {
        const auto parsed = parseCompanies(cl.value(QStringLiteral("empresas")));
        if (!parsed)
            return cl.usageError(QStringLiteral("--empresas pede códigos de empresa separados por vírgula"), err);
        companies = *parsed;
    }
    // Each action's option name is also the option that holds its login.
    const QString login = action.isEmpty() ? QString() : cl.value(action);
    try {
        // The login name is checked before any database call, so a bad name fails the same way for
        // every action.
        if (!login.isEmpty())
            server::checkLoginName(login);
        if (action.isEmpty()) {
            out << "LOGIN\tSITUACAO\tEMPRESAS\n";
            for (const server::LoginEntry& e : server::listLogins(database))
                out << e.login << '\t' << e.state << '\t' << joinCodes(e.companies) << '\n';
        } else if (action == QLatin1String("criar")) {
            // Asked only after every argument has passed, so a usage error never prompts for a
            // password.
            const QString password = newPassword(login, err);
            // Exit code 1; newPassword has already written the reason.
            if (password.isEmpty())
                return 1;
            server::createLogin(database, login, password, companies);
            out << "login " << login << " criado com as empresas " << joinCodes(companies) << "\n";
        } else if (action == QLatin1String("conceder")) {
            server::grantCompanies(database, login, companies);
            out << "empresas " << joinCodes(companies) << " concedidas a " << login << "\n";
        } else if (action == QLatin1String("revogar")) {
            server::revokeCompanies(database, login, companies);
            out << "empresas " << joinCodes(companies) << " revogadas de " << login << "\n";
        } else {
            server::disableLogin(database, login);
            out << "login " << login << " desativado\n";
        }
    } catch (const std::exception&) {
        return reportFailure(err);
    }
    return 0;
}
