#pragma once

// The print run that both freight layouts share, and the rules by which a
// document's values become printed texts.

#include "FormularioFrete.h"
#include "U_Fretes_CTRC.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// The five values of a sender's or a recipient's block.
struct DadosParte {
    QString endereco;
    QString cidade;
    QString uf;
    QString cpfCnpj;
    QString inscricao;
};

// What a print run reads from the database once instead of once per
// document: a rural property's block by its id, and the charge kinds of the
// selected documents' freight invoices. Lives for one run, in which nothing
// is written, so a value read stays true for the run.
class LeiturasDaExecucao {
public:
    explicit LeiturasDaExecucao(TF_Fretes_CTRC& tela) : m_tela(tela) {}

    // The block of the rural property `id` (description, city, state, tax id,
    // registration). The first time an id is asked, Q_PropriedadeRural is
    // re-opened on it; later asks reuse what it read.
    const DadosParte& propriedade(double id);

    // EspecieCobrancaFrete of the freight invoice `sequencialNotaFrete`. The
    // first ask reads the kinds of the invoices of every document selected
    // in DBGrid1 together (without moving Q_Fretes); an invoice outside them
    // is read alone.
    QString especieCobranca(double sequencialNotaFrete);

private:
    TF_Fretes_CTRC& m_tela;
    QHash<double, DadosParte> m_propriedades;
    std::optional<QHash<double, QString>> m_especies;
};

// Prints the current document of Q_Fretes on RDprint1: the layout's texts.
using LayoutDocumento = std::function<void(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras)>;

// Runs a print job on the screen held by *FormRef (the host's variable, as the
// export receives it): prepares RDprint1 for the form (PrepararComponente:
// 6 lines per inch, default pitch 17 per inch, the form's lines of 140
// columns, its alignment key and test page), opens the job and prints each
// row selected in DBGrid1, in selection order, on its own page (NovaPagina
// before every document but the first). The closing step always runs, also
// after an error: Fechar on RDprint1 (the preview or the printer), then
// AtualizaFretes. An error that interrupted the run is thrown again after it.
// Nothing is written to the database.
void ExecutarImpressaoFretes(TF_Fretes_CTRC* const* FormRef, const LayoutFormulario& formulario,
                             const LayoutDocumento& layout);

// Sender block: from the rural property (LeiturasDaExecucao::propriedade)
// when PROPRIEDADE_RURAL_REMETENTE is 1, else from the sender entity.
DadosParte DadosRemetente(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras);

// Recipient block: the delivery address, city and state typed on the document
// take precedence; otherwise the rural property's (when
// PROPRIEDADE_RURAL_DESTINATARIO is 1, LeiturasDaExecucao::propriedade) or the
// recipient entity's. A rural recipient's tax id and registration always come
// from the property.
DadosParte DadosDestinatario(TF_Fretes_CTRC& tela, LeiturasDaExecucao& leituras);

// The charge kind (TIPO) of a receivable of each freight invoice given, by
// its SEQUENCIAL_NOTA_SAIDA: the first in the kinds' order when there are
// several; an invoice without receivables is absent. Read on "Data_Base" in
// slices of a bounded number of invoices; throws on a database error.
QHash<double, QString> EspeciesCobrancaFrete(const QList<double>& sequenciaisNotaFrete);

// True when PROPRIEDADE_RURAL_DESTINATARIO, read as a number, is 1.
bool DestinatarioRural(db::Query& fretes);

// A field read as text: null gives "", a date "dd/mm/yyyy".
QString Texto(db::Query& q, const QString& campo);

// A field read as a number (null counts as 0) and formatted with a mask of
// "0", "0.0", "0.00" or "000000", the decimal separator a comma.
QString Mascara(db::Query& q, const QString& campo, const QString& mascara);

// OBSERVACAO trimmed of leading and trailing blanks and control characters,
// then with its line breaks turned into blanks.
QString Observacao(TF_Fretes_CTRC& tela);
