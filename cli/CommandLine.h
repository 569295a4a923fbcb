#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

#include <optional>

// The options of one `velor` command, read with QCommandLineParser. Every
// command accepts --help (and -h); an unknown or repeated option, an option
// without its value, or a stray word is a usage error: the problem and the
// command's usage go to the error stream and the command exits with 2.
class CommandLine {
public:
    // `synopsis` is the usage line without "uso: ", as "velor sql --db PASTA COMANDO".
    explicit CommandLine(const QString& synopsis);

    // An option that takes a value (shown as `valueName` in the help).
    void addOption(const QString& name, const QString& valueName, const QString& description);
    // An option without a value.
    void addFlag(const QString& name, const QString& description);
    // Words that are not options, as the statement of `velor sql`; without
    // this call any such word is a usage error.
    void allowPositional(const QString& name, const QString& description);

    // Reads `args` (the words after the command name). Returns -1 when the
    // command should run; otherwise the exit code, with the help written to
    // `out` (0) or the problem and usage to `err` (2).
    int parse(const QStringList& args, QTextStream& out, QTextStream& err);

    bool isSet(const QString& name) const;
    QString value(const QString& name) const;
    QStringList positional() const;

    // Reports a problem found after parsing (a missing or malformed value)
    // with the usage; returns the exit code 2.
    int usageError(const QString& problem, QTextStream& err) const;
    QString helpText() const;

private:
    struct Entry {
        QString name, valueName, description;
    };
    QCommandLineParser m_parser;
    QString m_synopsis;
    QList<Entry> m_entries;
    QString m_positionalName, m_positionalDescription;
};

// Option values shared by the commands. A whole, non-negative code, or
// nullopt when the text is not one.
std::optional<double> parseCode(const QString& text);
// A date written dd/mm/yyyy as a day count, or nullopt when it is not one.
std::optional<double> parseDay(const QString& text);

// Inside a catch block: writes the failure being handled to `err` (a
// database failure after `databaseContext`, as "falha na consulta: ") and
// returns the command's exit code, 1.
int reportFailure(QTextStream& err, const QString& databaseContext = QString());
