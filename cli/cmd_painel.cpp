#include "CommandDatabase.h"
#include "Commands.h"

#include "PainelFretesDados.h"
#include "PainelFretesPdf.h"
#include "PainelFretesPlanilha.h"
#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/DayCount.h"
#include "spreadsheet/Sheet.h"

#include <QCommandLineParser>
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
    "uso: velor painel --db PASTA --empresa N --de dd/mm/aaaa --ate dd/mm/aaaa [--transportadora N] [--veiculo N] "
    "[--tolerancia-valor R$] [--tolerancia-percentual P] (--xlsx ARQ | --pdf ARQ | --csv ARQ)";

struct Opcoes {
    QString pasta;
    QString usuario;
    cargas::FiltroRomaneio filtro;
    std::optional<double> toleranciaValor, toleranciaPercentual;
    QString formato;
    QString arquivo;
};

std::optional<double> codigo(const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return double(v);
}

std::optional<double> dia(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return db::toDayCount(d);
}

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

bool lerOpcoes(const QStringList& args, Opcoes* o, QString* problema)
{
    QCommandLineParser p;
    const auto opcao = [](const char* nome) {
        return QCommandLineOption(QString::fromLatin1(nome), QString(), QStringLiteral("valor"));
    };
    const QCommandLineOption db = opcao("db"), empresa = opcao("empresa"), de = opcao("de"), ate = opcao("ate"),
                             transportadora = opcao("transportadora"), veiculo = opcao("veiculo"),
                             usuario = opcao("usuario"), tolValor = opcao("tolerancia-valor"),
                             tolPercentual = opcao("tolerancia-percentual"), xlsx = opcao("xlsx"), pdf = opcao("pdf"),
                             csv = opcao("csv");
    p.addOptions({db, empresa, de, ate, transportadora, veiculo, usuario, tolValor, tolPercentual, xlsx, pdf, csv});
    if (!p.parse(QStringList{QStringLiteral("velor")} + args)) {
        *problema = p.errorText();
        return false;
    }
    if (!p.positionalArguments().isEmpty()) {
        *problema = QStringLiteral("argumento inesperado: %1").arg(p.positionalArguments().first());
        return false;
    }
    for (const QString& nome : p.optionNames())
        if (p.optionNames().count(nome) > 1) {
            *problema = QStringLiteral("a opção --%1 foi informada mais de uma vez").arg(nome);
            return false;
        }
    o->pasta = p.value(db);
    if (o->pasta.isEmpty()) {
        *problema = QStringLiteral("informe a pasta do banco de dados (--db)");
        return false;
    }
    o->usuario = p.isSet(usuario) ? p.value(usuario) : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
    const std::optional<double> codEmpresa = p.isSet(empresa) ? codigo(p.value(empresa)) : std::nullopt;
    if (!codEmpresa) {
        *problema = QStringLiteral("informe o código da empresa (--empresa), 0 para todas");
        return false;
    }
    const std::optional<double> inicio = dia(p.value(de)), fim = dia(p.value(ate));
    if (!inicio || !fim) {
        *problema = QStringLiteral("informe as datas inicial e final (--de e --ate) no formato dd/mm/aaaa");
        return false;
    }
    if (*fim < *inicio) {
        *problema = QStringLiteral("a data final é anterior à data inicial");
        return false;
    }
    const std::optional<double> codTransportadora = p.isSet(transportadora) ? codigo(p.value(transportadora)) : 0.0;
    const std::optional<double> codVeiculo = p.isSet(veiculo) ? codigo(p.value(veiculo)) : 0.0;
    if (!codTransportadora || !codVeiculo) {
        *problema = QStringLiteral("os códigos de transportadora e veículo são números inteiros (0 para todos)");
        return false;
    }
    for (auto [opt, destino] : {std::pair{&tolValor, &o->toleranciaValor}, std::pair{&tolPercentual, &o->toleranciaPercentual}})
        if (p.isSet(*opt)) {
            *destino = quantia(p.value(*opt));
            if (!*destino) {
                *problema = QStringLiteral("a tolerância --%1 é um número não negativo (por exemplo 10,50)")
                                .arg(opt->names().first());
                return false;
            }
        }
    int saidas = 0;
    for (const QCommandLineOption* s : {&xlsx, &pdf, &csv})
        if (p.isSet(*s)) {
            ++saidas;
            o->formato = s->names().first();
            o->arquivo = p.value(*s);
        }
    if (saidas != 1 || o->arquivo.isEmpty()) {
        *problema = QStringLiteral("informe um arquivo de saída: --xlsx, --pdf ou --csv");
        return false;
    }
    o->filtro = {*codTransportadora, *inicio, *fim, *codEmpresa, *codVeiculo};
    return true;
}

} // namespace

int cmdPainel(const QStringList& args, QTextStream& out, QTextStream& err)
{
    Opcoes o;
    QString problema;
    if (!lerOpcoes(args, &o, &problema)) {
        err << problema << "\n" << kUso << "\n";
        return 2;
    }
    try {
        CommandDatabase database(o.pasta, o.usuario);
        database.connection().callProcedure(QStringLiteral("VELOR.SET_NLS_PARAMETERS"), {});
        painel::Tolerancias tolerancias = painel::lerTolerancias();
        if (o.toleranciaValor)
            tolerancias.valor = *o.toleranciaValor;
        if (o.toleranciaPercentual)
            tolerancias.percentual = *o.toleranciaPercentual;
        const painel::Painel p = painel::montarPainel(painel::lerCargas(o.filtro), tolerancias, o.filtro.dataInicial,
                                                      o.filtro.dataFinal);
        if (o.formato == QLatin1String("xlsx"))
            painel::gravarXlsx(p, o.arquivo);
        else if (o.formato == QLatin1String("csv"))
            painel::gravarCsv(p, o.arquivo);
        else
            painel::gravarPdf(p, painel::cabecalhoFiltro(o.filtro, painel::descricaoEmpresa(o.filtro.codigoEmpresa)),
                              o.arquivo);
        out << p.cargas.size() << " romaneio(s), " << p.transportadoras.size() << " transportadora(s), "
            << p.alertas.size() << " alerta(s) gravado(s) em " << o.arquivo << "\n";
        return 0;
    } catch (const db::DatabaseError& e) {
        err << "falha no painel: " << e.message() << "\n";
        return 1;
    } catch (const spreadsheet::SpreadsheetError& e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
