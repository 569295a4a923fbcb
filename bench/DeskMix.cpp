// The desk's operations over the library's own statements and screens.

#include "DeskMix.h"

#include "BenchDatabase.h"
#include "CargasExpedidasSql.h"
#include "FormularioFrete.h"
#include "HeadlessFreightScreen.h"
#include "PainelFretesDados.h"
#include "PainelFretesPlanilha.h"
#include "U_ConsultaCargasExpedidas.h"
#include "U_Impressao_Frete_CTRC_Tombelha.h"

#include "db/dataset/Query.h"
#include "lookup/SearchClause.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <iterator>
#include <stdexcept>

namespace bench {

namespace {

// A month of loads of every company the desk's login is granted.
cargas::FiltroRomaneio monthFilter()
{
    const Period p = month();
    cargas::FiltroRomaneio f;
    f.dataInicial = p.from;
    f.dataFinal = p.to;
    return f;
}

}  // namespace

const char* deskOpName(DeskOp op)
{
    switch (op) {
    case DeskOp::Consulta:
        return "consulta (mes)";
    case DeskOp::Pesquisa:
        return "pesquisa";
    case DeskOp::Fretes:
        return "10 fretes ESC/P";
    case DeskOp::Painel:
        return "painel (mes)";
    case DeskOp::Repasse:
        return "repasse";
    }
    return "?";
}

DeskMix::DeskMix(int desk) : m_desk(desk)
{
    m_stream = QDir::temp().filePath(
        QStringLiteral("velor-bench-mesa-%1-%2.prn").arg(QCoreApplication::applicationPid()).arg(desk));
}

void DeskMix::run(DeskOp op)
{
    switch (op) {
    case DeskOp::Consulta:
        return consulta();
    case DeskOp::Pesquisa:
        return pesquisa();
    case DeskOp::Fretes:
        return fretes();
    case DeskOp::Painel:
        return painel();
    case DeskOp::Repasse:
        return repasse();
    }
}

void DeskMix::consulta()
{
    db::Query q;
    q.sql().setLines(cargas::romaneioStatement());
    cargas::bindFiltro(q, monthFilter());
    q.open();
    if (q.recordCount() == 0)
        throw std::runtime_error("the month's consultation found no loads");
}

// The carrier lookup of the consultation screen, searched by a part of the
// name as the dialog's word search does.
void DeskMix::pesquisa()
{
    static const char* const words[] = {"TRANS", "LOG", "CARGAS", "RODO", "EXPRESS"};
    db::Query q;
    q.sql().setLines({QStringLiteral("SELECT * FROM ("), TF_ConsultaCargasExpedidas::transportadoraListStatement(),
                      QStringLiteral(")"), QString::fromUtf16(lookup::kWhereMarker),
                      QString::fromUtf16(lookup::kOrderByMarker)});
    const QString word = QString::fromLatin1(words[(m_desk + m_round) % std::size(words)]);
    lookup::applySearch(q, lookup::filterLine(QStringLiteral("Razão Social"), QStringLiteral("Contendo"), word,
                                              lookup::CaseOption::Maiusculas));
    q.open();
    q.recordCount();
}

// The freight list of a year, all situations but the cancelled, and ten of
// its documents, each desk its own, printed on the Tombelha form to ESC/P.
void DeskMix::fretes()
{
    host::HeadlessFreightScreen screen;
    screen.empresa = 1;
    screen.impressos = true;
    screen.dataInicial = embedded::kDefaultReferenceDay - 364;
    screen.dataFinal = embedded::kDefaultReferenceDay + 1;
    screen.AtualizaFretes();
    const int rows = screen.Q_Fretes().recordCount();
    if (rows < 10)
        throw std::runtime_error("the freight list holds fewer than ten documents");
    const long long first = (m_desk * 10 + m_round * 170) % (rows - 9);
    for (int i = 0; i < 10; ++i)
        screen.selecionadas << int(first + i);
    printkit::TRDprint& kit = screen.RDprint1();
    PrepararComponente(kit, FormularioTombelha());
    kit.OpcoesPreview.Preview = false;
    kit.printerName.clear();
    kit.printToFile = m_stream;
    QString failure;
    kit.OnErro = [&](int number, const QString& message) {
        if (number != 9)
            failure = message;
    };
    TF_Fretes_CTRC* tela = &screen;
    Impressao_Frete_CTRC_Tombelha(&tela);
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    QFile::remove(m_stream);
}

void DeskMix::painel()
{
    const cargas::FiltroRomaneio filtro = monthFilter();
    painel::Painel p = painel::montarPainel(painel::lerCargas(filtro), painel::lerTolerancias(), filtro.dataInicial,
                                            filtro.dataFinal);
    p.cabecalho = painel::cabecalhoFiltro(filtro, painel::descricaoEmpresa(filtro.codigoEmpresa));
    painel::compararComAnteriores(p, filtro);
    painel::textoCsv(p);
}

// A hand-off row to the host and its reading back, as the library's start
// hands over its settings: the session's own rows only.
void DeskMix::repasse()
{
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral("insert into velor.velor_session (name, c_value, n_value) "
                                   "values ('*BDE*MESA', :VALOR, :ORDEM)"));
    q.paramByName(QStringLiteral("VALOR")).setAsString(QStringLiteral("mesa %1").arg(m_desk));
    q.paramByName(QStringLiteral("ORDEM")).setAsFloat(double(m_round));
    q.execSQL();
    q.sql().setText(QStringLiteral("select * from velor.velor_session where name like '*BDE*%' order by n_value"));
    q.open();
    q.close();
    q.sql().setText(QStringLiteral("delete velor.velor_session where name like '*BDE*%'"));
    q.execSQL();
    ++m_round;
}

}  // namespace bench
