// velor: command line for batch work and scripted checks over the same
// libraries that the plug-in uses.
#include "Commands.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const CliCommand kCommands[] = {
    {"init", "velor init --db PASTA [--demo CARGAS]   cria o banco de dados (com dados de demonstração)", cmdInit},
    {"sql", "velor sql --db PASTA COMANDO            executa um comando SQL do banco", cmdSql},
    {"consulta", "velor consulta --db PASTA --empresa N --de dd/mm/aaaa --ate dd/mm/aaaa [--transportadora N] [--veiculo N] (--csv ARQ | --xlsx ARQ | --xls ARQ)", cmdConsulta},
    {"painel", "velor painel --db PASTA --empresa N --de dd/mm/aaaa --ate dd/mm/aaaa [--transportadora N] [--veiculo N] [--tolerancia-valor R$] [--tolerancia-percentual P] (--xlsx ARQ | --pdf ARQ | --csv ARQ)", cmdPainel},
    {"imprimir", "velor imprimir --layout varzelo|tombelha (--db PASTA --ctrc N[,N...] | --teste) [--empresa E] (--texto ARQ | --escp ARQ | --pdf ARQ | --impressora FILA) [--deslocamento LINHAS,COLUNAS]", cmdImprimir},
    {"impressoras", "velor impressoras                       lista as filas de impressão (a padrão marcada)", cmdImpressoras},
    {"servicos", "velor servicos [--interface NOME | --tipos [--unidade NOME] | --resumo]   lista os contratos de serviço registrados", cmdServicos},
};

void usage(QTextStream& stream)
{
    stream << "uso:\n";
    for (const auto& c : kCommands)
        stream << "  " << QString::fromUtf8(c.usage) << "\n";
    stream << "velor COMANDO --help mostra as opções de um comando\n";
}

} // namespace

int main(int argc, char** argv)
{
    // Printing to PDF draws text, which needs the GUI application (without
    // windows: the offscreen platform unless another is set); the panel's
    // charts are graphics widgets, which need the widgets application.
    const bool drawing = argc > 1 && std::strcmp(argv[1], "imprimir") == 0;
    const bool charts = argc > 1 && std::strcmp(argv[1], "painel") == 0;
    if ((drawing || charts) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> appHolder(charts    ? new QApplication(argc, argv)
                                                : drawing ? new QGuiApplication(argc, argv)
                                                          : new QCoreApplication(argc, argv));
    QCoreApplication& app = *appHolder;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage(err);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        usage(out);
        return 0;
    }
    const QString name = args.takeFirst();
    for (const auto& c : kCommands)
        if (name == QLatin1String(c.name)) {
            const int rc = c.run(args, out, err);
            out.flush();
            err.flush();
            return rc;
        }
    err << "comando desconhecido: " << name << "\n";
    usage(err);
    return 2;
}
