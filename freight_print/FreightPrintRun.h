#pragma once

// The print run that both freight layouts share, and the rules by which a
// document's values become printed texts.

#include "FormularioFrete.h"
#include "U_Fretes_CTRC.h"

#include <QString>

#include <functional>

// Prints the current document of Q_Fretes on RDprint1: the layout's texts.
using LayoutDocumento = std::function<void(TF_Fretes_CTRC& tela)>;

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

// The five values of a sender's or a recipient's block.
struct DadosParte {
    QString endereco;
    QString cidade;
    QString uf;
    QString cpfCnpj;
    QString inscricao;
};

// Sender block: from the rural property (re-opening Q_PropriedadeRural) when
// PROPRIEDADE_RURAL_REMETENTE is 1, else from the sender entity.
DadosParte DadosRemetente(TF_Fretes_CTRC& tela);

// Recipient block: the delivery address, city and state typed on the document
// take precedence; otherwise the rural property's (when
// PROPRIEDADE_RURAL_DESTINATARIO is 1, re-opening Q_PropriedadeRural) or the
// recipient entity's. A rural recipient's tax id and registration always come
// from the property.
DadosParte DadosDestinatario(TF_Fretes_CTRC& tela);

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
