#pragma once

#include <QStringList>
#include <QTextStream>

// Runs one subcommand of the `velor` command line. `args` holds the words
// after the command name. Returns the process exit code.
using CliCommandFn = int (*)(const QStringList& args, QTextStream& out, QTextStream& err);

// The application object a command runs under: the core one, the GUI one
// (text drawn into PDF) or the widgets one (the panel's charts).
enum class CliApplication { Core, Gui, Widgets };

// One subcommand. `run` is null for a command of the graphical module (see
// GraphicalModule.h), which the program loads only when such a command is
// named.
struct CliCommand {
    const char* name;
    const char* usage;
    CliCommandFn run;
    CliApplication application;
};

// The commands the program runs itself, with Qt Core alone.
int cmdInit(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdSql(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdConsulta(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdBackup(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdAtualizar(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdRestaurar(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdUsuarios(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdServicos(const QStringList& args, QTextStream& out, QTextStream& err);
