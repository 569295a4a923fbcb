#include "FreightPrintRun.h"

#include "grid/DisplayFormat.h"
#include "printkit/RDprint.h"

#include <exception>

void ExecutarImpressaoFretes(TF_Fretes_CTRC* const* FormRef, const LayoutFormulario& formulario,
                             const LayoutDocumento& layout)
{
    TF_Fretes_CTRC& tela = **FormRef;
    printkit::TRDprint& rd = tela.RDprint1();
    std::exception_ptr erro;
    try {
        PrepararComponente(rd, formulario);
        rd.Abrir();
        const QList<db::Query::Bookmark> selecionadas = tela.DBGrid1SelectedRows();
        db::Query& fretes = tela.Q_Fretes();
        for (qsizetype i = 0; i < selecionadas.size(); ++i) {
            fretes.gotoBookmark(selecionadas.at(i));
            if (i > 0)
                rd.NovaPagina();
            layout(tela);
        }
    } catch (...) {
        erro = std::current_exception();
    }
    // Like a finally block: a failure here replaces the pending error.
    rd.Fechar();
    tela.AtualizaFretes();
    if (erro)
        std::rethrow_exception(erro);
}

namespace {

// Re-opens Q_PropriedadeRural on the property whose id is in `campoId`.
db::Query& AbrirPropriedade(TF_Fretes_CTRC& tela, const QString& campoId)
{
    const double id = tela.Q_Fretes().fieldByName(campoId).asFloat();
    db::Query& p = tela.Q_PropriedadeRural();
    p.close();
    p.paramByName(QStringLiteral("Propriedade")).setAsFloat(id);
    p.open();
    return p;
}

// The typed delivery value unless it is null, else the fallback.
QString Entrega(db::Query& fretes, const QString& campo, const QString& alternativa)
{
    db::Field& f = fretes.fieldByName(campo);
    return f.isNull() ? alternativa : f.asString();
}

}  // namespace

DadosParte DadosRemetente(TF_Fretes_CTRC& tela)
{
    db::Query& fr = tela.Q_Fretes();
    if (fr.fieldByName(QStringLiteral("PROPRIEDADE_RURAL_REMETENTE")).asFloat() == 1) {
        db::Query& p = AbrirPropriedade(tela, QStringLiteral("ID_PROPRIEDADE_REMETENTE"));
        return {Texto(p, QStringLiteral("Propriedade")), Texto(p, QStringLiteral("Cidade")),
                Texto(p, QStringLiteral("UF")), Texto(p, QStringLiteral("CPF")), Texto(p, QStringLiteral("Inscricao"))};
    }
    return {Texto(fr, QStringLiteral("END_REMETENTE")), Texto(fr, QStringLiteral("CID_REMETENTE")),
            Texto(fr, QStringLiteral("UF_REMETENTE")), Texto(fr, QStringLiteral("CPF_CNPJ_REMETENTE")),
            Texto(fr, QStringLiteral("RG_INSC_REMETENTE"))};
}

bool DestinatarioRural(db::Query& fretes)
{
    return fretes.fieldByName(QStringLiteral("PROPRIEDADE_RURAL_DESTINATARIO")).asFloat() == 1;
}

DadosParte DadosDestinatario(TF_Fretes_CTRC& tela)
{
    db::Query& fr = tela.Q_Fretes();
    const QString endereco = QStringLiteral("ENDERECO_DESTINATARIO");
    const QString cidade = QStringLiteral("CIDADE_DESTINATARIO");
    const QString uf = QStringLiteral("UF_DESTINATARIO");
    if (DestinatarioRural(fr)) {
        db::Query& p = AbrirPropriedade(tela, QStringLiteral("ID_PROPRIEDADE_DESTINATARIO"));
        return {Entrega(fr, endereco, Texto(p, QStringLiteral("Propriedade"))),
                Entrega(fr, cidade, Texto(p, QStringLiteral("Cidade"))), Entrega(fr, uf, Texto(p, QStringLiteral("UF"))),
                Texto(p, QStringLiteral("CPF")), Texto(p, QStringLiteral("Inscricao"))};
    }
    return {Entrega(fr, endereco, Texto(fr, QStringLiteral("END_DESTIN"))),
            Entrega(fr, cidade, Texto(fr, QStringLiteral("CID_DESTIN"))),
            Entrega(fr, uf, Texto(fr, QStringLiteral("UF_DESTIN"))), Texto(fr, QStringLiteral("CPF_CNPJ_DESTINATARIO")),
            Texto(fr, QStringLiteral("RG_INSC_DESTINATARIO"))};
}

QString Texto(db::Query& q, const QString& campo)
{
    return q.fieldByName(campo).asString();
}

QString Mascara(db::Query& q, const QString& campo, const QString& mascara)
{
    return grid::formatFloat(mascara, q.fieldByName(campo).asFloat());
}

QString Observacao(TF_Fretes_CTRC& tela)
{
    const QString texto = Texto(tela.Q_Fretes(), QStringLiteral("OBSERVACAO"));
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return TF_Fretes_CTRC::RetiraQuebraLinha(texto.mid(inicio, fim - inicio));
}
