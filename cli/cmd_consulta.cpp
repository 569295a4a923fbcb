#include "CommandDatabase.h"
#include "CommandLine.h"
#include "Commands.h"

#include "CargasExpedidasSql.h"
#include "RomaneioArquivos.h"
#include "db/dataset/Database.h"
#include "db/dataset/Query.h"
#include "db/dataset/Session.h"
#include "db/engine/Connection.h"
#include "embedded/EmbeddedDatabase.h"

#include <QDate>

#include <optional>

// velor consulta --db DIR --empresa N --de dd/mm/yyyy --ate dd/mm/yyyy
//                [--transportadora N] [--veiculo N] [--usuario U]
//                (--csv F | --xlsx F | --xls F)
// Runs the shipped-loads consultation as the screen does and writes the
// grid's rows and columns: CSV as the grid shows the texts (Brazilian
// separators, ';' between fields, UTF-8), .xlsx and .xls with numbers and
// dates as such and the grid's display formats. Company 0 is every company
// the user may see; carrier and vehicle 0 are all. The login comes from
// --usuario (else VELOR_DB_USER, else VELOR) and VELOR_DB_PASSWORD.

namespace {

struct Options {
    QString folder;
    QString user;
    cargas::FiltroRomaneio filtro;
    QString format;  // "csv", "xlsx" or "xls"
    QString path;
};

// Reads the options into `o`; false with the problem when one is missing or wrong.
bool parseOptions(const CommandLine& cl, Options* o, QString* problem)
{
    o->folder = cl.value(QStringLiteral("db"));
    o->user = cl.isSet(QStringLiteral("usuario")) ? cl.value(QStringLiteral("usuario"))
                                                  : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
    if (o->folder.isEmpty()) {
        *problem = QStringLiteral("informe a pasta do banco de dados (--db)");
        return false;
    }
    const std::optional<double> empresa =
        cl.isSet(QStringLiteral("empresa")) ? parseCode(cl.value(QStringLiteral("empresa"))) : std::nullopt;
    if (!empresa) {
        *problem = QStringLiteral("informe o código da empresa (--empresa), 0 para todas");
        return false;
    }
    const std::optional<double> de = parseDay(cl.value(QStringLiteral("de"))), ate = parseDay(cl.value(QStringLiteral("ate")));
    if (!de || !ate) {
        *problem = QStringLiteral("informe as datas inicial e final (--de e --ate) no formato dd/mm/aaaa");
        return false;
    }
    if (*ate < *de) {
        *problem = QStringLiteral("a data final é anterior à data inicial");
        return false;
    }
    std::optional<double> transportadora = 0.0, veiculo = 0.0;
    if (cl.isSet(QStringLiteral("transportadora")))
        transportadora = parseCode(cl.value(QStringLiteral("transportadora")));
    if (cl.isSet(QStringLiteral("veiculo")))
        veiculo = parseCode(cl.value(QStringLiteral("veiculo")));
    if (!transportadora || !veiculo) {
        *problem = QStringLiteral("os códigos de transportadora e veículo são números inteiros (0 para todos)");
        return false;
    }
    int outputs = 0;
    for (const char* f : {"csv", "xlsx", "xls"}) {
        const QString opt = QLatin1String(f);
        if (cl.isSet(opt)) {
            ++outputs;
            o->format = QLatin1String(f);
            o->path = cl.value(opt);
        }
    }
    if (outputs != 1) {
        *problem = QStringLiteral("informe um arquivo de saída: --csv, --xlsx ou --xls");
        return false;
    }
    if (o->path == QLatin1String("-") && o->format != QLatin1String("csv")) {
        *problem = QStringLiteral("só o CSV pode ir para a saída padrão (-)");
        return false;
    }
    o->filtro = {*transportadora, *de, *ate, *empresa, *veiculo};
    return true;
}

} // namespace

int cmdConsulta(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor consulta --db PASTA --empresa N --de dd/mm/aaaa --ate dd/mm/aaaa "
                                  "[--transportadora N] [--veiculo N] [--usuario U] (--csv ARQ | --xlsx ARQ | --xls ARQ)"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA|URI"),
                 QStringLiteral("pasta do banco de dados, ou postgresql://usuario@servidor:porta/banco"));
    cl.addOption(QStringLiteral("empresa"), QStringLiteral("N"), QStringLiteral("código da empresa, 0 para todas"));
    cl.addOption(QStringLiteral("de"), QStringLiteral("dd/mm/aaaa"), QStringLiteral("data inicial"));
    cl.addOption(QStringLiteral("ate"), QStringLiteral("dd/mm/aaaa"), QStringLiteral("data final"));
    cl.addOption(QStringLiteral("transportadora"), QStringLiteral("N"),
                 QStringLiteral("código da transportadora, 0 para todas"));
    cl.addOption(QStringLiteral("veiculo"), QStringLiteral("N"), QStringLiteral("código do veículo, 0 para todos"));
    cl.addOption(QStringLiteral("usuario"), QStringLiteral("U"),
                 QStringLiteral("usuário do banco (senão VELOR_DB_USER, senão VELOR)"));
    cl.addOption(QStringLiteral("csv"), QStringLiteral("ARQ"),
                 QStringLiteral("grava o grid como texto CSV (- para a saída padrão)"));
    cl.addOption(QStringLiteral("xlsx"), QStringLiteral("ARQ"), QStringLiteral("grava o grid como planilha XLSX"));
    cl.addOption(QStringLiteral("xls"), QStringLiteral("ARQ"), QStringLiteral("grava o grid como planilha XLS"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    Options o;
    QString problem;
    if (!parseOptions(cl, &o, &problem))
        return cl.usageError(problem, err);
    try {
        CommandDatabase database(o.folder, o.user);
        // Company 0 is every company granted; the statement itself keeps to them.
        if (o.filtro.codigoEmpresa != 0)
            database.requireCompany(o.filtro.codigoEmpresa);
        // The session set-up of the library's own connection: the month names
        // of MES_ANO_EXTENSO follow its date language.
        database.connection().callProcedure(QStringLiteral("VELOR.SET_NLS_PARAMETERS"), {});
        // The rows are read once and written as they come: the engine keeps
        // little of the files in memory.
        database.connection().preferLowMemory();

        db::Query q;
        q.setUniDirectional(true);
        q.sql().setLines(cargas::romaneioStatement());
        cargas::bindFiltro(q, o.filtro);
        q.open();

        if (o.path == QLatin1String("-")) {
            const qsizetype rows = cargas::escreverCsv(q, [&](const QString& piece) { out << piece; });
            err << rows << " romaneio(s) gravado(s) na saída padrão\n";
            return 0;
        }
        const qsizetype rows = cargas::gravarRomaneio(q,
                                                      o.format == QLatin1String("csv")    ? cargas::FormatoArquivo::Csv
                                                      : o.format == QLatin1String("xlsx") ? cargas::FormatoArquivo::Xlsx
                                                                                          : cargas::FormatoArquivo::Xls,
                                                      o.path);
        out << rows << " romaneio(s) gravado(s) em " << o.path << "\n";
        return 0;
    } catch (const std::exception&) {
        return reportFailure(err, QStringLiteral("falha na consulta: "));
    }
}
