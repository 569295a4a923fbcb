/*
 * Prints the selected freight documents of a freight list screen through a layout callback, and
 * supplies the data readers those callbacks use. ExecutarImpressaoFretes prepares and opens the
 * screen's print component, moves the freight query to each selected row in turn, and calls the
 * layout, one page per document. A LeiturasDaExecucao lives for one run and caches rural property
 * rows and billing kinds, so documents that repeat them do not query again. The remaining
 * functions read sender, receiver and note values from the freight query's current row.
 */
#include "FreightPrintRun.h"

#include "grid/DisplayFormat.h"
#include "printkit/RDprint.h"

#include <algorithm>
#include <exception>

void ExecutarImpressaoFretes(TF_Fretes_CTRC* const* FormRef, const LayoutFormulario& formulario,
                             const LayoutDocumento& layout)
{
    // FormRef and the screen it points to must both be non-null.
    TF_Fretes_CTRC& tela = **FormRef;
    printkit::TRDprint& rd = tela.RDprint1();
    std::exception_ptr erro;
    try {
        PrepararComponente(rd, formulario);
        rd.Abrir();
        const QList<db::Query::Bookmark> selecionadas = tela.DBGrid1SelectedRows();
        db::Query& fretes = tela.Q_Fretes();
        // One reader is made for the whole run, so its caches are shared by all selected
        // documents.
        LeiturasDaExecucao leituras(tela);
        for (qsizetype i = 0; i < selecionadas.size(); ++i) {
            // gotoBookmark makes the row current, and the layout reads it from there; a page break
            // comes before every document except the first.
            fretes.gotoBookmark(selecionadas.at(i));
            if (i > 0)
                rd.NovaPagina();
            layout(tela, leituras);
        }
    } catch (...) {
        erro = std::current_exception();
    }
    // Like a finally block: a failure here replaces the pending error.
    rd.Fechar();
    // The freight list is refreshed whether or not printing failed, before any error is rethrown.
    tela.AtualizaFretes();
    if (erro)
        std::rethrow_exception(erro);
}

const DadosParte& LeiturasDaExecucao::propriedade(double id)
{
    // Property rows are cached by id, so a property used by many documents is queried once per
    // run.
    const auto kept = m_propriedades.constFind(id);
    if (kept != m_propriedades.constEnd())
        return *kept;
    db::Query& p = m_tela.Q_PropriedadeRural();
    // The query is closed and reopened with the new id, and its current row supplies the five
    // values.
    p.close();
    p.paramByName(QStringLiteral("Propriedade")).setAsFloat(id);
    p.open();
    return *m_propriedades.insert(id, {Texto(p, QStringLiteral("Propriedade")), Texto(p, QStringLiteral("Cidade")),
                                       Texto(p, QStringLiteral("UF")), Texto(p, QStringLiteral("CPF")),
                                       Texto(p, QStringLiteral("Inscricao"))});
}

QString LeiturasDaExecucao::especieCobranca(double sequencialNotaFrete)
{
    // On the first call, the invoice numbers of all selected rows are loaded in one batch, and
    // numbers with no receivable get AV; if Q_Fretes has no invoice field, the batch is empty.
    if (!m_especies) {
        db::Query& fretes = m_tela.Q_Fretes();
        QList<double> notas;
        if (const db::Field* f = fretes.findField(QStringLiteral("SEQUENCIAL_NOTA_SAIDA_FRETE"))) {
            const int campo = f->index();
            for (const db::Query::Bookmark b : m_tela.DBGrid1SelectedRows())
                notas << fretes.valueAt(b, campo).toDouble();
        }
        QHash<double, QString> especies = EspeciesCobrancaFrete(notas);
        for (const double nota : notas)
            if (!especies.contains(nota))
                especies.insert(nota, QStringLiteral("AV"));
        m_especies = std::move(especies);
    }
    const auto kept = m_especies->constFind(sequencialNotaFrete);
    if (kept != m_especies->constEnd())
        return *kept;
    // A number that is not in the first batch is queried alone and cached, with the same AV
    // default.
    const QString especie = EspeciesCobrancaFrete({sequencialNotaFrete})
                                .value(sequencialNotaFrete, QStringLiteral("AV"));
    m_especies->insert(sequencialNotaFrete, especie);
    return especie;
}

QHash<double, QString> EspeciesCobrancaFrete(const QList<double>& sequenciaisNotaFrete)
{
    constexpr qsizetype kFatia = 200;
    QHash<double, QString> especies;
    // The invoices go to the database in slices of a bounded size: one
    // statement per slice, not per document.
    QList<double> unicas = sequenciaisNotaFrete;
    // Sorting and removing duplicates sends each invoice only once. With 450 distinct numbers the
    // loop runs three slices of 200, 200 and 50, binding from :NOTA0 upward in each; an empty list
    // runs no query and gives an empty map.
    std::sort(unicas.begin(), unicas.end());
    unicas.erase(std::unique(unicas.begin(), unicas.end()), unicas.end());
    for (qsizetype inicio = 0; inicio < unicas.size(); inicio += kFatia) {
        const qsizetype n = std::min(kFatia, unicas.size() - inicio);
        QStringList nomes;
        for (qsizetype i = 0; i < n; ++i)
            nomes << QStringLiteral(":NOTA%1").arg(i);
        db::Query q(QStringLiteral("Data_Base"));
        q.sql().setLines({
            QStringLiteral("SELECT RC.SEQUENCIAL_NOTA_SAIDA, EC.TIPO"),
            QStringLiteral("  FROM VELOR_FIN.RELACIONAMENTO_TITULO_RECEBER RC,"),
            QStringLiteral("       VELOR_FIN.ESPECIE_COBRANCA EC,"),
            QStringLiteral("       VELOR_FIN.TITULO_RECEBER TR"),
            QStringLiteral(" WHERE TR.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA"),
            QStringLiteral("   AND TR.SEQUENCIAL_TITULO_RECEBER = RC.SEQUENCIAL_TITULO_RECEBER"),
            QStringLiteral("   AND RC.SEQUENCIAL_NOTA_SAIDA IN (%1)").arg(nomes.join(u',')),
            // An invoice with receivables of several kinds takes the first
            // kind in this order, the same on every engine.
            QStringLiteral(" ORDER BY RC.SEQUENCIAL_NOTA_SAIDA, EC.TIPO"),
        });
        for (qsizetype i = 0; i < n; ++i)
            q.paramByName(QStringLiteral("NOTA%1").arg(i)).setAsFloat(unicas.at(inicio + i));
        db::Field* nota = nullptr;
        db::Field* tipo = nullptr;
        for (q.open(); !q.eof(); q.next()) {
            // The two fields are looked up once, on the first row, and reused for the rest.
            if (!nota) {
                nota = &q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
                tipo = &q.fieldByName(QStringLiteral("TIPO"));
            }
            const double chave = nota->asFloat();
            // Rows arrive ordered by invoice and kind, so the lowest kind of each invoice wins;
            // invoices with no receivable are absent from the result.
            if (!especies.contains(chave))  // the first kind in order
                especies.insert(chave, tipo->asString());
        }
    }
    return especies;
}

namespace {

// The typed delivery value unless it is null, else the fallback.
QString Entrega(db::Query& fretes, const QString& campo, const QString& alternativa)
{
    db::Field& f = fretes.fieldByName(campo);
    return f.isNull() ? alternativa : f.asString();
}

}  // namespace

DadosParte DadosRemetente(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras)
{
    db::Query& fr = tela.Q_Fretes();
    // A rural sender (flag equal to 1) takes all five values from its property row; otherwise they
    // come from the sender columns of the freight row.
    if (fr.fieldByName(QStringLiteral("PROPRIEDADE_RURAL_REMETENTE")).asFloat() == 1)
        return leituras.propriedade(fr.fieldByName(QStringLiteral("ID_PROPRIEDADE_REMETENTE")).asFloat());
    return {Texto(fr, QStringLiteral("END_REMETENTE")), Texto(fr, QStringLiteral("CID_REMETENTE")),
            Texto(fr, QStringLiteral("UF_REMETENTE")), Texto(fr, QStringLiteral("CPF_CNPJ_REMETENTE")),
            Texto(fr, QStringLiteral("RG_INSC_REMETENTE"))};
}

bool DestinatarioRural(db::Query& fretes)
{
    return fretes.fieldByName(QStringLiteral("PROPRIEDADE_RURAL_DESTINATARIO")).asFloat() == 1;
}

DadosParte DadosDestinatario(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras)
{
    db::Query& fr = tela.Q_Fretes();
    const QString endereco = QStringLiteral("ENDERECO_DESTINATARIO");
    const QString cidade = QStringLiteral("CIDADE_DESTINATARIO");
    const QString uf = QStringLiteral("UF_DESTINATARIO");
    if (DestinatarioRural(fr)) {
        const DadosParte& p = leituras.propriedade(
            fr.fieldByName(QStringLiteral("ID_PROPRIEDADE_DESTINATARIO")).asFloat());
        // Delivery columns that are not null override the address, city and state; the tax number
        // and registration always come from the party itself.
        return {Entrega(fr, endereco, p.endereco), Entrega(fr, cidade, p.cidade), Entrega(fr, uf, p.uf), p.cpfCnpj,
                p.inscricao};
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
    // Characters with codes up to 0x20, which are spaces and control characters such as line
    // breaks, are cut from both ends before RetiraQuebraLinha runs; so " abc\r\n" is cut to "abc".
    while (inicio < fim && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    return TF_Fretes_CTRC::RetiraQuebraLinha(texto.mid(inicio, fim - inicio));
}
