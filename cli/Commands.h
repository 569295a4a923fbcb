#pragma once

#include <QStringList>
#include <QTextStream>

// One subcommand of the `velor` command line. `args` holds the words after
// the command name. Returns the process exit code.
struct CliCommand {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
};

int cmdInit(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdSql(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdConsulta(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdImprimir(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdPainel(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdImpressoras(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdBackup(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdAtualizar(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdRestaurar(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdUsuarios(const QStringList& args, QTextStream& out, QTextStream& err);
int cmdServicos(const QStringList& args, QTextStream& out, QTextStream& err);
