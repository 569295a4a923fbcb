/*
 * Runs the freight panel without a screen. It declares its options, and lerOpcoes checks all of
 * them and turns them into an Opcoes before any database work; a problem found there becomes a
 * usage error. The command then opens the database and reads the configured tolerances, overriding
 * only the ones given. It builds the panel from the loads in the filter, adds the header and the
 * comparison with earlier periods, and writes XLSX, CSV or PDF. contagem and parteComAlerta build
 * the summary line reported after writing.
 */
#include "CommandDatabase.h"
#include "CommandLine.h"
#include "GraphicalCommands.h"

#include "PainelFretesDados.h"
#include "PainelFretesPdf.h"
#include "PainelFretesPlanilha.h"
#include "db/engine/Connection.h"
#include "db/engine/DayCount.h"
#include "spreadsheet/Sheet.h"

#include <QDate>

#include <cmath>
#include <optional>

// velor painel --db DIR --empresa N --de dd/mm/aaaa --ate dd/mm/aaaa
//              [--transportadora N] [--veiculo N] [--usuario U]
//              [--tolerancia-valor R$] [--tolerancia-percentual P]
//              (--xlsx F | --pdf F | --csv F)
// The freight panel of the screen, headless: the same statement, filters
// and company permission; the tolerances of the configuration table unless
// given here.

namespace {

const char* const kUso =
    "velor painel --db PASTA --empresa N --de dd/mm/aaaa --ate dd/mm/aaaa [--transportadora N] [--veiculo N] "
    "[--tolerancia-valor R$] [--tolerancia-percentual P] (--xlsx ARQ | --pdf ARQ | --csv ARQ)";

// Holds the checked options. An unset tolerance optional means the configuration value is kept.
struct Opcoes {
    QString pasta;
    QString usuario;
    cargas::FiltroRomaneio filtro;
    std::optional<double> toleranciaValor, toleranciaPercentual;
    QString formato;
    QString arquivo;
};

// An amount or percentage, with a decimal comma or point; not negative.
std::optional<double> quantia(const QString& text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v < 0 || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool lerOpcoes(const CommandLine& cl, Opcoes* o, QString* problema)
{
    const auto v = [&](const char* nome) { return cl.value(QLatin1String(nome)); };
    const auto tem = [&](const char* nome) { return cl.isSet(QLatin1String(nome)); };
    o->pasta = v("db");
    if (o->pasta.isEmpty()) {
        *problema = QStringLiteral("informe a pasta do banco de dados (--db)");
        return false;
    }
    o->usuario = tem("usuario") ? v("usuario") : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
    // The company code is the one required code. An absent option and an unreadable one both leave
    // nullopt and get the same message, which says 0 selects all companies.
    const std::optional<double> codEmpresa = tem("empresa") ? parseCode(v("empresa")) : std::nullopt;
    if (!codEmpresa) {
        *problema = QStringLiteral("informe o código da empresa (--empresa), 0 para todas");
        return false;
    }
    // Both dates are parsed before either is checked, so a bad start, a bad end or both give one
    // shared message.
    const std::optional<double> inicio = parseDay(v("de")), fim = parseDay(v("ate"));
    if (!inicio || !fim) {
        *problema = QStringLiteral("informe as datas inicial e final (--de e --ate) no formato dd/mm/aaaa");
        return false;
    }
    // Only a reversed range is refused; equal dates select a single day.
    if (*fim < *inicio) {
        *problema = QStringLiteral("a data final é anterior à data inicial");
        return false;
    }
    // An absent transportadora or veiculo becomes 0.0, described in the help as all. A present but
    // unreadable value becomes nullopt and is refused below.
    const std::optional<double> codTransportadora = tem("transportadora") ? parseCode(v("transportadora")) : 0.0;
    const std::optional<double> codVeiculo = tem("veiculo") ? parseCode(v("veiculo")) : 0.0;
    if (!codTransportadora || !codVeiculo) {
        *problema = QStringLiteral("os códigos de transportadora e veículo são números inteiros (0 para todos)");
        return false;
    }
    // Each pair writes through a pointer into Opcoes; a given but invalid value leaves nullopt
    // there, which the check just below catches.
    for (auto [nome, destino] : {std::pair{"tolerancia-valor", &o->toleranciaValor},
                                 std::pair{"tolerancia-percentual", &o->toleranciaPercentual}})
        if (tem(nome)) {
            *destino = quantia(v(nome));
            if (!*destino) {
                *problema = QStringLiteral("a tolerância --%1 é um número não negativo (por exemplo 10,50)")
                                .arg(QLatin1String(nome));
                return false;
            }
        }
    // Every output option present is counted, and the last one seen fills formato and arquivo.
    // More than one is then refused by the count check.
    int saidas = 0;
    for (const char* formato : {"xlsx", "pdf", "csv"})
        if (tem(formato)) {
            ++saidas;
            o->formato = QLatin1String(formato);
            o->arquivo = v(formato);
        }
    // This check runs only when exactly one output was given, so "-" with two outputs gets the
    // general output message instead.
    if (saidas == 1 && o->arquivo == QLatin1String("-") && o->formato != QLatin1String("csv")) {
        *problema = QStringLiteral(u"só o CSV pode ir para a saída padrão (-)");
        return false;
    }
    if (saidas != 1 || o->arquivo.isEmpty()) {
        *problema = QStringLiteral("informe um arquivo de saída: --xlsx, --pdf ou --csv");
        return false;
    }
    // The brace order must follow FiltroRomaneio's field order: transportadora, start, end,
    // company, vehicle.
    o->filtro = {*codTransportadora, *inicio, *fim, *codEmpresa, *codVeiculo};
    return true;
}

// "1500 romaneio(s), 11 transportadora(s), 80 alerta(s)".
QString contagem(const painel::Painel& p)
{
    return QStringLiteral("%1 romaneio(s), %2 transportadora(s), %3 alerta(s)")
        .arg(p.cargas.size())
        .arg(p.transportadoras.size())
        .arg(p.alertas.size());
}

// "72 romaneio(s) com alerta (4,80% dos romaneios)".
QString parteComAlerta(const painel::Painel& p)
{
    const int comAlerta = p.cargasComAlerta();
    // The empty check avoids dividing by zero. For example, 72 loads with an alert out of 1500
    // give 4.8.
    const double parte = p.cargas.empty() ? 0 : 100.0 * comAlerta / double(p.cargas.size());
    return QStringLiteral("%1 romaneio(s) com alerta (%2 dos romaneios)")
        .arg(comAlerta)
        .arg(painel::textoPercentual(parte));
}

}  // namespace

int cmdPainel(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QString::fromUtf8(kUso));
    const auto opcao = [&](const char* nome, const char* valor, const char* descricao) {
        cl.addOption(QLatin1String(nome), QString::fromUtf8(valor), QString::fromUtf8(descricao));
    };
    opcao("db", "PASTA|URI", "pasta do banco de dados, ou postgresql://usuario@servidor:porta/banco");
    opcao("empresa", "N", "código da empresa, 0 para todas as permitidas");
    opcao("de", "dd/mm/aaaa", "data inicial");
    opcao("ate", "dd/mm/aaaa", "data final");
    opcao("transportadora", "N", "código da transportadora, 0 para todas");
    opcao("veiculo", "N", "código do veículo, 0 para todos");
    opcao("usuario", "U", "usuário do banco (senão VELOR_DB_USER, senão VELOR)");
    opcao("tolerancia-valor", "R$", "diferença aceita em reais (senão a da configuração, 10,00)");
    opcao("tolerancia-percentual", "P", "diferença aceita em % do frete (senão a da configuração, 2)");
    opcao("xlsx", "ARQ", "grava a planilha com as abas e os gráficos");
    opcao("pdf", "ARQ", "grava o painel em PDF para impressão");
    opcao("csv", "ARQ", "grava as tabelas como texto CSV (- para a saída padrão)");
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    Opcoes o;
    QString problema;
    if (!lerOpcoes(cl, &o, &problema))
        return cl.usageError(problema, err);
    try {
        CommandDatabase database(o.pasta, o.usuario);
        database.connection().callProcedure(QStringLiteral("VELOR.SET_NLS_PARAMETERS"), {});
        // The configuration values are read first; the command-line values then replace only the
        // fields that were given.
        painel::Tolerancias tolerancias = painel::lerTolerancias();
        if (o.toleranciaValor)
            tolerancias.valor = *o.toleranciaValor;
        if (o.toleranciaPercentual)
            tolerancias.percentual = *o.toleranciaPercentual;
        painel::Painel p = painel::montarPainel(painel::lerCargas(o.filtro), tolerancias, o.filtro.dataInicial,
                                                o.filtro.dataFinal);
        p.cabecalho = painel::cabecalhoFiltro(o.filtro, painel::descricaoEmpresa(o.filtro.codigoEmpresa));
        painel::compararComAnteriores(p, o.filtro);
        if (o.formato == QLatin1String("xlsx"))
            painel::gravarXlsx(p, o.arquivo);
        else if (o.formato == QLatin1String("csv") && o.arquivo == QLatin1String("-")) {
            // CSV to standard output puts the summary on err, so out carries nothing but the CSV
            // text.
            out << QString::fromUtf8(painel::textoCsv(p));
            err << contagem(p) << QStringLiteral(u" na saída padrão; ") << parteComAlerta(p) << "\n";
            return 0;
        } else if (o.formato == QLatin1String("csv"))
            painel::gravarCsv(p, o.arquivo);
        else
            painel::gravarPdf(p, p.cabecalho, o.arquivo);
        out << contagem(p) << " gravado(s) em " << o.arquivo << "; " << parteComAlerta(p) << "\n";
        return 0;
    } catch (const std::exception&) {
        // Any std::exception from the database, the panel build or a writer is reported with this
        // prefix instead of a result.
        return reportFailure(err, QStringLiteral("falha no painel: "));
    }
}
