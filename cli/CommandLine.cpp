/*
 * Wraps QCommandLineParser for the velor commands. Each option is registered with the parser and
 * also kept in m_entries: parse uses the entries to refuse repeated options and swallowed values,
 * and helpText uses them to lay out the help. parse returns -1 to go on, 0 after the help, or 2
 * after a usage error written by usageError. The free helpers turn option text into codes and day
 * counts, and report a failure caught by the command.
 */
#include "CommandLine.h"

#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace {

// The parser's own messages are English; the command line speaks Portuguese.
QString problemText(const QCommandLineParser& parser)
{
    // Unknown options are checked first. A one-letter name gets one dash, so x prints as -x and db
    // as --db.
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        return QStringLiteral("opção desconhecida: %1%2").arg(name.size() == 1 ? "-" : "--", name);
    }
    // The parser's text quotes the option's name, and the first quoted part goes into the
    // Portuguese message. Any other text is passed on in English.
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    const QString text = parser.errorText();
    const QString name = quoted.match(text).captured(1);
    if (text.startsWith(QLatin1String("Missing value")))
        return QStringLiteral("falta o valor de %1").arg(name);
    if (text.startsWith(QLatin1String("Unexpected value")))
        return QStringLiteral("a opção %1 não leva valor").arg(name);
    return text;
}

} // namespace

CommandLine::CommandLine(const QString& synopsis) : m_synopsis(synopsis)
{
    // In this mode -db reads as --db, not as the letters d and b.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Help is registered with the parser but not in m_entries, so helpText adds its line last by
    // hand.
    m_parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QString()));
}

void CommandLine::addOption(const QString& name, const QString& valueName, const QString& description)
{
    m_parser.addOption(QCommandLineOption(name, description, valueName));
    m_entries.append({name, valueName, description});
}

void CommandLine::addFlag(const QString& name, const QString& description)
{
    m_parser.addOption(QCommandLineOption(name, description));
    m_entries.append({name, QString(), description});
}

void CommandLine::allowPositional(const QString& name, const QString& description)
{
    m_positionalName = name;
    m_positionalDescription = description;
}

int CommandLine::parse(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The parser skips the first word as the program's name.
    if (!m_parser.parse(QStringList{QStringLiteral("velor")} + args))
        return usageError(problemText(m_parser), err);
    if (m_parser.isSet(QStringLiteral("help"))) {
        out << helpText();
        return 0;
    }
    // optionNames lists an option once for each time it is given, so "--db a --db b" counts db
    // twice.
    const QStringList given = m_parser.optionNames();
    for (const Entry& e : m_entries) {
        if (given.count(e.name) > 1)
            return usageError(QStringLiteral("a opção --%1 foi informada mais de uma vez").arg(e.name), err);
        // "--db --demo 3" leaves --db without its folder: a value never looks like an option.
        if (!e.valueName.isEmpty() && m_parser.value(e.name).startsWith(QLatin1String("--")))
            return usageError(QStringLiteral("falta o valor de --%1").arg(e.name), err);
    }
    // Positional words are refused only when allowPositional was never called. Their count is left
    // to the command.
    if (m_positionalName.isEmpty() && !m_parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("argumento inesperado: %1").arg(m_parser.positionalArguments().constFirst()),
                          err);
    // -1 tells the caller to run the command; 0 and 2 are exit codes.
    return -1;
}

bool CommandLine::isSet(const QString& name) const
{
    return m_parser.isSet(name);
}

QString CommandLine::value(const QString& name) const
{
    return m_parser.value(name);
}

QStringList CommandLine::positional() const
{
    return m_parser.positionalArguments();
}

int CommandLine::usageError(const QString& problem, QTextStream& err) const
{
    // The command's name is the synopsis's second word, so "velor sql --db PASTA COMANDO" gives
    // sql.
    err << problem << "\nuso: " << m_synopsis << "\n(velor " << m_synopsis.section(u' ', 1, 1)
        << " --help mostra as opções)\n";
    return 2;
}

QString CommandLine::helpText() const
{
    QStringList left;
    QStringList right;
    for (const Entry& e : m_entries) {
        left << QStringLiteral("--") + e.name + (e.valueName.isEmpty() ? QString() : u' ' + e.valueName);
        right << e.description;
    }
    if (!m_positionalName.isEmpty()) {
        left << m_positionalName;
        right << m_positionalDescription;
    }
    left << QStringLiteral("-h, --help");
    right << QStringLiteral("mostra esta ajuda");
    // Every description starts two spaces past the widest left column. With "--db PASTA|URI" (14
    // characters) as the widest, descriptions begin 16 characters after the indent.
    qsizetype width = 0;
    for (const QString& l : left)
        width = std::max(width, l.size());
    QString text = QStringLiteral("uso: ") + m_synopsis + QStringLiteral("\n\nopções:\n");
    for (qsizetype i = 0; i < left.size(); ++i)
        text += QStringLiteral("  ") + left[i].leftJustified(width + 2) + right[i] + u'\n';
    return text;
}

std::optional<double> parseCode(const QString& text)
{
    bool ok = false;
    // Text such as "12" or " 7 " passes; "-1", "1.5" and the empty text give nullopt.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return double(v);
}

std::optional<double> parseDay(const QString& text)
{
    // Day and month must have two digits each, so 1/2/2024 is refused while 01/02/2024 passes.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return db::toDayCount(d);
}

int reportFailure(QTextStream& err, const QString& databaseContext)
{
    try {
        // Rethrows the exception being handled, which is why this must be called inside a catch
        // block. An exception other than these two types escapes the function.
        throw;
    } catch (const db::DatabaseError& e) {
        err << databaseContext << e.message() << "\n";
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
    }
    return 1;
}
