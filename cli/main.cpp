// velor: command line for batch work and scripted checks over the same
// libraries that the plug-in uses. The program needs Qt Core alone, so that
// scripts that run it many times do not pay for loading the graphical
// libraries; the commands that draw or print come from the graphical module,
// loaded only when one of them is named.
#include "Commands.h"
#include "GraphicalModule.h"
#include "GraphicalModuleLoader.h"

#include "VelorVersion.h"
#include "fileio/ReplacingFile.h"
#include "lang/QtTranslations.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

const CliCommand kCommands[] = {
    {"init", "velor init --db PASTA [--demo CARGAS]   cria o banco de dados (com dados de demonstração)", cmdInit,
     CliApplication::Core},
    {"sql", "velor sql --db PASTA COMANDO            executa um comando SQL do banco", cmdSql, CliApplication::Core},
    {"usuarios",
     "velor usuarios --db PASTA [--criar LOGIN --empresas N,N | --conceder LOGIN --empresas N | --revogar LOGIN "
     "--empresas N | --desativar LOGIN]   lista e administra os logins e suas empresas",
     cmdUsuarios, CliApplication::Core},
    {"consulta",
     "velor consulta --db PASTA --empresa N --de dd/mm/aaaa --ate dd/mm/aaaa [--transportadora N] [--veiculo N] (--csv "
     "ARQ | --xlsx ARQ | --xls ARQ)",
     cmdConsulta, CliApplication::Core},
    {"painel",
     "velor painel --db PASTA --empresa N --de dd/mm/aaaa --ate dd/mm/aaaa [--transportadora N] [--veiculo N] "
     "[--tolerancia-valor R$] [--tolerancia-percentual P] (--xlsx ARQ | --pdf ARQ | --csv ARQ)",
     nullptr, CliApplication::Widgets},
    {"imprimir",
     "velor imprimir --layout varzelo|tombelha (--db PASTA --ctrc N[,N...] | --teste) [--empresa E] (--texto ARQ | "
     "--escp ARQ | --pdf ARQ | --impressora FILA) [--deslocamento LINHAS,COLUNAS]",
     nullptr, CliApplication::Gui},
    {"backup", "velor backup --db PASTA|URI ARQUIVO     grava uma cópia de segurança do banco", cmdBackup,
     CliApplication::Core},
    {"restaurar", "velor restaurar --db PASTA|URI ARQUIVO  restaura uma cópia em uma pasta nova ou banco vazio",
     cmdRestaurar, CliApplication::Core},
    {"atualizar", "velor atualizar --db PASTA|URI        atualiza um banco de uma versão anterior, mantendo os dados",
     cmdAtualizar, CliApplication::Core},
    {"impressoras",
     "velor impressoras [--criar FILA --dispositivo URI [--padrao]]   lista as filas de impressão (a padrão marcada) "
     "ou cria a de uma impressora matricial",
     nullptr, CliApplication::Core},
    {"servicos",
     "velor servicos [--interface NOME | --tipos [--unidade NOME] | --resumo]   lista os contratos de serviço "
     "registrados",
     cmdServicos, CliApplication::Core},
};

const CliCommand* findCommand(const QString& name)
{
    for (const auto& c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

void usage(QTextStream& stream)
{
    stream << "uso:\n";
    for (const auto& c : kCommands)
        stream << "  " << QString::fromUtf8(c.usage) << "\n";
    stream << "velor COMANDO --help mostra as opções de um comando\n";
    stream << "velor --version mostra a versão\n";
}

// Flushes both streams; a lost write of the command's output turns a success
// into exit code 1 with the system's reason on the error stream.
int finish(int rc, QTextStream& out, const QFile& outFile, QTextStream& err)
{
    errno = 0;
    out.flush();
    const int code = errno;
    if (out.status() != QTextStream::Ok) {
        err << "não foi possível gravar a saída padrão: " << fileio::systemErrorText(code, outFile.errorString())
            << "\n";
        if (rc == 0)
            rc = 1;
    }
    err.flush();
    if (err.status() != QTextStream::Ok && rc == 0)
        rc = 1;
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    // A command of the graphical module has the module build the application
    // object it needs (printing to PDF draws text: the GUI application; the
    // panel's charts are graphics widgets: the widgets application), so the
    // module is loaded before any application object exists.
    const CliCommand* named = argc > 1 ? findCommand(QString::fromLocal8Bit(argv[1])) : nullptr;
    const GraphicalModule* module = named && !named->run ? loadGraphicalModule().module : nullptr;
    std::unique_ptr<QCoreApplication> appHolder(module ? module->createApplication(argc, argv, named->application)
                                                       : new QCoreApplication(argc, argv));
    QCoreApplication& app = *appHolder;
    // Unbuffered files on the descriptors, so that a failed write (a full
    // disk, a closed pipe) reaches the stream's status.
    QFile outFile, errFile;
    if (!outFile.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
        || !errFile.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return 1;
    QTextStream out(&outFile);
    QTextStream err(&errFile);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage(err);
        return finish(2, out, outFile, err);
    }
    if (args[0] == "--help" || args[0] == "-h") {
        usage(out);
        return finish(0, out, outFile, err);
    }
    if (args[0] == "--version" || args[0] == "-v") {
        out << "velor " << VELOR_VERSION << "\n";
        return finish(0, out, outFile, err);
    }
    // Qt's own texts (the option parser's errors, dialogs) in Portuguese.
    lang::useQtTranslations(1);
    const QString name = args.takeFirst();
    const CliCommand* command = findCommand(name);
    if (!command) {
        err << "comando desconhecido: " << name << "\n";
        usage(err);
        return finish(2, out, outFile, err);
    }
    if (command->run)
        return finish(command->run(args, out, err), out, outFile, err);
    const LoadedGraphicalModule& loaded = loadGraphicalModule();
    if (!loaded.module) {
        err << loaded.error << "\n";
        return finish(1, out, outFile, err);
    }
    const CliCommandFn run = loaded.module->command(name);
    if (!run) {
        err << "o módulo gráfico não traz o comando " << name << "\n";
        return finish(1, out, outFile, err);
    }
    return finish(run(args, out, err), out, outFile, err);
}
